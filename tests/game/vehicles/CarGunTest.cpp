#include <array>
#include <span>
#include <vector>

#include <gmock/gmock.h>

#include "../combat/CombatFixture.h"
#include "game/combat/HitEntity.h"
#include "game/combat/explosions/Explosion.h"
#include "game/combat/projectiles/Projectile.h"
#include "game/combat/projectiles/RangeWeaponProjectile.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/vehicles/weapons/VehicleGuns.h"

namespace game {
namespace {

TEST(GunHeatTest, AGunAtItsBudgetIsSilentUntilItHasCooledRightDown) {
    GunHeat heat;
    int fired = 0;
    for (int shot = 0; shot < 5; ++shot) {
        if (!heat.MayFire(20)) continue;
        heat.Fired(20, 5);
        ++fired;
    }
    EXPECT_EQ(fired, 4) << "the fourth shot brings it to its budget";
    EXPECT_TRUE(heat.Overheated) << "the fifth attempt finds it there";
    for (int tick = 0; tick < 15; ++tick) heat.Cool(20, 5, 0.25f);
    EXPECT_FALSE(heat.MayFire(20)) << "still cooling after 3.75 s";
    heat.Cool(20, 5, 0.25f);
    EXPECT_TRUE(heat.MayFire(20)) << "cold again after 4 s";
}

TEST(GunHeatTest, WithoutABudgetAGunNeverHeatsNorCoolsAndNeverFires) {
    GunHeat heat;
    EXPECT_FALSE(heat.MayFire(0));
    heat.Fired(0, 5);
    heat.Cool(0, 5, 0.25f);
    EXPECT_FLOAT_EQ(heat.Current, 0);
}

/// A car on the player's side with a gun on it whose components are `gun`.
std::string CarAndGun(const std::string& rest) {
    std::string scene = R"(  Car:
    components:
      HitEntity: {Faction: Player}
    children:
      Gun:
        components:
)";
    scene += rest;
    return scene;
}

/// A car's machine gun with rounds that fly off into the sky.
class CarGunFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Round.yaml",
              "components:\n  Rigidbody: {Mass: 0.1, UseGravity: false}\n  SphereCollider: {Radius: 0.05}\n"
              "  BallisticProjectile: {MaxLifeTime: 0.5}\n");
        Start(CarAndGun(
            R"(          CarMachinegunProjectile: {Projectile: templates/Round.yaml, AttackDelay: 0.1, AmmoCartridgeCapacity: 100,
                                    IsFiniteAmmo: false, HeatUsingRate: 20}
        children:
          Muzzle: {position: [0, 0, 0.5]}
)"));
        gun = &Get<CarMachinegunProjectile>("Car/Gun");
        gun->Init();
        gun->RechargeFinish();
        gun->GetOverheatRateEvent.Add(gun, [this](RangedWeapon&, float rate, bool hot) {
            rates.push_back(rate);
            overheated = hot;
        });
    }
    /// Holds the trigger for that long, a try every step.
    int Hold(float seconds) {
        const int before = gun->AmmoInCartridgeCount();
        for (int step = 0; step < static_cast<int>(seconds / 0.02f + 0.5f); ++step) {
            gun->Attack(gun->WeaponOwner(), engine::kUp);
            Play(0.02f);
        }
        return before - gun->AmmoInCartridgeCount();
    }

    CarMachinegunProjectile* gun = nullptr;
    std::vector<float> rates;
    bool overheated = false;
};

TEST_F(CarGunFixture, HeldFireOverheatsTheGunAndTheWeaponPanelHearsItCoolBeforeItFiresAgain) {
    EXPECT_EQ(Hold(1), 5) << "a budget of 20 at 5 a round, and a little cooling between them";
    EXPECT_TRUE(gun->IsOverheat());
    ASSERT_FALSE(rates.empty());
    EXPECT_TRUE(overheated);
    EXPECT_EQ(Hold(3), 0) << "silent while it cools";
    Play(1.2f);
    EXPECT_FALSE(gun->IsOverheat());
    EXPECT_FLOAT_EQ(rates.back(), 0) << "the panel sees it cold";
    EXPECT_GE(Hold(0.2f), 1) << "and it fires again";
}

/// A vehicle's gun that fires rays which burst where they land, at a post with a gangster beside it, five metres out.
class BurstingGunFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Blast.yaml", "components:\n  Explosion: {ExplosionRange: 3, MaxDamage: 40, MaxForce: 0}\n");
        Start(R"(  Car:
    components:
      HitEntity: {Faction: Player, Health: {Max: 200}}
      BoxCollider: {Size: [2, 1, 4]}
    children:
      Gun:
        position: [0, 0, 2.5]
        components:
          VehicleLauncher: {Damage: 10, AttackDelay: 0.5, Blast: templates/Blast.yaml}
  Post:
    position: [0, 0, 7.5]
    components:
      BoxCollider: {Size: [1, 3, 1]}
  Gangster:
    position: [1.2, 0, 7.5]
    components:
      HitEntity: {Faction: Gang, Health: {Max: 200}}
      BoxCollider: {Size: [0.6, 1.8, 0.6]}
)");
        gun = &Get<VehicleLauncher>("Car/Gun");
        gun->Init();
    }
    VehicleLauncher* gun = nullptr;
};

TEST_F(BurstingGunFixture, AShotSetsOffOneBlastWhereItLandsThatSparesItsOwnVehicle) {
    HitEntity& gangster = Get<HitEntity>("Gangster");
    HitEntity& car = Get<HitEntity>("Car");
    ASSERT_TRUE(gun->Attack(engine::kForward));
    Play(0.1f);
    const float lost = 200 - gangster.Health.Current;
    // The post's face is 2.5 m from the gun; the gangster's nearest side about 0.9 m from the point struck.
    EXPECT_GT(lost, 20) << "the blast did not reach him, or reached him weakly";
    EXPECT_LT(lost, 40) << "more than one blast, or one at full strength, for one shot";
    EXPECT_FLOAT_EQ(car.Health.Current, 200) << "its own vehicle is hurt";
    std::array<Explosion*, 4> blasts{};
    EXPECT_EQ(PoolManager::Instance().GetItemInUse(std::span<Explosion*>(blasts)), 0) << "the blast stays out";
}

/// A turret's cannon whose shell flies off and bursts on a post with a gangster beside it, eight metres out.
class ShellGunFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Blast.yaml", "components:\n  Explosion: {ExplosionRange: 3, MaxDamage: 1, MaxForce: 0}\n");
        Write("templates/Shell.yaml",
              "components:\n  Rigidbody: {Mass: 2, UseGravity: false}\n"
              "  CapsuleCollider: {Radius: 0.06, Height: 0.5, Axis: 2}\n"
              "  BallisticProjectile: {ExplosionPrefab: templates/Blast.yaml, ExplosionRange: 3, ExplosionDamage: 40,\n"
              "                        ExplosionForce: 0, ProjectileDamage: 25, MaxLifeTime: 2}\n");
        Start(R"(  Car:
    components:
      HitEntity: {Faction: Police, Health: {Max: 200}}
      BoxCollider: {Size: [2, 1, 4]}
    children:
      Gun:
        position: [0, 0, 2.5]
        components:
          VehicleLauncher: {AttackDelay: 1, Projectile: templates/Shell.yaml, ProjectileSpeed: 60}
  Driver:
    components:
      HitEntity: {Faction: Police}
  Post:
    position: [0, 0, 10.5]
    components:
      BoxCollider: {Size: [1, 3, 1]}
  Gangster:
    position: [1.2, 0, 10.5]
    components:
      HitEntity: {Faction: Gang, Health: {Max: 200}}
      BoxCollider: {Size: [0.6, 1.8, 0.6]}
)");
        gun = &Get<VehicleLauncher>("Car/Gun");
        gun->Init();
        gun->Arm(&Get<HitEntity>("Driver"));
    }
    VehicleLauncher* gun = nullptr;
};

// The shell bursts with its own blast: started with no more than its owner it burst for nothing, and an armoured
// police car's turret put shell after shell at a hero's feet without hurting him.
TEST_F(ShellGunFixture, AShellBurstsWithTheBlastItsTemplateGivesIt) {
    HitEntity& gangster = Get<HitEntity>("Gangster");
    ASSERT_TRUE(gun->Attack(engine::kForward));
    Play(0.5f);
    const float lost = 200 - gangster.Health.Current;
    // The post's face is 7.5 m from the gun; the gangster's nearest side some 0.9 m from the point struck.
    EXPECT_GT(lost, 20) << "the blast did not reach him, or reached him weakly";
    EXPECT_LT(lost, 40) << "more than the one blast";
    EXPECT_FLOAT_EQ(Get<HitEntity>("Car").Health.Current, 200) << "its own vehicle is hurt";
}

/// A vehicle's gun that heats and carries few rounds, firing into the open sky.
class VehicleGunFixture : public CombatFixture {
protected:
    void SetUp() override {
        Start(CarAndGun(
            R"(          VehicleLauncher: {AttackDelay: 0.1, AmmoCount: 40, HeatUsingRate: 10, HeatDeltaByShooting: 1,
                            HeatDecreaseBySecond: 2}
)"));
        gun = &Get<VehicleLauncher>("Car/Gun");
        gun->Init();
    }
    /// Holds the trigger for that long, a try every step; the shots fired.
    int Hold(float seconds) {
        int fired = 0;
        for (int step = 0; step < static_cast<int>(seconds / 0.02f + 0.5f); ++step) {
            if (gun->Attack(engine::kUp)) ++fired;
            Play(0.02f);
        }
        return fired;
    }
    VehicleLauncher* gun = nullptr;
};

TEST_F(VehicleGunFixture, HeldFireHeatsTheGunSilentUntilItHasCooledAndSpendsItsRoundsToNone) {
    // About eight shots a second heat it by eight and cool it by two: at its budget of ten within two seconds.
    const int first = Hold(2.5f);
    EXPECT_THAT(first, testing::AllOf(testing::Ge(10), testing::Le(16)));
    EXPECT_TRUE(gun->Overheated());
    EXPECT_GT(gun->HeatShare(), 0.9f);
    EXPECT_EQ(Hold(1), 0) << "it fired while overheated";
    // It cools by two a second from its budget, the second held included.
    Play(3);
    EXPECT_TRUE(gun->Overheated()) << "cool again before its heat is gone";
    Play(1.5f);
    EXPECT_FALSE(gun->Overheated()) << "still silent once cold";
    EXPECT_EQ(gun->Ammo(), 40 - first);
    int total = first;
    for (int burst = 0; burst < 10 && gun->Ammo() > 0; ++burst) {
        total += Hold(1);
        Play(4);
    }
    EXPECT_EQ(gun->Ammo(), 0);
    EXPECT_EQ(total, 40) << "it fired other than the rounds it had";
    EXPECT_FALSE(gun->Attack(engine::kUp)) << "it fired dry";
    gun->Init();
    EXPECT_EQ(gun->Ammo(), 40) << "taken again, it is not filled";
    EXPECT_FLOAT_EQ(gun->HeatShare(), 0);
}

/// The armed car's hood gun: a mount inside the front of its hull that fires through a car machine gun.
class MountedCarGunFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Round.yaml",
              "components:\n  Rigidbody: {Mass: 0.1, UseGravity: false}\n  SphereCollider: {Radius: 0.05}\n"
              "  BallisticProjectile: {MaxLifeTime: 0.5}\n");
        Start(R"(  Car:
    components:
      HitEntity: {Faction: Player, Health: {Max: 200}}
      BoxCollider: {Size: [2, 1, 4]}
    children:
      Gun:
        position: [0, 0, 1.8]
        components:
          VehicleLauncher: {AttackDelay: 0.1}
          CarMachinegunProjectile: {Projectile: templates/Round.yaml, AttackDelay: 0.05, AmmoCartridgeCapacity: 100,
                                    IsFiniteAmmo: false, HeatUsingRate: 20, ProjectileSpeedRate: 40}
        children:
          Muzzle: {}
  Driver:
    components:
      HitEntity: {Faction: Player}
)");
        mount = &Get<VehicleLauncher>("Car/Gun");
        mount->Init();
        mount->Arm(&Get<HitEntity>("Driver"));
    }
    /// Holds the trigger for that long, a try every step; the shots the mount fired.
    int Hold(float seconds) {
        int fired = 0;
        for (int step = 0; step < static_cast<int>(seconds / 0.02f + 0.5f); ++step) {
            if (mount->Attack(engine::kForward)) ++fired;
            Play(0.02f);
        }
        return fired;
    }
    /// The rounds in flight.
    std::vector<BallisticProjectile*> Rounds() const {
        std::array<BallisticProjectile*, 16> found{};
        const int count = PoolManager::Instance().GetItemInUse(std::span<BallisticProjectile*>(found));
        return {found.begin(), found.begin() + count};
    }
    VehicleLauncher* mount = nullptr;
};

TEST_F(MountedCarGunFixture, TheMountFiresThroughItsCarMachineGunWhoseRoundsFlyFromPastTheHullAndWhoseHeatSilencesIt) {
    CarMachinegunProjectile* gun = mount->Gun();
    ASSERT_NE(gun, nullptr) << "the mount finds the gun beside it";
    EXPECT_EQ(gun->WeaponOwner(), &Get<HitEntity>("Driver")) << "the driver's gun, not the car's";
    ASSERT_TRUE(mount->Attack(engine::kForward));
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 99) << "the shot is the gun's: a round off its cartridge";
    const std::vector<BallisticProjectile*> rounds = Rounds();
    ASSERT_EQ(rounds.size(), 1u) << "one round flies";
    EXPECT_GT(rounds[0]->Position().z, 2) << "it leaves from past the hull's front face, at z 2";
    Play(0.1f);
    EXPECT_FLOAT_EQ(Get<HitEntity>("Car").Health.Current, 200) << "its round struck its own car";
    EXPECT_GT(rounds[0]->Position().z, 4) << "it flies off ahead";

    // The mount's own rhythm holds: ten shots a second, though the gun could fire twenty; at 5 heat a round the
    // budget of 20 silences it after a handful.
    const int fired = Hold(1);
    EXPECT_THAT(fired, testing::AllOf(testing::Ge(3), testing::Le(5)));
    EXPECT_TRUE(mount->Overheated()) << "its heat is the gun's";
    EXPECT_TRUE(gun->IsOverheat());
    EXPECT_GT(mount->HeatShare(), 0.9f);
    EXPECT_EQ(mount->Shots(), fired + 1) << "a held shot counts";
    EXPECT_EQ(Hold(2), 0) << "silent while it cools";
    Play(2.5f);
    EXPECT_FALSE(mount->Overheated());
    EXPECT_FLOAT_EQ(mount->HeatShare(), 0);
    EXPECT_GE(Hold(0.3f), 1) << "cold again, it fires";
}

}  // namespace
}  // namespace game
