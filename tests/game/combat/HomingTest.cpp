/*
 * Checks how homing missiles leave the launcher, steer and return to the pool. A leg's geometry is
 * tested as a plain function; the rest runs in a simulated scene where the fixture writes the
 * templates, starts the scene and loads the launcher. Each scene test then launches through the
 * launcher or takes a missile straight from the pool, lets time pass with Play, and reads the
 * outcome from the gangster's health, the cartridge and the pool's missiles in use.
 */
#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "engine/assets/Assets.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/HitEntity.h"
#include "game/combat/projectiles/HomingProjectile.h"
#include "game/combat/projectiles/RangeWeaponProjectile.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {
namespace {

// The last argument is a distance flown, not a fraction: 4 along a leg of 10 gives z = 4, and 25
// is held at the end.
TEST(HomingRulesTest, ALegIsFlownAlongItsLineAndNeverPastItsEnd) {
    const engine::Vec3 from{0, 0, 0}, to{0, 0, 10};
    EXPECT_EQ(HomingLegPoint(from, to, 0), from);
    EXPECT_EQ(HomingLegPoint(from, to, 4), (engine::Vec3{0, 0, 4}));
    EXPECT_EQ(HomingLegPoint(from, to, 25), to);
    EXPECT_EQ(HomingLegPoint(to, to, 1), to) << "a leg of no length is over";
}

/// A homing launcher at the origin facing +z, missiles that climb 3 m before they turn, a gangster 20 m ahead who
/// walks sideways, and a friend beside the shooter.
class HomingFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Blast.yaml", "components:\n  Explosion: {ExplosionRange: 3, MaxDamage: 40}\n");
        Write("templates/Missile.yaml", R"(components:
  Rigidbody: {Mass: 2, UseGravity: false}
  SphereCollider: {Radius: 0.2, IsTrigger: true}
  HomingProjectile: {ExplosionPrefab: templates/Blast.yaml, ExplosionRange: 3, ExplosionDamage: 40,
                     ProjectileDamage: 30, FirstPoint: [0, 3, 2], Speed: 20}
)");
        // The raw text opens at the indentation of the shooter's own keys, so the launcher becomes
        // his child. Its muzzle ends up at y 1.5 and z 0.9.
        Start(Person({.Name = "Shooter", .At = {0, 1, 0}, .Faction = "Player", .Kinematic = true}) + R"(    children:
      Launcher:
        position: [0, 0.5, 0.5]
        components:
          HomingRocketLauncherProjectile: {Projectile: templates/Missile.yaml, AttackDelay: 0.1,
                                           AmmoCartridgeCapacity: 4, AmmoOutOfCartridgeCount: 8, Damage: 30}
        children:
          Muzzle: {position: [0, 0, 0.4]}
)" + Person({.Name = "Gangster", .At = {0, 1, 20}, .Faction = "Gang", .Health = 200, .Kinematic = true}));
        // The tests count ammunition from the full cartridge of 4 that these steps leave.
        launcher = &Get<HomingRocketLauncherProjectile>("Shooter/Launcher");
        launcher->Init();
        launcher->RechargeFinish();
    }
    // Asks the pool anew on each call and gives the first missile in use, or null when none is. It
    // can't tell one missile from several.
    HomingProjectile* Flying() const {
        std::array<HomingProjectile*, 4> found{};
        const int count = PoolManager::Instance().GetItemInUse(std::span<HomingProjectile*>(found));
        return count > 0 ? found[0] : nullptr;
    }
    HitEntity& Gangster() { return Get<HitEntity>("Gangster"); }

    HomingRocketLauncherProjectile* launcher = nullptr;
};

TEST_F(HomingFixture, AMissileLockedOnAGangsterClimbsThenFollowsHimAndHitsHim) {
    launcher->HomingMissileLaunch(launcher->WeaponOwner(), &Gangster(), Gangster().Position());
    HomingProjectile* missile = Flying();
    ASSERT_NE(missile, nullptr);
    EXPECT_FALSE(missile->IsSimple());
    EXPECT_TRUE(missile->OnFirstLeg());
    EXPECT_EQ(missile->Target(), &Gangster());
    EXPECT_EQ(launcher->AmmoInCartridgeCount(), 4) << "the launch alone spends nothing: the attack spent already";
    const engine::Vec3 start = missile->Position();
    Play(0.1f);
    // In 0.1 s at 20 m/s it covers 2 m of a first leg about 3.6 m long, so it rises some 1.7 m.
    // After 0.3 s it has flown 6 m and that leg is over.
    EXPECT_GT(missile->Position().y, start.y + 1) << "it climbs first, as its first point says";
    Play(0.2f);
    EXPECT_FALSE(missile->OnFirstLeg());
    bool hit = false;
    for (int step = 0; step < 150 && !hit; ++step) {
        // He is kinematic, so he is moved by hand: 0.05 m a step is 2.5 m/s.
        Gangster().Owner().SetPosition(Gangster().Position() + engine::Vec3(0.05f, 0, 0));
        Play(0.02f);
        hit = Gangster().Health.Current < Gangster().Health.Max;
    }
    ASSERT_TRUE(hit) << "it follows him sideways and strikes";
    // The blast weakens with distance, hence the margin: 138 left means it gave 32 of its 40, as
    // it does 0.6 m from its centre with a range of 3.
    EXPECT_NEAR(Gangster().Health.Current, 200 - 30 - 40, 8) << "the missile's own damage and most of the blast";
    EXPECT_EQ(Gangster().LastHitOwner.Get(), launcher->WeaponOwner());
    EXPECT_EQ(Flying(), nullptr) << "back in the pool";
}

TEST_F(HomingFixture, AMissileAtAPointFliesThereAndStopsAndTheLauncherSpendsOnceAShot) {
    const engine::Vec3 sky{0, 40, 60};
    // The qualified name calls the base class's version, whatever the launcher's own class
    // declares.
    launcher->RangeWeaponProjectile::HomingAttack(launcher->WeaponOwner(), sky);
    EXPECT_EQ(launcher->AmmoInCartridgeCount(), 3) << "the plain homing attack spends a bullet";
    HomingProjectile* missile = Flying();
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->Target(), nullptr);
    Play(4.5f);
    // 4.5 s would carry it 90 m, so being here shows that it stopped.
    EXPECT_LT(engine::Distance(missile->Position(), sky), 0.05f) << "72 m at 20 m/s, and it stays there";
    Play(1);
    EXPECT_LT(engine::Distance(missile->Position(), sky), 0.05f);
    EXPECT_EQ(Flying(), missile) << "nothing touched it";
    EXPECT_FLOAT_EQ(Gangster().Health.Current, 200);
}

TEST_F(HomingFixture, NothingFliesAtTheShooterHimselfNorFromAnEmptyPool) {
    launcher->RangeWeaponProjectile::HomingAttack(launcher->WeaponOwner(), *launcher->WeaponOwner());
    EXPECT_EQ(Flying(), nullptr);
    // With a maximum of one, the first launch below uses up the pool.
    PoolManager::Instance().InitCustomConfig(
        {.Prefab = &launcher->Projectile->Root(), .InitialCount = 1, .MaximumCount = 1});
    launcher->HomingMissileLaunch(launcher->WeaponOwner(), nullptr, {0, 40, 60});
    launcher->HomingMissileLaunch(launcher->WeaponOwner(), &Gangster(), Gangster().Position());
    // Counted in full, since Flying would look the same with two missiles out.
    std::array<HomingProjectile*, 4> found{};
    EXPECT_EQ(PoolManager::Instance().GetItemInUse(std::span<HomingProjectile*>(found)), 1)
        << "the second launch found the pool empty and was skipped";
}

TEST_F(HomingFixture, APlainLaunchFliesByPhysicsAndWakesClearOfTheLauncher) {
    // Taken by hand and given no homing target, so it stays simple.
    engine::Object& copy = *PoolManager::Instance().GetFromPool(*launcher->Projectile, launcher->MuzzlePosition());
    auto& missile = *copy.Get<HomingProjectile>();
    missile.Init(launcher->WeaponOwner(), -1, 30, DamageType::Explosion, 0);
    copy.Get<engine::Rigidbody>()->AddForce({0, 0, 25}, engine::ForceMode::VelocityChange);
    EXPECT_TRUE(missile.IsSimple());
    EXPECT_FALSE(copy.Get<engine::Rigidbody>()->IsKinematic());
    bool hit = false;
    // Without gravity it keeps level at 1.5 m; the gangster is about 19 m off, and the loop allows
    // 2 s.
    for (int step = 0; step < 100 && !hit; ++step) {
        Play(0.02f);
        hit = Gangster().Health.Current < Gangster().Health.Max;
    }
    EXPECT_TRUE(hit) << "straight down the line into the gangster";
    EXPECT_FALSE(PoolManager::Instance().IsInUse(copy));
}

}  // namespace
}  // namespace game
