#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/HitEntity.h"
#include "game/combat/explosions/Explosion.h"
#include "game/combat/projectiles/RangeWeaponProjectile.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {
namespace {

TEST(ExplosionRulesTest, DamageFallsOffLinearlyToNothingAtTheEdge) {
    EXPECT_FLOAT_EQ(ExplosionFalloff(0, 10), 1);
    EXPECT_FLOAT_EQ(ExplosionFalloff(5, 10), 0.5f);
    EXPECT_FLOAT_EQ(ExplosionFalloff(10, 10), 0);
    EXPECT_FLOAT_EQ(ExplosionFalloff(12, 10), 0);
    EXPECT_FLOAT_EQ(ExplosionFalloff(1, 0), 0);
}

/// A blast of 100 and 10 m at the origin; a gangster 5 m away with two colliders, one behind a wall, one out of
/// range, and two crates.
class BlastFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Blast.yaml",
              "components:\n  Explosion: {ExplosionBlockerLayerMask: [Terrain], ExplosionRange: 10, MaxDamage: 100}\n");
        Start(R"(  Near:
    position: [5.5, 1, 0]
    components:
      BoxCollider: {Size: [1, 2, 1]}
      HitEntity: {Faction: Gang, Health: {Max: 200}}
    children:
      Head: {position: [0, 1.2, 0], components: {SphereCollider: {Radius: 0.3}}}
  Hidden:
    position: [-5.5, 1, 0]
    components:
      BoxCollider: {Size: [1, 2, 1]}
      HitEntity: {Faction: Gang, Health: {Max: 200}}
  Wall:
    position: [-3, 1, 0]
    layer: Terrain
    components: {BoxCollider: {Size: [0.5, 4, 4]}}
  Far:
    position: [0, 1, 12]
    components:
      BoxCollider: {Size: [1, 2, 1]}
      HitEntity: {Faction: Gang, Health: {Max: 200}}
  Light:
    position: [0, 0.5, 3]
    components: {BoxCollider: {Size: [0.5, 0.5, 0.5]}, Rigidbody: {Mass: 3, UseGravity: false}}
  Heavy:
    position: [0, 0.5, -3]
    components: {BoxCollider: {Size: [0.5, 0.5, 0.5]}, Rigidbody: {Mass: 5, UseGravity: false}}
  Blast: {extends: templates/Blast.yaml}
)");
    }
    float Health(std::string_view name) { return Get<HitEntity>(name).Health.Current; }
};

TEST_F(BlastFixture, ABlastHurtsThoseInRangeOnceAndNobodyBehindAWall) {
    Get<Explosion>("Blast").Init(nullptr);
    EXPECT_FLOAT_EQ(Health("Near"), 150) << "half the damage at 5 m, once for its two colliders";
    EXPECT_FLOAT_EQ(Health("Hidden"), 200);
    EXPECT_FLOAT_EQ(Health("Far"), 200);
    EXPECT_EQ(Get<Explosion>("Blast").LastHitCount(), 1);
}

TEST_F(BlastFixture, OnlyBodiesHeavyEnoughArePushed) {
    Get<Explosion>("Blast").Init(nullptr);
    Play(0.04f);
    EXPECT_EQ(Get<engine::Rigidbody>("Light").Velocity(), engine::kZero);
    EXPECT_LT(Get<engine::Rigidbody>("Heavy").Velocity().z, -1);
}

TEST_F(BlastFixture, AWiderBlastStaysWiderForItsLaterUses) {
    auto& blast = Get<Explosion>("Blast");
    blast.Init(nullptr, 100, 20);
    EXPECT_LT(Health("Far"), 200);
    const float afterFirst = Health("Far");
    blast.Init(nullptr);
    EXPECT_LT(Health("Far"), afterFirst);
}

/// A launcher whose rockets fly off into the sky, and a pool of one rocket.
class LauncherFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Rocket.yaml",
              "components:\n  Rigidbody: {Mass: 2, UseGravity: false}\n  SphereCollider: {Radius: 0.1}\n"
              "  BallisticProjectile: {MaxLifeTime: 2}\n");
        Start(R"(  Shooter:
    position: [0, 1, 0]
    components:
      HitEntity: {Faction: Player}
      WeaponController: {Weapons: [/Shooter/Launcher]}
    children:
      Launcher:
        components:
          RangeWeaponProjectile: {Projectile: templates/Rocket.yaml, AttackDelay: 0.1, AmmoCartridgeCapacity: 9,
                                  AmmoOutOfCartridgeCount: 9, ProjectileSpeedRate: 30}
        children:
          Muzzle: {position: [0, 0, 0.5]}
)");
        launcher = &Get<RangeWeaponProjectile>("Shooter/Launcher");
        Get<WeaponController>("Shooter").InitWeapon(0);
        PoolManager::Instance().InitCustomConfig(
            {.Prefab = &launcher->Projectile->Root(), .InitialCount = 1, .MaximumCount = 1});
    }
    int Vacant() const { return PoolManager::Instance().VacantCount(launcher->Projectile->Root().Name); }

    RangeWeaponProjectile* launcher = nullptr;
};

TEST_F(LauncherFixture, AnExhaustedPoolSkipsTheLaunchAndAStalledRocketComesBack) {
    launcher->Attack(launcher->WeaponOwner(), engine::kUp);
    Play(0.2f);
    launcher->Attack(launcher->WeaponOwner(), engine::kUp);
    EXPECT_EQ(launcher->AmmoInCartridgeCount(), 7) << "the bullet is spent, nothing flies";
    Play(2.2f);
    EXPECT_EQ(Vacant(), 1) << "the rocket that touched nothing is back in the pool";
    launcher->Attack(launcher->WeaponOwner(), engine::kUp);
    EXPECT_EQ(Vacant(), 0);
}

}  // namespace
}  // namespace game
