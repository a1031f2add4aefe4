#include "game/combat/explosions/Explosion.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Human.h"

namespace game {

REGISTER_TYPE(Explosion);

namespace {

engine::Physics& Physics() {
    return engine::App().State<engine::Physics>();
}

/// The ragdoll a human turns into is pushed as one: the impulse is shared among its bones.
void PushBodies(engine::Object& root, const engine::Vec3& impulse) {
    const auto bodies = root.FindAllInChildren<engine::Rigidbody>(true);
    for (engine::Rigidbody* body : bodies)
        body->AddForce(impulse / static_cast<float>(bodies.size()), engine::ForceMode::Impulse);
}

/// The upward share of a thrown human's impulse, newton seconds.
constexpr engine::Vec3 kThrowUp{0, 1, 0};

}  // namespace

float ExplosionFalloff(float distance, float range) {
    if (range <= 0) return 0;
    return std::clamp(1 - distance / range, 0.0f, 1.0f);
}

void Explosion::Describe(engine::Fields<Explosion>& fields) {
    fields.Add("AffectedLayerMask", &Explosion::AffectedLayerMask);
    fields.Add("ExplosionBlockerLayerMask", &Explosion::ExplosionBlockerLayerMask);
    fields.Add("ExplosionFxPrefab", &Explosion::ExplosionFxPrefab);
    fields.Add("ExplosionRange", &Explosion::ExplosionRange);
    fields.Add("MaxDamage", &Explosion::MaxDamage);
    fields.Add("DamageType", &Explosion::DamageType);
    fields.Add("ChangeHumanOnRagdoll", &Explosion::ChangeHumanOnRagdoll);
    fields.Add("MaxForce", &Explosion::MaxForce);
    fields.Add("ForceMultipliers", &Explosion::ForceMultipliers);
}

void Explosion::Init(HitEntity* initiator, const Ignored& ignore) {
    explosionInitiator = initiator;
    currentMaxDamage = MaxDamage;
    Explode(ignore);
}

void Explosion::Init(HitEntity* initiator, float maxDamage, float explosionRange, const Ignored& ignore) {
    MaxDamage = maxDamage;
    ExplosionRange = explosionRange;
    Init(initiator, ignore);
}

void Explosion::Init(HitEntity* initiator, float maxDamage, float explosionRange, float explosionForce,
                     const Ignored& ignore) {
    MaxForce = explosionForce;
    Init(initiator, maxDamage, explosionRange, ignore);
}

bool Explosion::IsBlocked(const engine::Vec3& target) const {
    if (ExplosionBlockerLayerMask.Mask == 0) return false;
    const engine::Vec3 centre = Position();
    const float distance = engine::Distance(centre, target);
    if (distance <= 0) return false;
    return Physics()
        .Raycast({centre, (target - centre) / distance}, distance,
                 {.Mask = ExplosionBlockerLayerMask, .Triggers = engine::QueryTriggers::Ignore})
        .has_value();
}

void Explosion::Explode(const Ignored& ignore) {
    if (ExplosionFxPrefab) {
        if (PoolManager* pool = Instances::Find<PoolManager>()) pool->GetFromPool(*ExplosionFxPrefab, Position());
    }
    const engine::Vec3 centre = Position();
    lastHitCount = 0;
    for (engine::Collider* collider : Physics().OverlapSphere(centre, ExplosionRange, {.Mask = AffectedLayerMask})) {
        engine::Object& struck = collider->Owner();
        if (std::ranges::any_of(ignore, [&](const engine::Object* skip) { return skip && struck.IsChildOf(*skip); }))
            continue;
        currentTargetPos = collider->ClosestPoint(centre);
        currentDistance = engine::Distance(currentTargetPos, centre);
        currentDirection = engine::Normalized(currentTargetPos - centre);
        const float k = ExplosionFalloff(currentDistance, ExplosionRange);
        currentForce = MaxForce * k;
        currentDamage = currentMaxDamage * k;
        if (HitEntity* entity = struck.FindInParents<HitEntity>()) {
            HitEntityDispatch(*entity);
        } else if (engine::Rigidbody* body = collider->FindInParents<engine::Rigidbody>()) {
            if (!IsBlocked(currentTargetPos)) Push(body, currentDirection * currentForce);
        }
    }
    explodedEntities.clear();
    if (PoolManager* pool = Instances::Find<PoolManager>(); pool && pool->IsInUse(Owner()))
        pool->ReturnToPool(&Owner());
}

void Explosion::HitEntityDispatch(HitEntity& entity) {
    if (!entity.Enabled()) return;
    if (std::ranges::find(explodedEntities, &entity) != explodedEntities.end()) return;
    if (IsBlocked(currentTargetPos)) return;
    entity.OnHit(DamageType, explosionInitiator.Get(), currentDamage, currentTargetPos, currentDirection, 0);
    explodedEntities.push_back(&entity);
    ++lastHitCount;
    if (!ChangeHumanOnRagdoll) return;
    auto* human = dynamic_cast<Human*>(&entity);
    if (!human || human->IsDead() || human->RDExpInvul()) return;
    if (engine::Object* ragdoll = human->ReplaceOnRagdoll(true))
        PushBodies(*ragdoll, currentDirection * currentForce * ForceMultipliers.human + kThrowUp);
}

void Explosion::Push(engine::Rigidbody* body, const engine::Vec3& force, const engine::Vec3& torque) {
    if (!body || body->Mass() < MinMassToBeExploded) return;
    body->AddForce(force, engine::ForceMode::Impulse);
    if (torque != engine::kZero) body->AddTorque(torque, engine::ForceMode::Impulse);
}

}  // namespace game
