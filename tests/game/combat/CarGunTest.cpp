/*
 * Checks how a car's machine gun overheats, first on GunHeat alone and then on a mounted gun fired
 * step by step. Heat builds with each shot up to a budget, and a gun that has reached it stays
 * silent until it is fully cold. The mounted gun also reports its heat through an event, which the
 * fixture records for the test to read.
 */
#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "game/combat/HitEntity.h"
#include "game/combat/projectiles/RangeWeaponProjectile.h"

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
    // At 5 a second for 0.25 s, each call takes off 1.25. Fifteen calls leave 20 - 18.75 = 1.25,
    // far below the budget but not zero, so the gun stays locked; the sixteenth frees it.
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

/// A car's machine gun with rounds that fly off into the sky.
class CarGunFixture : public CombatFixture {
protected:
    void SetUp() override {
        Write("templates/Round.yaml",
              "components:\n  Rigidbody: {Mass: 0.1, UseGravity: false}\n  SphereCollider: {Radius: 0.05}\n"
              "  BallisticProjectile: {MaxLifeTime: 0.5}\n");
        Start(R"(  Car:
    components:
      HitEntity: {Faction: Player}
    children:
      Gun:
        components:
          CarMachinegunProjectile: {Projectile: templates/Round.yaml, AttackDelay: 0.1, AmmoCartridgeCapacity: 100,
                                    IsFiniteAmmo: false, HeatUsingRate: 20}
        children:
          Muzzle: {position: [0, 0, 0.5]}
)");
        gun = &Get<CarMachinegunProjectile>("Car/Gun");
        gun->Init();
        // The cartridge must be loaded before the trigger is held, because Hold counts the rounds
        // fired by how far the cartridge has fallen.
        gun->RechargeFinish();
        // Every reported rate is kept in order, but only the latest overheated flag.
        gun->GetOverheatRateEvent.Add(gun, [this](RangedWeapon&, float rate, bool hot) {
            rates.push_back(rate);
            overheated = hot;
        });
    }
    /// Holds the trigger for that long, a try every step.
    int Hold(float seconds) {
        const int before = gun->AmmoInCartridgeCount();
        // Adding 0.5 rounds to the nearest step: 0.2f / 0.02f may come out just under 10, and the
        // cast alone would cut it to 9.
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

}  // namespace
}  // namespace game
