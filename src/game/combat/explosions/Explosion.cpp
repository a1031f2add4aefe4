#include "game/combat/explosions/Explosion.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/combat/effects/HitEffect.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/ragdoll/RagdollDamageReciever.h"
#include "game/npc/ragdoll/RagdollDrowning.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/npc/status/BodyPartDamageReciever.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/Human.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/props/PseudoDynamicObject.h"

namespace game {

REGISTER_TYPE(Explosion);

namespace {

engine::Physics& Physics() {
    return engine::App().State<engine::Physics>();
}

/// A ragdoll, the one a human turns into or a body lying, is pushed as one: the impulse is shared among its bones.
void PushBodies(engine::Object& root, const engine::Vec3& impulse) {
    // Shared by mass, every bone gets the same speed and the body flies as one: shared evenly, or given to one bone,
    // a light forearm or the pushed bone would fly many times as fast as the rest and tear at its joints.
    const auto bodies = root.FindAllInChildren<engine::Rigidbody>(true);
    float mass = 0;
    for (const engine::Rigidbody* body : bodies) mass += body->Mass();
    if (mass < Explosion::MinMassToBeExploded) return;
    for (engine::Rigidbody* body : bodies) body->AddForce(impulse * (body->Mass() / mass), engine::ForceMode::Impulse);
}

/// The upward share of a thrown human's impulse, newton seconds.
constexpr engine::Vec3 kThrowUp{0, 1, 0};
/// The push on a loose body of no kind the blast knows: a bench's plank of 6 kg at the centre of a rocket's blast
/// (1500) leaves at about 7.5 m/s, as fast as a person the same blast throws (1500 x 0.4 on 70 kg, 8.6 m/s); a body
/// of a tonne barely rocks.
constexpr float kLooseBodyMultiplier = 0.03f;
/// The range of the upward share of a car's push.
constexpr float kVehicleMinUpShare = 0.3f;
constexpr float kVehicleMaxUpShare = 1.0f;

/// What a struck collider is to a blast: the first of these found on its object, then on its parents.
struct Struck {
    ExplodableTypes Kind = ExplodableTypes::None;
    engine::Object* At = nullptr;
    HitEntity* Entity = nullptr;  ///< for `HitEntity`: whom the blast hurts
};

Struck Classify(engine::Collider& collider) {
    for (engine::Object* at = &collider.Owner(); at; at = at->Parent()) {
        if (at->Get<PseudoDynamicObject>()) return {ExplodableTypes::PDO, at};
        if (at->Get<BodyPartDamageReciever>()) return {ExplodableTypes::BodyPartDMGReceiver, at};
        if (at->Get<RagdollDamageReciever>()) return {ExplodableTypes::RagdollReciever, at};
        // A corpse's bones lead up to the mark on its hips: the corpse is thrown about, not hurt.
        if (at->Get<RagdollMark>()) return {ExplodableTypes::Ragdoll, at};
        if (auto* entity = at->Get<HitEntity>()) return {ExplodableTypes::HitEntity, at, entity};
    }
    // A fitted part, or a box of a vehicle's body other than the one with its health: the vehicle is hit.
    if (HitEntity* entity = StruckEntity(&collider)) return {ExplodableTypes::HitEntity, &entity->Owner(), entity};
    // A loose body that is none of these (a wreck, a bench's plank) is still pushed, when heavy enough.
    if (auto* body = collider.FindInParents<engine::Rigidbody>()) return {ExplodableTypes::Rigidbody, &body->Owner()};
    return {};
}

engine::Rigidbody* BodyOf(engine::Object& object) {
    if (auto* body = object.Get<engine::Rigidbody>()) return body;
    return object.FindInParents<engine::Rigidbody>();
}

}  // namespace

engine::Vec3 VehicleBlastForce(const engine::Vec3& direction, float force, float multiplier, float upShare) {
    return multiplier * force * (direction + engine::kUp * upShare);
}

engine::Vec3 VehicleBlastTorque(const engine::Vec3& direction, float force, float multiplier, float mass) {
    const float sense = direction.y < 0 ? 1.0f : -1.0f;
    return multiplier * force * sense * mass * engine::Cross(direction, engine::kUp);
}

engine::Vec3 CappedSpinImpulse(const engine::Vec3& impulse, const engine::Quat& rotation, const engine::Vec3& inertia,
                               float most) {
    engine::Vec3 local = engine::Inverse(rotation) * impulse;
    for (int axis = 0; axis < 3; ++axis) local[axis] = inertia[axis] > 0 ? local[axis] / inertia[axis] : 0;
    const float spin = engine::Length(local);
    return spin > most ? impulse * (most / spin) : impulse;
}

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

void Explosion::OnCreate() {
    explodedEntities.reserve(kExplodedCapacity);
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
    if (ExplosionSFX* effects = ExplosionSFX::Instance()) effects->Emit(Position(), ExplosionFxPrefab, nullptr, 1);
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
        Dispatch(*collider);
    }
    explodedEntities.clear();
    explodedRagdollStatus.clear();
    explodedBodies.clear();
    if (PoolManager* pool = Instances::Find<PoolManager>(); pool && pool->IsInUse(Owner()))
        pool->ReturnToPool(&Owner());
}

void Explosion::Dispatch(engine::Collider& struck) {
    const Struck target = Classify(struck);
    switch (target.Kind) {
        case ExplodableTypes::PDO:
            if (!IsBlocked(currentTargetPos))
                target.At->Get<PseudoDynamicObject>()->ReplaceOnDynamic(
                    currentDirection * currentForce * ForceMultipliers.PDO, engine::kZero);
            break;
        case ExplodableTypes::BodyPartDMGReceiver:
            // The whole blast goes to the body, without the part's multiplier.
            HitEntityDispatch(target.At->Get<BodyPartDamageReciever>()->RerouteEntity.Get());
            break;
        case ExplodableTypes::RagdollReciever: {
            RagdollStatus* status = target.At->Get<RagdollDamageReciever>()->RdStatus.Get();
            if (!status || std::ranges::find(explodedRagdollStatus, status) != explodedRagdollStatus.end()) break;
            explodedRagdollStatus.push_back(status);
            HitEntityDispatch(status);
            break;
        }
        case ExplodableTypes::HitEntity: HitEntityDispatch(target.Entity); break;
        case ExplodableTypes::Ragdoll:
            if (IsBlocked(currentTargetPos)) break;
            if (auto* wakeUper = target.At->FindInChildren<RagdollWakeUper>(true))
                wakeUper->SetRagdollWakeUpStatus(false);
            Push(BodyOf(*target.At), currentDirection * currentForce * ForceMultipliers.ragdoll);
            break;
        case ExplodableTypes::Rigidbody: PushLoose(*target.At->Get<engine::Rigidbody>()); break;
        default: break;
    }
}

void Explosion::HitEntityDispatch(HitEntity* entity) {
    if (!entity || !entity->Enabled()) return;
    if (std::ranges::find(explodedEntities, entity) != explodedEntities.end()) return;
    if (IsBlocked(currentTargetPos)) return;
    entity->OnHit(DamageType, explosionInitiator.Get(), currentDamage, currentTargetPos, currentDirection, 0);
    explodedEntities.push_back(entity);
    ++lastHitCount;
    if (ChangeHumanOnRagdoll) Throw(*entity);
}

void Explosion::Throw(HitEntity& entity) {
    const engine::Vec3 throwForce = currentDirection * currentForce * ForceMultipliers.human + kThrowUp;
    if (auto* human = dynamic_cast<Human*>(&entity)) {
        if (human->IsDead() || human->RDExpInvul()) return;
        if (engine::Object* ragdoll = human->ReplaceOnRagdoll(true)) PushBodies(*ragdoll, throwForce);
    } else if (auto* npc = dynamic_cast<HumanoidStatusNPC*>(&entity)) {
        if (!npc->IsDead() && npc->Ragdollable) npc->ReplaceOnRagdoll(true, throwForce);
    } else if (auto* corpse = dynamic_cast<RagdollStatus*>(&entity)) {
        PushBodies(corpse->Owner(), currentDirection * currentForce * ForceMultipliers.ragdoll);
    } else if (auto* vehicle = dynamic_cast<VehicleStatus*>(&entity)) {
        if (DrivableVehicle* drivable = vehicle->RootVehicle())
            PushVehicle(drivable->MainRigidbody(), drivable->GetVehicleType() == VehicleType::Tank);
    }
}

void Explosion::PushLoose(engine::Rigidbody& body) {
    // A body of several boxes, a wreck's hull and cabin, is pushed once, by its nearest box.
    if (std::ranges::find(explodedBodies, &body) != explodedBodies.end() || IsBlocked(currentTargetPos)) return;
    explodedBodies.push_back(&body);
    // A wreck is a car's body and takes a car's push; anything else the small push of a loose thing.
    const float multiplier = body.Owner().Get<DestroyedCar>() ? ForceMultipliers.car : kLooseBodyMultiplier;
    Push(&body, currentDirection * currentForce * multiplier);
}

void Explosion::PushVehicle(engine::Rigidbody* body, bool heavy) {
    if (!body) return;
    const float multiplier = heavy ? ForceMultipliers.hevyVehicle : ForceMultipliers.car;
    const float upShare = engine::App().Random().Range(kVehicleMinUpShare, kVehicleMaxUpShare);
    Push(body, VehicleBlastForce(currentDirection, currentForce, multiplier, upShare),
         VehicleBlastTorque(currentDirection, currentForce, multiplier, body->Mass()));
}

void Explosion::Push(engine::Rigidbody* body, const engine::Vec3& force, const engine::Vec3& torque) {
    if (!body || body->Mass() < MinMassToBeExploded) return;
    body->AddForce(force, engine::ForceMode::Impulse);
    if (torque != engine::kZero) {
        body->AddTorque(CappedSpinImpulse(torque, body->BodyRotation(), body->InertiaTensor(), kMostBlastSpin),
                        engine::ForceMode::Impulse);
    }
}

}  // namespace game
