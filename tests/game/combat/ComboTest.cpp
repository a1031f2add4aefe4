/*
 * Follows a kill from the hit to the combo counts, the meter on screen and the buffs that the
 * counts start. The fixture's Kill strikes in the name of whoever PlayerManager holds as the
 * player, so swapping that pointer changes who is credited and which body the buffs act on. Game
 * time matters throughout: the combo window is 9 s and the pistol's buff lasts 4 s, so the pauses
 * played between kills decide whether a count goes on or starts again. The first two tests check
 * the bare arithmetic without a scene.
 */
#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "engine/ui/Text.h"
#include "game/combat/EntityManager.h"
#include "game/combat/HitEntity.h"
#include "game/combat/combos/Buffs.h"
#include "game/combat/combos/ComboManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/displays/CharacterStatDisplay.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {
namespace {

// The three results fit 90 times the second argument over the first, with the first taken as at
// least one: 90 * 1 / 10 = 9, 90 * 2 / 3 = 60 and 90 * 1 / 1 = 90.
TEST(ComboRulesTest, TheWindowShrinksWithMorePeopleAround) {
    EXPECT_FLOAT_EQ(ComboWindow(10, 1), 9);
    EXPECT_FLOAT_EQ(ComboWindow(3, 2), 60);
    EXPECT_FLOAT_EQ(ComboWindow(0, 1), 90) << "never divided by less than one";
}

TEST(ComboRulesTest, ABuffEndsAfterItsDurationOrAfterTheSumWhenStackable) {
    // Not stackable, so the buff runs anew from now: 1 + 5 = 6, and the earlier end at 5 is
    // forgotten. The stackable one below adds to that end instead: 5 + 5 = 10.
    EXPECT_DOUBLE_EQ(BuffStopTime(1, 5.0, 5, false), 6);
    EXPECT_DOUBLE_EQ(BuffStopTime(1, 5.0, 5, true), 10) << "two starts a second apart end ten seconds after the first";
    // With no earlier end to add to, a stackable buff also counts from now: 3 + 5.
    EXPECT_DOUBLE_EQ(BuffStopTime(3, std::nullopt, 5, true), 8);
    EXPECT_FLOAT_EQ(ComboShare(0.05f, 4, 0.5f), 0.2f);
    // 12 * 0.05 would be 0.6, so the cap of 0.5 applies; the four kills above give 0.2 and stay
    // under it.
    EXPECT_FLOAT_EQ(ComboShare(0.05f, 12, 0.5f), 0.5f);
}

/// The hero with a pistol and a rifle, a swapped body with a rifle of its own, a combo manager whose window is 9 s,
/// a buff of +10 % pistol damage at three pistol kills, and five gangsters to kill.
class ComboFixture : public CombatFixture {
protected:
    void SetUp() override {
        std::string victims;
        // The names Victim0 to Victim4 are what Kill builds its path from, and the 10 points each
        // is worth are what the experience tests add up.
        for (int i = 0; i < 5; ++i)
            victims += "  Victim" + std::to_string(i) +
                       ": {components: {HitEntity: {Faction: Gang, ExperienceForAKill: 10}}}\n";
        // PistolCombo carries both the buff and the controller that starts it, so its list of
        // effects points back at itself. It is linked to the hero's pistol, whose base damage of
        // 40 is the figure the buff tests work from. In the hero's weapon list the pistol is index
        // 0 and the rifle index 1.
        Start(R"(  Players: {components: {PlayerManager: {DefaultPlayer: /Hero}}}
  Hero:
    components:
      Player: {Faction: Player}
      WeaponController: {Weapons: [/Hero/Pistol, /Hero/Rifle]}
    children:
      Pistol:
        components: {RangedWeapon: {WeaponNameInList: Pistol, Damage: 40, AmmoCartridgeCapacity: 5}}
        children: {Muzzle: {}}
      Rifle:
        components: {RangedWeapon: {WeaponNameInList: AssaultRifle, AmmoCartridgeCapacity: 5}}
        children: {Muzzle: {}}
  Robot:
    components:
      Player: {Faction: Player}
      WeaponController: {Weapons: [/Robot/Rifle]}
    children:
      Rifle:
        components: {RangedWeapon: {WeaponNameInList: AssaultRifle, AmmoCartridgeCapacity: 5}}
        children: {Muzzle: {}}
  Interactions: {components: {PlayerInteractionsManager: {}}}
  Wreck: {components: {VehicleStatus: {Faction: Gang, Health: {Max: 100}}}}
  Combos:
    components:
      ComboManager: {AutoCalculateMaxTime: false, MaxTimeBetweenKills: 9, ComboPanel: /Combos/Panel,
                     ComboMeterText: /Combos/Panel/Text, ComboMeterSlider: /Combos/Panel/Bar}
    children:
      Panel:
        components: {Rect: {}}
        children:
          Text: {components: {Rect: {}, Text: {}}}
          Bar: {components: {Rect: {}, Slider: {}}}
  PistolCombo:
    components:
      DamageBurstCombo: {MaxStacks: 3, EffectDuration: 4}
      SpecialWeaponComboController:
        LinkedWeapon: /Hero/Pistol
        comboEffectTriggers: [{ComboTriggerMultiplier: 3, ComboEffects: [/PistolCombo]}]
)" + victims);
        hero = &Get<Player>("Hero");
        auto& weapons = Get<WeaponController>("Hero");
        // Puts the pistol in his hand, so kills count for it until a test calls InitWeapon(1).
        weapons.InitWeapon(0);
        combos = ComboManager::Instance();
    }
    // The killer is looked up at the moment of the kill, so a test that puts the robot in play
    // gets the robot's kills. A victim already dead has to be resurrected before it can be killed
    // again.
    void Kill(int victim) {
        Get<HitEntity>("Victim" + std::to_string(victim))
            .OnHit(DamageType::Bullet, PlayerManager::Instance()->Player.Get(), 1000, engine::kZero, engine::kForward);
    }
    std::string Meter() { return Get<engine::Text>("Combos/Panel/Text").Content; }

    Player* hero = nullptr;
    ComboManager* combos = nullptr;
};

TEST_F(ComboFixture, QuickKillsBuildTheOverallAndTheWeaponCombo) {
    std::vector<int> overall, weapon;
    combos->OverallComboEvent.Add(hero, [&](const ComboInfo& info) { overall.push_back(info.ComboMultiplier); });
    combos->WeaponComboEvent.Add(hero, [&](const ComboInfo& info) { weapon.push_back(info.ComboMultiplier); });
    Kill(0);
    Play(2);
    Kill(1);
    Play(2);
    // Changing the weapon breaks only the weapon's count. The overall one goes on to 3, as this
    // kill comes 2 s after the last and the window is 9 s.
    Get<WeaponController>("Hero").InitWeapon(1);
    Kill(2);
    EXPECT_THAT(overall, testing::ElementsAre(1, 2, 3));
    EXPECT_THAT(weapon, testing::ElementsAre(1, 2, 1)) << "a new weapon starts its own combo";
    EXPECT_EQ(combos->WeaponComboInfo().WeaponNameInList, WeaponNameList::AssaultRifle);
    // One second more than the window, with no kill in it, which sets the count to 0; the next
    // kill starts at 1 again.
    Play(10);
    EXPECT_EQ(combos->OverallComboInfo().ComboMultiplier, 0) << "the window ran out";
    Kill(3);
    EXPECT_EQ(overall.back(), 1);
}

TEST_F(ComboFixture, DrivingKillsCountOnlyOverallAndWrecksNotAtAll) {
    std::vector<int> overall, weapon;
    combos->OverallComboEvent.Add(hero, [&](const ComboInfo& info) { overall.push_back(info.ComboMultiplier); });
    combos->WeaponComboEvent.Add(hero, [&](const ComboInfo& info) { weapon.push_back(info.ComboMultiplier); });
    Kill(0);
    // The flag is set by hand in place of a real drive: the manager then sends the kill to the
    // overall count alone.
    Get<PlayerInteractionsManager>("Interactions").inVehicle = true;
    Kill(1);
    // The wreck has 100 health, so 1000 surely destroys it in the hero's name. Neither list may
    // grow from it.
    Get<HitEntity>("Wreck").OnHit(DamageType::Bullet, hero, 1000, engine::kZero, engine::kForward);
    EXPECT_THAT(overall, testing::ElementsAre(1, 2)) << "the wreck counts nothing";
    EXPECT_THAT(weapon, testing::ElementsAre(1)) << "no weapon combo from the driver's seat";
}

TEST_F(ComboFixture, KillsAreCreditedToTheWeaponOfTheBodyInPlay) {
    // The robot's rifle is drawn while the hero still holds his pistol, so the two bodies would
    // give different answers and the test can tell which was asked.
    Get<WeaponController>("Robot").InitWeapon(0);
    PlayerManager::Instance()->Player = &Get<Player>("Robot");
    Kill(0);
    EXPECT_EQ(combos->OverallComboInfo().WeaponNameInList, WeaponNameList::AssaultRifle)
        << "not the pistol the first body holds";
}

TEST_F(ComboFixture, ThreePistolKillsShowTheMeterAndABuffThatEndsCleanly) {
    auto& pistol = Get<RangedWeapon>("Hero/Pistol");
    auto& burst = Get<DamageBurstCombo>("PistolCombo");
    for (int victim = 0; victim < 2; ++victim) {
        Kill(victim);
        Play(0.5f);
    }
    // Two kills are one short of the multiplier of 3 that starts the buff.
    EXPECT_FALSE(burst.IsActive());
    Kill(2);
    EXPECT_TRUE(burst.IsActive());
    // One stack: 40 + 10 % = 44.
    EXPECT_FLOAT_EQ(pistol.Damage, 44);
    EXPECT_EQ(Meter(), "X3 COMBO with Pistol");
    Play(0.5f);
    Kill(3);
    // The second stack is also reckoned from the base damage: 40 + 20 % = 48, where 10 % on top of
    // 44 would give 48.4.
    EXPECT_FLOAT_EQ(pistol.Damage, 48);
    // 3.8 s after the fourth kill but 4.3 s after the third, so the buff still runs only if the
    // fourth kill restarted its 4 s. The next 0.4 s bring it to 4.2 s and past the end.
    Play(3.8f);
    EXPECT_TRUE(burst.IsActive()) << "the fourth kill started it over";
    Play(0.4f);
    EXPECT_FALSE(burst.IsActive());
    EXPECT_FLOAT_EQ(pistol.Damage, 40) << "the base damage is back";
}

TEST_F(ComboFixture, GettingOnOrOffAnyVehicleEndsTheBuffsInTheBodyInPlay) {
    auto& burst = Get<DamageBurstCombo>("PistolCombo");
    auto& pistol = Get<RangedWeapon>("Hero/Pistol");
    // Victims are raised before they are killed, so the same three can serve for both rounds.
    const auto threeKills = [&](int first) {
        for (int victim = first; victim < first + 3; ++victim) {
            Get<HitEntity>("Victim" + std::to_string(victim)).Resurrect(true);
            Kill(victim);
        }
        Frames(1);
    };
    // The hero's own get-on of whatever vehicle it is, a motorbike as much as a car.
    threeKills(0);
    ASSERT_TRUE(burst.IsActive());
    // The event is raised by hand, with no vehicle in the scene for him to mount.
    hero->PlayerGetInOutVehicleEvent.Raise(true);
    EXPECT_FALSE(burst.IsActive()) << "on a vehicle the buffs run on";
    EXPECT_FLOAT_EQ(pistol.Damage, 40);

    // The robot's body taken over while they run: its get-off ends them, the hero's body no longer counts.
    Play(10);
    threeKills(0);
    ASSERT_TRUE(burst.IsActive());
    PlayerManager::Instance()->Player = &Get<Player>("Robot");
    // A frame passes between the swap and the events, so they come when the robot is settled as
    // the body in play.
    Frames(1);
    hero->PlayerGetInOutVehicleEvent.Raise(false);
    EXPECT_TRUE(burst.IsActive()) << "a body out of play ended them";
    Get<Player>("Robot").PlayerGetInOutVehicleEvent.Raise(false);
    EXPECT_FALSE(burst.IsActive());
}

TEST_F(ComboFixture, AHealingComboRaisesHisHealthAndHisHealthBarShowsIt) {
    engine::Object& bar = World().Create("HealthBar");
    auto& display = bar.Add<CharacterStatDisplay>();
    // Linked by hand, as the bar is made after the scene was loaded. Setting his health to 40 then
    // shows that the link works and leaves him room to heal.
    hero->Health.StatDisplay = &display;
    hero->Health.Set(40);
    ASSERT_FLOAT_EQ(display.current, 40);
    auto& heal = Find("PistolCombo").Add<HPRegenCombo>();
    heal.PerKillHPRegen = 0.1f;
    heal.MaxAdditionalHPRegen = 0.5f;
    ComboInfo info;
    // Three kills at 0.1 each make 0.3, under the cap of 0.5, so the cap plays no part here.
    info.ComboMultiplier = 3;
    heal.StartEffect(info);
    EXPECT_GT(hero->Health.Current, 40) << "the combo heals him";
    EXPECT_FLOAT_EQ(display.current, hero->Health.Current) << "the bar shows the health he had before";
}

TEST_F(ComboFixture, ThreeKillsInOneFrameEndOnTheMeterAsThree) {
    // No frame passes between the kills, so the second and third fall within the meter's cooldown.
    // Their text must be kept and shown later, not lost.
    for (int victim = 0; victim < 3; ++victim) Kill(victim);
    Frames(1);
    EXPECT_EQ(Meter(), "X3 COMBO with Pistol") << "the last count shows once the cooldown has passed";
    Frames(5);
    EXPECT_EQ(Meter(), "X3 COMBO with Pistol");
    Kill(3);
    // Read without a frame in between: with the cooldown over, the kill itself must write the
    // text.
    EXPECT_EQ(Meter(), "X4 COMBO with Pistol") << "a later kill shows at once";
}

/// Reports a kill to the registry as its object is destroyed, after the components before it have gone.
class KillAsItGoes : public engine::Component {
public:
    HitEntity* victim = nullptr;

protected:
    // Raises the event directly and does not kill the victim, so the report comes at exactly this
    // point of the teardown.
    void OnDestroy() override { EntityManager::Instance().PlayerKillEvent.Raise(victim); }
};

// The registry outlives every scene. A kill it reports while the manager's object is being taken down, the manager
// already gone but not yet freed, must reach nothing of it; and with the manager gone the registry still pays.
TEST_F(ComboFixture, AManagerGoneWithItsSceneHearsNoMoreKillsAndTheRegistryStillPays) {
    std::vector<int> overall;
    combos->OverallComboEvent.Add(hero, [&](const ComboInfo& info) { overall.push_back(info.ComboMultiplier); });
    Kill(0);
    ASSERT_THAT(overall, testing::ElementsAre(1));
    Find("Combos").Add<KillAsItGoes>().victim = &Get<HitEntity>("Victim1");
    Find("Combos").Destroy();
    // The frame completes the destruction. From here on `combos` points to a manager that is gone
    // and must not be used; the test asks Instance() instead.
    Frames(1);
    ASSERT_EQ(ComboManager::Instance(), nullptr);
    EXPECT_THAT(overall, testing::ElementsAre(1)) << "the kill in its own teardown reached the manager";

    // Taken after the teardown, so whatever the report of Victim1 paid does not enter the sum.
    const int before = PlayerInfoManager::Experience();
    Kill(2);
    Frames(1);
    EXPECT_EQ(PlayerInfoManager::Experience(), before + 10) << "the registry still pays the kill";
}

TEST_F(ComboFixture, KillExperienceIsPaidAndSurvivesARestart) {
    const int before = PlayerInfoManager::Experience();
    Kill(0);
    Kill(1);
    EXPECT_EQ(PlayerInfoManager::Experience(), before + 20);
    // Leaves `hero` and `combos` dangling, so only the static counter is read afterwards. The
    // points come back through the store that both applications share.
    Restart();
    EXPECT_EQ(PlayerInfoManager::Experience(), before + 20);
}

// The invulnerability is a count of holds, and a buff may only release its own. Here one outside
// hold and two stacks make three; stopping the buff gives back two, and the outside one must last
// until the test itself releases it.
TEST_F(ComboFixture, FallImmunityGivesBackOnlyTheHoldsItTook) {
    auto& immunity = hero->Owner().Add<ImuneToFallCombo>();
    immunity.MaxStacks = 2;
    hero->SetRDCollInvul(true);  // held by something else, a landing say
    immunity.StartEffect(ComboInfo{});
    immunity.StartEffect(ComboInfo{});
    EXPECT_EQ(immunity.HeldCollision(), 2);
    immunity.StopEffect();
    EXPECT_TRUE(hero->RDCollInvul()) << "the other hold stays";
    // Two more stops on a buff that holds nothing. Were either to release a hold, the outside one
    // would be lost and the next check would fail.
    immunity.StopEffect();
    immunity.StopEffect();
    EXPECT_TRUE(hero->RDCollInvul()) << "stopping an inactive buff releases nothing";
    EXPECT_FALSE(hero->RDExpInvul());
    hero->SetRDCollInvul(false);
    // False only if no stack's hold was left behind.
    EXPECT_FALSE(hero->RDCollInvul());
}

TEST_F(ComboFixture, ABuffEndsOnTheBodyItChangedAndFollowsABodyTakenOverAtItsNextStack) {
    Player& robot = Get<Player>("Robot");
    auto& defence = Find("PistolCombo").Add<DefenceBurstCombo>();
    defence.MaxStacks = 3;
    defence.DefencePerStack.SetValue(DamageType::Bullet, 0.2f);
    auto& immunity = Find("PistolCombo").Add<ImuneToFallCombo>();
    immunity.MaxStacks = 3;
    // Both bodies' own values are noted before any buff, since the checks compare against them and
    // not against fixed numbers.
    const float own = hero->Defence.GetValue(DamageType::Bullet);
    const float robots = robot.Defence.GetValue(DamageType::Bullet);
    const auto start = [&] {
        defence.StartEffect(ComboInfo{});
        immunity.StartEffect(ComboInfo{});
    };

    // Begun on the hero, ended while the robot's body is in play: the hero gets his own back, the robot is untouched.
    start();
    ASSERT_GT(hero->Defence.GetValue(DamageType::Bullet), own);
    ASSERT_TRUE(hero->RDCollInvul());
    // Swapped while the buffs run. They have to remember the body they changed: asking for the
    // current player at the stop would take defence from the robot and leave the hero with his
    // bonus.
    PlayerManager::Instance()->Player = &robot;
    defence.StopEffect();
    immunity.StopEffect();
    EXPECT_FLOAT_EQ(hero->Defence.GetValue(DamageType::Bullet), own) << "the hero kept the buff's defence";
    EXPECT_FLOAT_EQ(robot.Defence.GetValue(DamageType::Bullet), robots) << "the robot was given the hero's defence";
    EXPECT_FALSE(hero->RDCollInvul()) << "the hero kept the fall immunity";
    EXPECT_FALSE(robot.RDCollInvul());

    // A stack landing after the robot was taken over moves the buff to it: the hero is himself again at once.
    PlayerManager::Instance()->Player = hero;
    start();
    PlayerManager::Instance()->Player = &robot;
    // The second stack finds another body in play, so it first undoes what the hero was given. His
    // values are checked before any StopEffect, as he must not have to wait for the buff's end.
    start();
    EXPECT_FLOAT_EQ(hero->Defence.GetValue(DamageType::Bullet), own);
    EXPECT_FALSE(hero->RDCollInvul());
    EXPECT_GT(robot.Defence.GetValue(DamageType::Bullet), robots);
    EXPECT_TRUE(robot.RDCollInvul());
    // Ends on the robot this time, which must be left with exactly what it had before.
    defence.StopEffect();
    immunity.StopEffect();
    EXPECT_FLOAT_EQ(robot.Defence.GetValue(DamageType::Bullet), robots);
    EXPECT_FALSE(robot.RDCollInvul());
}

}  // namespace
}  // namespace game
