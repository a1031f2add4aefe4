/*
 * Checks weapons that run on energy or draw beams: how the hero's stamina stands in for
 * ammunition, how another holder's gun leaves it alone, and how the burning eyes show their shots.
 * The fixture loads one scene with both guns, the eyes and a target. Each test then initialises
 * the weapon it needs, or uses the hero's gun readied in SetUp, fires with Attack and reads back
 * stamina, ammunition or beam points. The hero's stamina is the shared state, so setting it
 * changes what his gun reports.
 */
#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "engine/render/effects/LineRenderer.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/HitEntity.h"
#include "game/combat/effects/WeaponManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/player/Player.h"

namespace game {
namespace {

/// The hero with an energy gun and a pair of burning eyes, a gangster who holds an energy gun of his own, and a
/// target eight metres ahead of the hero.
class EnergyFixture : public CombatFixture {
protected:
    void SetUp() override {
        // Written before Start because FireEyesTracer in the scene names this template as its
        // LaserPrefab.
        Write("templates/Beam.yaml", "components:\n  LineRenderer: {Width: 0.05}\n");
        Start(R"(  Players: {components: {PlayerManager: {DefaultPlayer: /Hero}}}
  Hero:
    position: [0, 1, 0]
    components:
      Player: {Faction: Player}
    children:
      Blaster:
        components:
          EnergyAmmoRangedWeapon: {EnergyPerShot: 10, AttackDelay: 0.1, Damage: 5, AmmoCartridgeCapacity: 4}
        children: {Muzzle: {position: [0, 0, 0.4]}}
      Eyes:
        position: [0, 0.6, 0.1]
        components:
          FireEyes: {SecondMuzzle: Left, AttackDelay: 0.1, Damage: 5, AmmoCartridgeCapacity: 9, IsFiniteAmmo: false}
          FireEyesTracer: {LaserPrefab: templates/Beam.yaml, LifeTime: 0.5}
        children:
          Muzzle: {position: [0.04, 0, 0]}
          Left: {position: [-0.04, 0, 0]}
      Reserve: {components: {EnergyAmmoContainer: {IsPlayer: true}}}
  Gangster:
    position: [5, 1, 0]
    components:
      HitEntity: {Faction: Gang}
    children:
      Blaster:
        components:
          EnergyAmmoRangedWeapon: {EnergyPerShot: 10, AttackDelay: 0.1, AmmoCartridgeCapacity: 2}
        children: {Muzzle: {position: [0, 0, 0.4]}}
  Target:
    position: [0, 1.6, 8]
    layer: Character
    components:
      BoxCollider: {Size: [1, 2, 0.5]}
      HitEntity: {Faction: Gang, Health: {Max: 1000}}
)");
        hero = &Get<Player>("Hero");
        hero->stats.stamina.Max = 100;
        // 35 at 10 a shot buys three whole shots with 5 left over. That is below the cartridge
        // capacity of 4, so the count seen in the tests comes from stamina.
        hero->stats.stamina.Set(35);
        blaster = &Get<EnergyAmmoRangedWeapon>("Hero/Blaster");
        blaster->Init();
    }

    Player* hero = nullptr;
    EnergyAmmoRangedWeapon* blaster = nullptr;
};

TEST_F(EnergyFixture, TheHerosShotsAreWhatHisStaminaBuysAndEachTakesItsShare) {
    EXPECT_EQ(blaster->AmmoInCartridgeCount(), 3);
    EXPECT_EQ(blaster->AmmoCount(), 3);
    EXPECT_EQ(blaster->AmmoCountText(), "3") << "no reserve to show";
    blaster->Attack(hero, engine::kForward);
    EXPECT_FLOAT_EQ(hero->Stamina(), 25);
    EXPECT_EQ(blaster->AmmoCountText(), "2");
    hero->stats.stamina.Set(5);
    // Runs past the attack delay of 0.1 s, so Idle can only come from the 5 of stamina, too little
    // for a shot of 10.
    Play(0.2f);
    EXPECT_EQ(blaster->GetRangedAttackState(), RangedAttackState::Idle) << "out of energy, it waits";
    EXPECT_FALSE(blaster->IsRecharging) << "there is nothing to reload";
    blaster->Attack(hero, engine::kForward);
    EXPECT_FLOAT_EQ(hero->Stamina(), 5) << "no shot without the energy for it";
    // The state is asked for with no frame run in between, so it has to follow the stamina
    // directly.
    hero->stats.stamina.Set(40);
    EXPECT_EQ(blaster->GetRangedAttackState(), RangedAttackState::Shoot) << "and fires again as it comes back";
}

TEST_F(EnergyFixture, SomeoneElsesEnergyGunTakesNothingFromTheHerosStamina) {
    auto& theirs = Get<EnergyAmmoRangedWeapon>("Gangster/Blaster");
    theirs.Init();
    // The holder is a plain HitEntity, not the Player, so his cartridge is filled by hand to its
    // capacity of 2.
    theirs.ChangeAmmo(2);
    EXPECT_EQ(theirs.AmmoInCartridgeCount(), 2) << "a positive change fills its cartridge";
    theirs.Attack(&Get<HitEntity>("Gangster"), engine::kBack);
    EXPECT_FLOAT_EQ(hero->Stamina(), 35);
    EXPECT_EQ(theirs.AmmoInCartridgeCount(), 2);
}

TEST_F(EnergyFixture, ThePlayersEnergyReserveIsHisWholeStamina) {
    // The fraction is cut off, not rounded: 42.7 would otherwise give 43.
    hero->stats.stamina.Set(42.7f);
    EXPECT_EQ(Get<EnergyAmmoContainer>("Hero/Reserve").AmmoCount(), 42);
}

TEST_F(EnergyFixture, BurningEyesDrawABeamFromEachEyeThatFadesAfterTheShot) {
    auto& eyes = Get<FireEyes>("Hero/Eyes");
    eyes.Init();
    eyes.Attack(hero, engine::kForward);
    auto& tracer = Get<FireEyesTracer>("Hero/Eyes");
    ASSERT_NE(tracer.CurrentLaser(), nullptr);
    ASSERT_NE(tracer.SecondLaser(), nullptr);
    // Both beams need a start and an end before front and back are read, hence the assertions on
    // pointers and sizes first.
    const auto& first = tracer.CurrentLaser()->Positions;
    const auto& second = tracer.SecondLaser()->Positions;
    ASSERT_GE(first.size(), 2u);
    ASSERT_GE(second.size(), 2u);
    EXPECT_NEAR(first.front().x, 0.04f, 1e-4f) << "from the right eye";
    EXPECT_NEAR(second.front().x, -0.04f, 1e-4f) << "and from the left";
    // The eyes and the target's centre are both at a height of 1.6, so the shot runs level. The
    // box is 0.5 deep around z = 8, which puts its near face at 7.75.
    EXPECT_NEAR(first.back().z, 7.75f, 0.05f) << "to where the shot ended on the target";
    // Outlasts the beam's LifeTime of 0.5 s. The line objects remain and only their points are
    // cleared, so they can still be read.
    Play(0.6f);
    EXPECT_TRUE(tracer.CurrentLaser()->Positions.empty());
    EXPECT_TRUE(tracer.SecondLaser()->Positions.empty()) << "both fade";
}

}  // namespace
}  // namespace game
