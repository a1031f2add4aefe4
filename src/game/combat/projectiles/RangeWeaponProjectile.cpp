/*
 * Fires guns whose shots are pooled objects. An attack is cleared by PrepareAttack, gets its aim
 * from the camera cast or the caller, and ends in Launch or LaunchHoming, which take a copy from
 * the pool at the muzzle and hand it owner and damage. The homing launcher clears its attack once,
 * then goes through overrides that do not clear it again. The car machine gun puts a heat gate
 * before the same path, and its fixed step drives a slower tick that cools the gun and reports the
 * heat.
 */
#include "game/combat/projectiles/RangeWeaponProjectile.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/camera/MultiCamera.h"
#include "game/combat/HitEntity.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/effects/WeaponManager.h"
#include "game/combat/explosions/Explosion.h"
#include "game/combat/projectiles/HomingProjectile.h"
#include "game/combat/projectiles/Projectile.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {

REGISTER_TYPE(RangeWeaponProjectile);
REGISTER_TYPE(HomingRocketLauncherProjectile);
REGISTER_TYPE(CarMachinegunProjectile);

namespace {

/// Metres along the shot where a launch at nothing aims.
constexpr float kOpenSkyDistance = 100;
/// A hot gun keeps adding heat up to this share over its budget.
constexpr float kHeatHeadroom = 1.1f;

std::string Text(const engine::Vec3& point) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", point.x, point.y, point.z);
}

}  // namespace

void RangeWeaponProjectile::Describe(engine::Fields<RangeWeaponProjectile>& fields) {
    fields.Extends<RangedWeapon>();
    fields.Add("vectorUp", &RangeWeaponProjectile::vectorUp);
    fields.Add("Projectile", &RangeWeaponProjectile::Projectile);
    fields.Add("ProjectileSpeedRate", &RangeWeaponProjectile::ProjectileSpeedRate);
    fields.Add("CurveRate", &RangeWeaponProjectile::CurveRate);
    fields.Add("BaseRigidbody", &RangeWeaponProjectile::BaseRigidbody);
}

// Aims from the camera but launches from the muzzle, so the flight direction is worked out afresh
// towards the point the cast found; that makes the path meet the crosshair despite the offset
// between the two.
void RangeWeaponProjectile::Attack(HitEntity* attacker) {
    if (!PrepareAttack()) return;
    TargetManager* targets = TargetManager::Instance();
    if (!targets) return;
    engine::Vec3 shotDir;
    const CastResult& cast = targets->ShootFromCamera(attacker, ScatterVector(), shotDir, AttackDistance, this, true);
    // A miss aims at a point far along the shot as the camera sees it.
    const engine::Vec3 eye = targets->Camera ? targets->Camera->Position() : MuzzlePosition();
    // With the eye at (0, 2, 0) and shotDir (0, 0, 1), a miss aims at (0, 2, 100); from a muzzle
    // at (1, 1, 0) the direction is then (-1, 1, 100).
    const engine::Vec3 target = cast.TargetObject ? cast.HitPosition : eye + shotDir * kOpenSkyDistance;
    const game::Projectile* model = Projectile ? Projectile->Get<game::Projectile>() : nullptr;
    // A ray of 0.6 takes this branch, one of exactly 1 does not. Without a template to read there
    // is no blast data, so even a near shot goes on to Launch.
    if (cast.RayLength < MinDistanceForShoot && model) {
        // Point blank: nothing flies; the blast is where the shot would land.
        engine::LogInfo("Point-blank shot hits {}", cast.HitEntity ? cast.HitEntity->Owner().Name : "nothing");
        if (HitEntity* entity = cast.HitEntity.Get())
            entity->OnHit(model->HitDamageType, WeaponOwner(), model->ProjectileDamage, target, shotDir, 0);
        // The direct hit above needs no instance, so it lands even when the pool has no explosion
        // to give.
        PoolManager* pool = Instances::Find<PoolManager>();
        engine::Object* copy =
            pool && model->ExplosionPrefab ? pool->GetFromPool(*model->ExplosionPrefab, target) : nullptr;
        if (Explosion* explosion = copy ? copy->Get<Explosion>() : nullptr)
            explosion->Init(WeaponOwner(), model->ExplosionDamage, model->ExplosionRange, model->ExplosionForce);
        OnShootAlarm(nullptr);
        return;
    }
    engine::Vec3 direction = target - MuzzlePosition();
    // A target behind the muzzle would send the projectile back through the gun: forward (0, 0, 1)
    // and direction (0.2, 0, -0.5) give a dot product of -0.5, so the shot direction is used
    // instead.
    if (engine::Dot(direction, MuzzleForward()) < 0) direction = shotDir;
    Launch(direction, CurveRate, engine::Normalized(vectorUp));
    OnShootAlarm(nullptr);
}

// Takes the caller's direction as it stands: no camera cast, no point-blank branch and no curve.
void RangeWeaponProjectile::Attack(HitEntity* /*attacker*/, const engine::Vec3& direction) {
    if (!PrepareAttack()) return;
    Launch(direction, 0, engine::kUp);
    OnShootAlarm(nullptr);
}

void RangeWeaponProjectile::Launch(const engine::Vec3& direction, float curve, const engine::Vec3& up) {
    PoolManager* pool = Instances::Find<PoolManager>();
    engine::Object* copy = pool && Projectile ? pool->GetFromPool(*Projectile, MuzzlePosition(),
                                                                  engine::LookRotation(engine::Normalized(direction)))
                                              : nullptr;
    auto* projectile = copy ? copy->Get<game::Projectile>() : nullptr;
    // An exhausted pool gives nothing; the shot is spent and nothing flies.
    if (!projectile) return;
    const engine::Vec3 base = BaseRigidbody ? BaseRigidbody->Velocity() : engine::kZero;
    // The curve is a share of the speed: at rate 50, direction (0, 0, 1), curve 0.1 and up (0, 1,
    // 0) the push is (0, 5, 50), plus the carrier's own velocity. As a velocity change it does not
    // depend on the projectile's mass.
    if (auto* body = copy->Get<engine::Rigidbody>())
        body->AddForce(base + ProjectileSpeedRate * (engine::Normalized(direction) + curve * up),
                       engine::ForceMode::VelocityChange);
    // The -1 leaves the blast damage to the template, while the weapon's Damage sets that of the
    // direct hit.
    projectile->Init(WeaponOwner(), -1, Damage, WeaponDamageType, DefenceIgnorence);
    UseMuzzle();
}

void RangeWeaponProjectile::HomingAttack(HitEntity* /*attacker*/, const engine::Vec3& targetPosition) {
    if (!PrepareAttack()) return;
    LaunchHoming(nullptr, targetPosition);
    OnShootAlarm(nullptr);
}

void RangeWeaponProjectile::HomingAttack(HitEntity* attacker, HitEntity& target) {
    if (!PrepareAttack()) return;
    if (attacker == &target) return;
    LaunchHoming(&target, target.Position());
    OnShootAlarm(&target);
}

// The missile starts along the muzzle's rotation, not turned to its target, and gets no push here:
// the target or point passed to its Init is all the steering data it is given.
void RangeWeaponProjectile::LaunchHoming(HitEntity* target, const engine::Vec3& targetPosition) {
    PoolManager* pool = Instances::Find<PoolManager>();
    const engine::Quat rotation = Muzzle ? Muzzle->Rotation() : Rotation();
    engine::Object* copy = pool && Projectile ? pool->GetFromPool(*Projectile, MuzzlePosition(), rotation) : nullptr;
    if (!copy) return;
    auto* missile = copy->Get<HomingProjectile>();
    if (!missile) {
        // Only a missile can home; whatever else came out goes straight back.
        pool->ReturnToPool(copy);
        return;
    }
    if (target) {
        missile->Init(*target, WeaponOwner(), -1, Damage, WeaponDamageType, DefenceIgnorence);
    } else {
        missile->Init(targetPosition, WeaponOwner(), -1, Damage, WeaponDamageType, DefenceIgnorence);
    }
    UseMuzzle();
}

void HomingRocketLauncherProjectile::Attack(HitEntity* attacker, const engine::Vec3& /*direction*/) {
    if (!PrepareAttack()) return;
    TargetManager* targets = TargetManager::Instance();
    if (!targets) return;
    engine::Vec3 shotDir;
    // The cast serves both outcomes: its entity, when there is one, becomes the target, otherwise
    // its hit position does.
    const CastResult& cast = targets->ShootFromCamera(attacker, ScatterVector(), shotDir, AttackDistance, this, false);
    HomingMissileLaunch(attacker, cast.HitEntity.Get(), cast.HitPosition);
}

void HomingRocketLauncherProjectile::HomingMissileLaunch(HitEntity* attacker, HitEntity* hitEntity,
                                                         const engine::Vec3& targetPosition) {
    if (hitEntity) {
        engine::LogInfo("HomingMissileLaunch: owner = {}", attacker ? attacker->Owner().Name : "none");
        // Virtual dispatch leads to this class's overrides, which skip PrepareAttack; the base
        // versions would call it a second time for the same shot.
        HomingAttack(attacker, *hitEntity);
    } else {
        engine::LogInfo("HomingMissileLaunch: targetPosition = {}", Text(targetPosition));
        HomingAttack(attacker, targetPosition);
    }
}

void HomingRocketLauncherProjectile::HomingAttack(HitEntity* /*attacker*/, const engine::Vec3& targetPosition) {
    engine::LogInfo("HomingAttack: targetPosition = {}", Text(targetPosition));
    LaunchHoming(nullptr, targetPosition);
    OnShootAlarm(nullptr);
}

void HomingRocketLauncherProjectile::HomingAttack(HitEntity* attacker, HitEntity& target) {
    engine::LogInfo("HomingAttack: owner = {}", target.Owner().Name);
    if (attacker == &target) return;
    LaunchHoming(&target, target.Position());
    OnShootAlarm(&target);
}

void RangeWeaponProjectile::CreateMuzzle(GunSFX* effect) {
    if (!Muzzle || !effect) return;
    muzzleSfx = effect;
    // Parent first, then pose: the zero pose is relative to the muzzle. The effect stays stopped
    // until UseMuzzle emits it.
    effect->Owner().SetParent(Muzzle.Get(), false);
    effect->Owner().SetLocalPose(engine::kZero, engine::kIdentity);
    effect->Stop();
}

void RangeWeaponProjectile::UseMuzzle() {
    if (muzzleSfx) muzzleSfx->Emit();
}

void RangeWeaponProjectile::DeinitMuzzle() {
    if (!muzzleSfx) return;
    if (PoolManager* pool = Instances::Find<PoolManager>()) pool->ReturnToPool(&muzzleSfx->Owner());
    // Forgetting the effect makes a second call do nothing, so it is not handed to the pool twice.
    muzzleSfx = nullptr;
}

void RangeWeaponProjectile::DeInit() {
    DeinitMuzzle();
    RangedWeapon::DeInit();
}

// With a budget of 20 and 5 a shot, four quick shots reach 20 and the fifth attempt is refused and
// sets Overheated. From then on shots are refused even below 20, until Cool clears the flag. A
// budget of 0 refuses from the start, as the heat starts at 0.
bool GunHeat::MayFire(float budget) {
    if (Current >= budget) {
        Overheated = true;
        return false;
    }
    return !Overheated;
}

void GunHeat::Fired(float budget, float delta) {
    // The limit is tested before adding: with a budget of 20 and a delta of 5, heat 21 still rises
    // to 26, while 23 stays.
    if (budget > 0 && Current <= kHeatHeadroom * budget) Current += delta;
}

void GunHeat::Cool(float budget, float decreasePerSecond, float interval) {
    if (budget <= 0 || Current <= 0) return;
    Current -= decreasePerSecond * interval;
    // The flag outlives the drop below the budget: from 20, at 5 a second in ticks of 0.25, it
    // takes 16 ticks, or 4 seconds, to clear.
    if (Current <= 0) Overheated = false;
}

void CarMachinegunProjectile::Describe(engine::Fields<CarMachinegunProjectile>& fields) {
    fields.Extends<RangeWeaponProjectile>();
    fields.Add("HeatUsingRate", &CarMachinegunProjectile::HeatUsingRate);
    fields.Add("HeatDeltaByShooting", &CarMachinegunProjectile::HeatDeltaByShooting);
    fields.Add("HeatDecreaseBySecond", &CarMachinegunProjectile::HeatDecreaseBySecond);
    fields.Add("updateInterval", &CarMachinegunProjectile::updateInterval);
}

void CarMachinegunProjectile::OnCreate() {
    RangeWeaponProjectile::OnCreate();
    // The callback captures this; the timer is a member, so it goes when the gun does.
    slowUpdateProc = std::make_unique<SlowUpdateProc>([this] { SlowUpdate(); }, updateInterval);
}

void CarMachinegunProjectile::OnStep() {
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

void CarMachinegunProjectile::Attack(HitEntity* /*attacker*/, const engine::Vec3& direction) {
    // Heat is asked first, so an overheated gun never reaches PrepareAttack.
    if (!heat.MayFire(HeatUsingRate) || !PrepareAttack()) return;
    Launch(direction, CurveRate, engine::kUp);
    OnShootAlarm(nullptr);
    heat.Fired(HeatUsingRate, HeatDeltaByShooting);
}

void CarMachinegunProjectile::SlowUpdate() {
    // The budget divides the heat below, so zero must not get past here.
    if (HeatUsingRate <= 0) return;
    // The amount matches the timer's period, 5 * 0.25 = 1.25 a tick by default; the two must
    // change together or the cooling per second shifts.
    heat.Cool(HeatUsingRate, HeatDecreaseBySecond, updateInterval);
    GetOverheatRateEvent.Raise(*this, heat.Current / HeatUsingRate, heat.Overheated);
}

}  // namespace game
