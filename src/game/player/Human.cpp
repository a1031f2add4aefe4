#include "game/player/Human.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/player/AnimationController.h"

namespace game {

REGISTER_TYPE(Human);

float CollisionStrength(float approachSpeed, bool bigDynamicHitsNonPlayer, bool fromBehind) {
    float strength = approachSpeed;
    if (bigDynamicHitsNonPlayer) strength *= Human::OnBigDynamicCollisionForceCounter;
    if (fromBehind) strength *= Human::OnBackCollisionRelativeForceCouter;
    return strength;
}

bool KnocksDown(float strength, float threshold) {
    return std::abs(strength) >= threshold;
}

void Human::Describe(engine::Fields<Human>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("Ragdoll", &Human::Ragdoll);
    fields.Add("DestroyTime", &Human::DestroyTime);
    fields.Add("LayerNumber", &Human::LayerNumber);
    fields.Add("OnCollisionKnockingTreshold", &Human::OnCollisionKnockingTreshold);
    fields.Add("rootModel", &Human::rootModel);
}

void Human::Initialization(bool setUpHealth, bool /*reg*/) {
    HitEntity::Initialization(setUpHealth, true);
    if (!rootModel) {
        auto* own = Get<engine::Animator>();
        for (engine::Animator* animator : Owner().FindAllInChildren<engine::Animator>(true)) {
            if (animator != own) {
                rootModel = &animator->Owner();
                break;
            }
        }
        if (!rootModel) rootModel = &Owner();
    }
    animController = Get<AnimationController>();
    mainRigidbody = Get<engine::Rigidbody>();
}

void Human::SetRDCollInvul(bool on) {
    rdCollInvulCount = std::max(0, rdCollInvulCount + (on ? 1 : -1));
}

void Human::SetRDExpInvul(bool on) {
    rdExpInvulCount = std::max(0, rdExpInvulCount + (on ? 1 : -1));
}

engine::Object* Human::GetHips() const {
    return rootModel ? rootModel->Find("metarig/hips") : nullptr;
}

engine::Object* Human::GetRagdollHips() const {
    return currentRagdoll ? currentRagdoll->Find("metarig/hips") : nullptr;
}

void Human::OnCreate() {
    HitEntity::OnCreate();
    lastPosition = Position();
    mainRigidbody = Get<engine::Rigidbody>();
}

void Human::OnEnable() {
    lastPosition = Position();
    checkSpeedTimer = CheckSpeedTime;
    if (!animController) animController = Get<AnimationController>();
}

void Human::OnStep() {
    speedCheckClock -= World().Time().Delta();
    if (speedCheckClock <= 0) {
        speedCheckClock += kSpeedCheckPeriod;
        VelocityCheck();
    }
}

void Human::VelocityCheck() {
    const engine::Vec3 here = Position();
    const float speed = engine::Length(engine::Flat(here - lastPosition)) / kSpeedCheckPeriod;
    lastPosition = here;
    if (checkSpeedTimer > 0) {
        checkSpeedTimer -= kSpeedCheckPeriod;
        return;
    }
    if (speed > MinVelocityToFall && !RDCollInvul()) ReplaceOnRagdoll(true);
}

bool Human::ConsidersContact(const engine::Contact& /*contact*/) const {
    return !IsInWater;
}

void Human::OnContactEnter(const engine::Contact& contact) {
    if (!Ragdoll || !ConsidersContact(contact) || contact.Points.empty()) return;
    static const int bigDynamic = engine::LayerNamed("BigDynamic");
    const bool big = contact.Other && contact.Other->Owner().Layer == bigDynamic && !IsPlayerBody();
    const bool behind = engine::Dot(Forward(), engine::Normalized(contact.RelativeVelocity)) > kBehindCosine;
    const float strength = CollisionStrength(contact.ApproachSpeed(), big, behind);
    if (!KnocksDown(strength, OnCollisionKnockingTreshold)) return;
    OnHit(DamageType::Collision, nullptr, std::abs(strength), contact.Points.front().Point,
          engine::Normalized(contact.Points.front().Normal), 0);
    OnCollisionSpecific();
}

void Human::OnCollisionSpecific() {
    if (!IsDead() && !RDCollInvul()) ReplaceOnRagdoll(true);
}

engine::Object* Human::ReplaceOnRagdoll(bool canWakeUp, bool /*isDrowning*/) {
    if (!currentRagdoll) {
        if (!ownRagdoll && Ragdoll) {
            ownRagdoll = &World().Instantiate(*Ragdoll, Position(), Rotation());
            ownRagdoll->SetActive(false);
        }
        currentRagdoll = ownRagdoll;
    }
    if (!currentRagdoll) return nullptr;
    engine::Object& ragdoll = *currentRagdoll;
    ragdoll.SetPosition(Position());
    ragdoll.SetRotation(Rotation());
    LastDamage = std::min(LastDamage, VelocityTreshold);
    const engine::Vec3 velocityDamage = LastHitVector * (LastDamage / VelocityReduction);
    ragdoll.SetActive(false);
    if (rootModel) CopyTransformRecurse(*rootModel, ragdoll, velocityDamage);
    ragdoll.SetActive(true);
    ragdoll.SetParent(Owner().Parent());
    Owner().SetActive(false);
    if (mainRigidbody) mainRigidbody->SetVelocity(engine::kZero);
    if (animController) animController->Reset();
    (void)canWakeUp;
    return &ragdoll;
}

void Human::ClearCurrentRagdoll() {
    if (!currentRagdoll) return;
    currentRagdoll->SetActive(false);
    currentRagdoll = nullptr;
}

void Human::CopyTransformRecurse(engine::Object& model, engine::Object& ragdoll, const engine::Vec3& velocity) const {
    ragdoll.SetPosition(model.Position());
    ragdoll.SetRotation(model.Rotation());
    ragdoll.SetLocalScale(model.LocalScale());
    ragdoll.Layer = LayerNumber;
    if (auto* body = ragdoll.Get<engine::Rigidbody>()) body->SetVelocity(velocity);
    for (const auto& child : ragdoll.Children()) {
        if (engine::Object* twin = model.Find(child->Name)) CopyTransformRecurse(*twin, *child, velocity);
    }
}

}  // namespace game
