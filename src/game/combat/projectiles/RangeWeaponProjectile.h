#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Template.h"
#include "game/combat/weapons/RangedWeapon.h"

namespace engine {
class Rigidbody;
}

namespace game {

class GunSFX;

/// A launcher: a gun that sends a pooled projectile off instead of casting.
class RangeWeaponProjectile : public RangedWeapon {
public:
    static constexpr float MinDistanceForShoot = 1;  ///< metres; nearer, the blast is placed at the target at once

    engine::Vec3 vectorUp = engine::kUp;
    engine::TemplateRef Projectile;
    float ProjectileSpeedRate = 50;  ///< metres a second
    float CurveRate = 0;
    engine::Ref<engine::Rigidbody> BaseRigidbody;

    static void Describe(engine::Fields<RangeWeaponProjectile>& fields);

    using RangedWeapon::Attack;
    void Attack(HitEntity* attacker) override;
    void Attack(HitEntity* attacker, const engine::Vec3& direction) override;
    void DeInit() override;
    virtual void CreateMuzzle(GunSFX* effect);
    virtual void UseMuzzle();
    virtual void DeinitMuzzle();

private:
    /// Takes a projectile from the pool and pushes it off; skipped, with the bullet spent, when the pool has none.
    void Launch(const engine::Vec3& direction, float curve);

    engine::Ref<GunSFX> muzzleSfx;
};

}  // namespace game
