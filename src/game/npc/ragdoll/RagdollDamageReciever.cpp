#include "game/npc/ragdoll/RagdollDamageReciever.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/player/Player.h"
#include "game/player/abilities/RopeDragAbility.h"

namespace game {
namespace {

/// Physics layer the player's ragdoll bones do not take knocks from.
constexpr int kPlayerRagdollIgnoredLayer = 13;

bool IsWorldLayer(int layer) {
    static const int terrain = engine::LayerNamed("Terrain");
    static const int simple = engine::LayerNamed("SimpleStaticObject");
    static const int complex = engine::LayerNamed("ComplexStaticObject");
    static const int water = engine::LayerNamed("Water");
    return layer == terrain || layer == simple || layer == complex || layer == water;
}

/// A person, standing or lying in a ragdoll of his own.
bool IsPersonsBody(const engine::Object& other) {
    return other.Layer == engine::layers::kCharacter || other.FindInParents<RagdollStatus>(true) != nullptr;
}

}  // namespace

REGISTER_TYPE(RagdollDamageReciever);

void RagdollDamageReciever::Describe(engine::Fields<RagdollDamageReciever>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("DamageMultiplier", &RagdollDamageReciever::DamageMultiplier);
}

void RagdollDamageReciever::OnCreate() {
    HitEntity::OnCreate();
    rigidBody = Get<engine::Rigidbody>();
}

float RagdollDamageReciever::Magnitude() const {
    return rigidBody ? engine::Length(rigidBody->Velocity()) : 0;
}

void RagdollDamageReciever::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
                                  const engine::Vec3& hitVector, float defenceReduction) {
    if (!RdStatus) return;
    RdStatus->OnHit(damageType, owner, damage * DamageMultiplier, hitPos, hitVector, defenceReduction);
    RdStatus->ApplyForce(rigidBody.Get(), hitVector * (std::min(damage, MaxVelocityCounter) / AppliedForceReducer));
    SpecifficEffect(hitPos);
}

void RagdollDamageReciever::OnContactEnter(const engine::Contact& contact) {
    if (!RdStatus || !contact.Other || contact.Points.empty()) return;
    const engine::Object& other = contact.Other->Owner();
    if (rootParent && other.IsChildOf(*rootParent)) return;
    RagdollWakeUper* wakeUper = RdStatus->wakeUper.Get();
    const bool lying = !wakeUper || wakeUper->CurrentState == RagdollState::Ragdolled;
    if (IsWorldLayer(other.Layer) && !lying) return;
    // Only what comes at the bone hurts: a body parting from it, however fast, does no harm.
    const float impact = contact.ApproachSpeed();
    if (impact < kKnockThreshold) return;
    const bool player = wakeUper && wakeUper->IsPlayer();
    if (player && other.Layer == kPlayerRagdollIgnoredLayer) return;
    // The people about the hero hurt him by their blows, not by their bodies: flung against the robot whose smash laid
    // him down, and against the robot the same smash threw, two of his limbs and then a third were charged a knock
    // each, more than the smash itself, in a twentieth of a second and with nothing to show for it.
    if (player && IsPersonsBody(other)) return;
    if (IsWorldLayer(other.Layer) && !RdStatus->TakesWorldKnock(impact)) return;
    RdStatus->OnHit(DamageType::Collision, nullptr, impact, contact.Points.front().Point,
                    engine::Normalized(contact.Points.front().Normal), 0);
}

void RagdollDamageReciever::Drag(const engine::RaycastHit& raycastHit, engine::Rigidbody& source) {
    engine::Object* hips = &Owner();
    for (int depth = 0; hips && hips->Name != "hips" && depth < kHipsSearchDepth; ++depth) hips = hips->Parent();
    auto* body = hips ? hips->Get<engine::Rigidbody>() : nullptr;
    if (!body) return;
    if (RdStatus && RdStatus->wakeUper && RdStatus->wakeUper->CurrentState != RagdollState::Ragdolled) {
        RdStatus->wakeUper->SetRagdollWakeUpStatus(false);
    }
    // The whole body comes by its hips, turned by where on it the rope holds.
    const engine::Vec3 offset = hips->Position() - Owner().Position();
    RopeDragAbility::Push(*body, kDragMultiplier, kDragMultiplier, offset, raycastHit, source);
}

}  // namespace game
