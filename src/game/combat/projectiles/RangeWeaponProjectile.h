#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Template.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/foundation/timers/SlowUpdateProc.h"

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
    /// Spends a bullet and sends a homing missile at a point.
    virtual void HomingAttack(HitEntity* attacker, const engine::Vec3& targetPosition);
    /// Spends a bullet and sends a homing missile after an entity; nothing flies at the shooter himself.
    virtual void HomingAttack(HitEntity* attacker, HitEntity& target);

protected:
    /// Takes a projectile from the pool and pushes it off along `direction`, bent by `curve` times `up`; skipped,
    /// with the bullet spent, when the pool has none.
    void Launch(const engine::Vec3& direction, float curve, const engine::Vec3& up);
    /// The homing launch itself, the bullet already spent: a missile from the pool at the muzzle, sent at the target
    /// when there is one, else at the point. Skipped when the pool has none or the projectile cannot home.
    void LaunchHoming(HitEntity* target, const engine::Vec3& targetPosition);

private:
    engine::Ref<GunSFX> muzzleSfx;
};

/// A launcher that locks its missile on whatever is under the crosshair (friend, foe or corpse alike) or, with
/// nothing there, on the point the crosshair shows. Locking happens in the launch along a direction, the one guns
/// on vehicles use; the crosshair launch of the base sends the missile plainly.
class HomingRocketLauncherProjectile : public RangeWeaponProjectile {
public:
    static void Describe(engine::Fields<HomingRocketLauncherProjectile>& fields) {
        fields.Extends<RangeWeaponProjectile>();
    }

    using RangeWeaponProjectile::Attack;
    /// The direction is not used: the crosshair decides.
    void Attack(HitEntity* attacker, const engine::Vec3& direction) override;
    void HomingMissileLaunch(HitEntity* attacker, HitEntity* hitEntity, const engine::Vec3& targetPosition);
    /// As the base's, without spending: the attack spent the bullet already.
    void HomingAttack(HitEntity* attacker, const engine::Vec3& targetPosition) override;
    void HomingAttack(HitEntity* attacker, HitEntity& target) override;
};

/// The heat of a gun that overheats: each shot adds `delta` while the heat is at most 1.1 times the budget; it
/// cools by `decrease` a second, checked in ticks of `interval` seconds. A gun at its budget is silent until it has
/// cooled right down.
struct GunHeat {
    float Current = 0;
    bool Overheated = false;

    /// Whether a shot may go now; marks the overheat on the attempt that finds the budget reached.
    bool MayFire(float budget);
    void Fired(float budget, float delta);
    void Cool(float budget, float decreasePerSecond, float interval);
};

/// A machine gun on a car that overheats. Its rounds are projectiles, sent along the direction it is given.
class CarMachinegunProjectile : public RangeWeaponProjectile {
public:
    float HeatUsingRate = 20;  ///< the heat budget; must be above 0
    float HeatDeltaByShooting = 5;
    float HeatDecreaseBySecond = 5;
    float updateInterval = 0.25f;  ///< seconds between cooling ticks

    /// (gun, heat as a share of the budget, overheated), raised at each cooling tick for the weapon panel.
    engine::Event<RangedWeapon&, float, bool> GetOverheatRateEvent;

    static void Describe(engine::Fields<CarMachinegunProjectile>& fields);

    using RangeWeaponProjectile::Attack;
    void Attack(HitEntity* attacker, const engine::Vec3& direction) override;
    float HeatRate() const { return heat.Current; }
    bool IsOverheat() const { return heat.Overheated; }

protected:
    void OnCreate() override;
    void OnStep() override;

private:
    void SlowUpdate();

    GunHeat heat;
    std::unique_ptr<SlowUpdateProc> slowUpdateProc;
};

}  // namespace game
