#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "game/combat/DamageType.h"
// The push per kind of target is the same record the super kick reads.
#include "game/player/abilities/SuperKick.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class HitEntity;

enum class ExplodableTypes {
    None = 0,
    Rigidbody = 1,
    HitEntity = 2,
    BodyPartDMGReceiver = 3,
    PDO = 4,
    Ragdoll = 5,
    RagdollReciever = 6
};

/// The upward share of a car's push and the sense of its spin: the car tips away from a blast below it and over a
/// blast beside or above it. `upShare` is drawn from [0.3, 1].
engine::Vec3 VehicleBlastForce(const engine::Vec3& direction, float force, float multiplier, float upShare);
engine::Vec3 VehicleBlastTorque(const engine::Vec3& direction, float force, float multiplier, float mass);
/// The most a blast turns a body, radians a second: a car beside a rocket rolls over. The spin above grows with the
/// car's mass as fast as its inertia does, some hundreds of radians a second for any car, which the ground it
/// touches next turns into a fling hundreds of metres high.
constexpr float kMostBlastSpin = 12;
/// A spin impulse (world axes) cut down, if need be, to what changes the spin of a body of this rotation and inertia
/// (about its own axes) by at most `most` radians a second.
engine::Vec3 CappedSpinImpulse(const engine::Vec3& impulse, const engine::Quat& rotation, const engine::Vec3& inertia,
                               float most);

/// Damage and push at `distance` metres from the centre of a blast of `range`: linear, full at the centre, none at
/// the edge or beyond.
float ExplosionFalloff(float distance, float range);

/// A pooled blast: when started it damages and pushes everything within its range, less with distance, skipping
/// what a wall shields, throws humans as ragdolls when asked, and goes back to the pool. Props are knocked over,
/// body parts and ragdoll bones pass the blast to their body once, corpses, cars and loose bodies are pushed.
class Explosion : public engine::Component {
public:
    static constexpr float MinMassToBeExploded = 4.5f;  ///< kg; lighter bodies are not pushed

    engine::LayerSet AffectedLayerMask;
    engine::LayerSet ExplosionBlockerLayerMask{0};
    engine::TemplateRef ExplosionFxPrefab;
    float ExplosionRange = 10;
    float MaxDamage = 100;
    game::DamageType DamageType = game::DamageType::Explosion;
    bool ChangeHumanOnRagdoll = false;
    float MaxForce = 1000;
    game::ForceMultipliers ForceMultipliers;

    static void Describe(engine::Fields<Explosion>& fields);

    using Ignored = std::vector<const engine::Object*>;
    void Init(HitEntity* initiator, const Ignored& ignore = {});
    /// The values stay on the pooled object for its later uses.
    void Init(HitEntity* initiator, float maxDamage, float explosionRange, const Ignored& ignore = {});
    void Init(HitEntity* initiator, float maxDamage, float explosionRange, float explosionForce,
              const Ignored& ignore = {});

    /// Whether something on the blocker layers stands between the centre and `target`.
    bool IsBlocked(const engine::Vec3& target) const;
    /// How many entities the last blast hit.
    int LastHitCount() const { return lastHitCount; }

private:
    /// Room for the entities of a crowded blast, made once for the pooled object's every use.
    static constexpr std::size_t kExplodedCapacity = 100;

    void OnCreate() override;
    void Explode(const Ignored& ignore);
    void Dispatch(engine::Collider& struck);
    void HitEntityDispatch(HitEntity* entity);
    /// The throw that follows the damage, by what the entity is.
    void Throw(HitEntity& entity);
    /// A body that is none of the kinds above, pushed once per blast.
    void PushLoose(engine::Rigidbody& body);
    void PushVehicle(engine::Rigidbody* body, bool heavy);
    void Push(engine::Rigidbody* body, const engine::Vec3& force, const engine::Vec3& torque = engine::kZero);

    engine::Ref<HitEntity> explosionInitiator;
    float currentMaxDamage = 0;
    engine::Vec3 currentTargetPos = engine::kZero;
    engine::Vec3 currentDirection = engine::kZero;
    float currentDistance = 0;
    float currentForce = 0;
    float currentDamage = 0;
    std::vector<const HitEntity*> explodedEntities;
    std::vector<const HitEntity*> explodedRagdollStatus;
    std::vector<const engine::Rigidbody*> explodedBodies;
    int lastHitCount = 0;
};

}  // namespace game
