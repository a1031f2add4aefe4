#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/combat/projectiles/Projectile.h"

namespace engine {
class SphereCollider;
}

namespace game {

/// Where a homing flight stands after `travelled` metres of a straight leg from `from` to `to`: along the line, never
/// past its end.
engine::Vec3 HomingLegPoint(const engine::Vec3& from, const engine::Vec3& to, float travelled);

/// A missile. Launched plainly it flies by physics like any rocket. Launched homing it first climbs to `FirstPoint`
/// (in its own axes) and then flies straight at a point or follows an entity, at `Speed` metres a second, its body
/// kinematic and only feeling what it meets; its sphere wakes once clear of the launcher.
class HomingProjectile : public Projectile {
public:
    /// Metres from the launch point at which a plainly launched missile starts to feel what it meets.
    static constexpr float kArmingDistance = 1.2f;
    /// Metres from a leg's end that count as there.
    static constexpr float kFirstPointReach = 0.1f;
    static constexpr float kEndPointReach = 0.01f;

    engine::Vec3 FirstPoint = engine::kZero;
    float Speed = 10;  ///< metres a second along the homing legs
    /// Seconds after which a missile that met nothing goes back to the pool; 0 keeps it where it stopped.
    float MaxLifeTime = 0;

    static void Describe(engine::Fields<HomingProjectile>& fields);

    void onHit() override;
    void Init(HitEntity* projectileOwner) override;
    void Init(HitEntity* projectileOwner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
              float damageReduction) override;
    /// Towards a point.
    void Init(const engine::Vec3& position, HitEntity* projectileOwner, float explosionMaxDamage,
              float projectileDamage, DamageType damageType, float damageReduction);
    /// Towards an entity, followed wherever it goes.
    void Init(HitEntity& target, HitEntity* projectileOwner, float explosionMaxDamage, float projectileDamage,
              DamageType damageType, float damageReduction);
    void DeInit() override;

    bool IsSimple() const { return isSimple; }
    bool OnFirstLeg() const { return homingToFirstPos; }
    HitEntity* Target() const { return currentTarget.Get(); }

protected:
    void OnStep() override;
    void OnContactEnter(const engine::Contact& contact) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    /// What every form of launch shares: body, trail and sphere ready, owner and damage taken.
    void Prepare(HitEntity* projectileOwner, float explosionMaxDamage, float projectileDamage, DamageType damageType,
                 float damageReduction, bool homing);
    void StartHoming();
    void Fly(float delta);
    void LookAlong(const engine::Vec3& target);
    /// Looks along the way the missile just moved for anything it would have passed through.
    bool SweepFrom(const engine::Vec3& from);
    void Strike(engine::Collider* other, const engine::Vec3& point, const engine::Vec3& normal);
    void SetSphere(bool on);
    engine::Routine Expire();

    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<engine::SphereCollider> sphereCollider;
    engine::Ref<HitEntity> currentTarget;
    engine::Vec3 currentTargetPos = engine::kZero;
    engine::Vec3 endPosition = engine::kZero;
    engine::Vec3 startPosition = engine::kZero;
    float homingStep = 0;
    bool homingToFirstPos = false;
    bool homingToTarget = false;
    bool haveTarget = false;
    bool havePosition = false;
    bool isSimple = false;
    bool flying = false;
};

}  // namespace game
