/*
 * Checks what follows when the hero dies: where he comes back, what he pays, which kind of death
 * is reported, what the log says and how body armour soaks up hits. The first tests call the rule
 * functions directly; the rest load a scene, strike the hero through OnHit and run game time with
 * Frames or Play up to the wanted moment. The sequence revives him early, under the black screen,
 * then types its message, fades back in and waits, so a second death can fall within the first.
 * Money is set before the blow in each test that checks it.
 */
#include <functional>

#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/combat/BodyArmorManager.h"
#include "game/combat/HitEntity.h"
#include "game/combat/death/PlayerDieManager.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/shop/ShopManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/quests/GameEventManager.h"
#include "support/ExpectedLog.h"
#include "support/Near.h"

namespace game {
namespace {

// The squared ground distances from the origin are 100, 25, 25 and 25, so index 1 wins as the
// first of three equals, its height of 50 ignored. With the last argument true that place rises to
// 2525, and index 2 takes over. An empty list gives -1, so the result has to be checked before it
// is used as an index.
TEST(DeathRulesTest, TheNearestPlaceWinsAndTheFirstOfEquals) {
    const std::vector<engine::Vec3> places{{10, 0, 0}, {0, 50, 5}, {-5, 0, 0}, {5, 0, 0}};
    EXPECT_EQ(NearestPlace(places, engine::kZero, false), 1) << "horizontally the tall one is nearest";
    EXPECT_EQ(NearestPlace(places, engine::kZero, true), 2) << "in 3D the first of the two at 5 m";
    EXPECT_EQ(NearestPlace({}, engine::kZero, false), -1);
    // X and Z differ by 3 and 4, which gives 9 + 16 = 25; the height difference of 12 would have
    // added 144.
    EXPECT_FLOAT_EQ(GetSqrDistanceXZ({1, 9, 2}, {4, -3, 6}), 25);
}

TEST(DeathRulesTest, TheCostTakesAtMostAllTheMoneyAndTheAdNeedsHalfOfIt) {
    struct Case {
        int cost, money, charge;
        bool offer;
    };
    // The charge is the smaller of cost and money, so 240 against a cost of 500 leaves nothing.
    // The ad starts at exactly half the cost: 250 of 500 is enough, 240 is not. A free revival
    // offers no ad, however much money there is.
    const Case cases[] = {{500, 240, 240, false},
                          {500, 250, 250, true},
                          {500, 3000, 500, true},
                          {1000, 0, 0, false},
                          {0, 3000, 0, false}};
    for (const Case& one : cases) {
        EXPECT_EQ(RessurectCharge(one.cost, one.money), one.charge) << one.cost << " from " << one.money;
        EXPECT_EQ(OffersRessurectAd(one.cost, one.money), one.offer) << one.cost << " from " << one.money;
    }
}

// The vehicle flag goes before the damage type: a bullet taken in a car is a CarAccident, the same
// bullet on foot is Shooting. MeleeHit on foot has no kind of its own and gives None.
TEST(DeathRulesTest, TheQuestHubHearsTheKindOfDeath) {
    EXPECT_EQ(DethTypeOf(true, DamageType::Bullet), DethType::CarAccident);
    EXPECT_EQ(DethTypeOf(false, DamageType::Water), DethType::Drowing);
    EXPECT_EQ(DethTypeOf(false, DamageType::Collision), DethType::Falling);
    EXPECT_EQ(DethTypeOf(false, DamageType::Explosion), DethType::Explosion);
    EXPECT_EQ(DethTypeOf(false, DamageType::Bullet), DethType::Shooting);
    EXPECT_EQ(DethTypeOf(false, DamageType::MeleeHit), DethType::None);
}

/// The hero in the street with body armour, two hospitals, a police station and two ports, and the death sequence
/// with a typed message and a black screen.
class DeathFixture : public CombatFixture {
protected:
    // The layout makes a wrong choice visible. The far hospital is listed first, so taking the
    // first entry instead of the nearest fails. From the origin QuayPort is 10 m away on the map
    // but about 41 m with height, while WaterPort is 30 m either way, so the two ways of measuring
    // pick different ports. The pointers are fetched after Start because the objects come from the
    // scene it loads.
    void SetUp() override {
        Start(R"(  Players: {components: {PlayerManager: {DefaultPlayer: /Hero}}}
  Hero:
    position: [0, 0, 0]
    components:
      Player: {Faction: Player, Health: {Max: 100}}
      BodyArmorManager: {BodyArmor: {Name: BodyArmor, Max: 100}}
  NearHospital: {position: [30, 0, 0]}
  FarHospital: {position: [-80, 0, 0]}
  Police: {position: [0, 0, 200]}
  # One on a quay 40 m above him, nearer on the map, and one farther off at the water.
  QuayPort: {position: [10, 40, 0]}
  WaterPort: {position: [0, 0, -30]}
  Gangster: {components: {HitEntity: {Faction: Gang}}}
  Vest: {components: {GameItemBodyArmor: {ID: 401, Type: BodyArmor}}}
  Shop: {components: {ShopManager: {armorGameItem: /Vest}}}
  Pickups: {components: {PickUpManager: {BodyArmorGameItem: /Vest}}}
  Officer: {components: {HitEntity: {Faction: Police}}}
  Robot: {components: {HitEntity: {Faction: Transformer}}}
  # His ragdoll, standing in: a body of its own that takes the blows while he lies.
  Ragdoll: {components: {HitEntity: {Faction: Player, Health: {Max: 100}}}}
  Interactions: {components: {PlayerInteractionsManager: {}}}
  Quests: {components: {GameEventManager: {}}}
  Death:
    components:
      PlayerDieManager:
        Links: {BlackScreen: /Screen/Black, DeadMessageText: /Screen/Message}
        BlackScreenLevel: 1
        FadeSpeed: 0.25
        DeadMessage: "FALLEN"
        TextTypingDelay: 0.1
        WaitingTime: 0.5
        HospitalRessurectPoint: [/FarHospital, /NearHospital]
        PoliceRessurectPoint: [/Police]
        Ports: [/QuayPort, /WaterPort]
  Screen:
    components: {Rect: {}}
    children:
      Black: {components: {Rect: {}, Image: {}}}
      Message: {components: {Rect: {}, Text: {}}}
      Kill:
        components:
          Rect: {}
          Image: {}
          Button: {OnClick: [{Target: /Killer, Component: PlayerKiller, Operation: Kill}]}
  Killer: {components: {PlayerKiller: {KillButton: /Screen/Kill}}}
)");
        hero = &Get<Player>("Hero");
        deaths = PlayerDieManager::Instance();
    }
    // Goes through the ordinary hit path, so the killer's faction and the damage type count as in
    // play. It needs the armour to be empty: armour with anything left swallows a whole hit, even
    // one of 1000.
    void KillBy(const std::string& killer) {
        hero->OnHit(DamageType::Bullet, &Get<HitEntity>(killer), 1000, engine::kZero, engine::kForward);
    }
    // Returns a copy, so a text taken halfway stays as it was while the typing goes on.
    std::string Message() { return Get<engine::Text>("Screen/Message").Content; }

    Player* hero = nullptr;
    PlayerDieManager* deaths = nullptr;
};

TEST_F(DeathFixture, ADeathTypesItsMessageAndRevivesAtTheNearestHospitalFor500) {
    PlayerInfoManager::SetMoney(3000);
    KillBy("Gangster");
    ASSERT_TRUE(hero->IsDead());
    Frames(6);
    EXPECT_FALSE(hero->IsDead()) << "alive again under the black screen";
    EXPECT_THAT(hero->Position(), support::Near({30, 0, 0}));
    // At 0.1 s a letter the six letters need about 0.6 s, so 0.35 s lands in the middle of the
    // word, and the further 0.5 s below is enough to finish it.
    Play(0.35f);
    const std::string typing = Message();
    EXPECT_THAT(typing.size(), testing::AllOf(testing::Gt(0u), testing::Lt(6u))) << "a letter a tenth of a second";
    EXPECT_EQ(std::string("FALLEN").substr(0, typing.size()), typing);
    Play(0.5f);
    EXPECT_EQ(Message(), "FALLEN");
    Play(2);
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(PlayerInfoManager::Money(), 2500);
    EXPECT_FALSE(deaths->Processing());
}

// The log tells what knocked him out: a death nobody saw coming, as a fresh player met twice, can be traced.
TEST_F(DeathFixture, TheLogTellsTheBlowThatKnockedTheHeroOutAndWhoDealtIt) {
    HitEntity& gangster = Get<HitEntity>("Gangster");
    HitEntity& robot = Get<HitEntity>("Robot");
    HitEntity& ragdoll = Get<HitEntity>("Ragdoll");
    const std::string byGangster = " by " + gangster.Owner().Path();
    // The blows dealt to the hero before the final KillBy add up to 33 against a health of 100, so
    // he stays on his feet and DeathCause is asked about recorded hits, not a real death.
    hero->OnHit(DamageType::Collision, nullptr, 20, engine::kZero, engine::kForward);
    EXPECT_EQ(DeathCause(*hero, nullptr), "Collision of 20 by nothing");
    EXPECT_EQ(DeathCause(*hero, &ragdoll), "Collision of 20 by nothing") << "a ragdoll never struck";

    // Knocked down by a robot earlier, he got up; a gangster shoots him dead on his feet and he falls into the same
    // ragdoll, which still holds the robot's blow.
    ragdoll.OnHit(DamageType::MeleeHit, &robot, 30, engine::kZero, engine::kForward);
    hero->OnHit(DamageType::Bullet, &gangster, 4, engine::kZero, engine::kForward);
    EXPECT_EQ(DeathCause(*hero, &ragdoll), "Bullet of 4" + byGangster) << "the robot's old blow on the ragdoll";
    // Felled lying by the robot once, revived, and shot dead on his feet the next time.
    ragdoll.OnHit(DamageType::MeleeHit, &robot, 1000, engine::kZero, engine::kForward);
    ASSERT_TRUE(ragdoll.IsDead());
    hero->OnHit(DamageType::Bullet, &gangster, 4, engine::kZero, engine::kForward);
    EXPECT_EQ(DeathCause(*hero, &ragdoll), "Bullet of 4" + byGangster) << "the robot's blow of an earlier death";

    // Lying, the ragdoll's death fells him with its last hitter: its blow is told, not the one it passes him.
    ragdoll.Resurrect(false);
    // The blow above had already killed the ragdoll, so it is resurrected first; otherwise the
    // check for its death would hold without this hit. 135 exceeds its full health of 100.
    ragdoll.OnHit(DamageType::Explosion, &gangster, 135, engine::kZero, engine::kForward);
    ASSERT_TRUE(ragdoll.IsDead());
    // Sets by hand what the ragdoll's death would pass on to the hero: its last hitter, with
    // Instant as the damage type. The expected text names Explosion, so it has to come from the
    // ragdoll's own record.
    hero->LastHitOwner = &gangster;
    hero->LastDamageType = DamageType::Instant;
    EXPECT_EQ(DeathCause(*hero, &ragdoll), "Explosion of 135" + byGangster + ", lying");
    hero->OnHit(DamageType::MeleeHit, hero, 5, engine::kZero, engine::kForward);
    EXPECT_EQ(DeathCause(*hero, nullptr), "MeleeHit of 5 by himself");

    // Created before the kill so that it is there when the line is written. The text stops short
    // of the damage figure, and the count of 1 also rules out a repeated report.
    const support::ExpectedLog told("The hero is knocked out: Bullet of ", engine::LogLevel::Info);
    KillBy("Gangster");
    EXPECT_EQ(told.Count(), 1);
}

TEST_F(DeathFixture, WithNoHospitalToGoToTheHeroComesBackWhereHeFellAndTheSequenceGoesOn) {
    // An empty list stands for a scene with no hospital assigned. The hero is moved off the origin
    // so that staying where he fell differs from being put back at his start.
    deaths->HospitalRessurectPoint.clear();
    hero->SetPosition({5, 0, 7});
    const support::ExpectedLog missing("Variable RessurectTransform is not assigned.");
    KillBy("Gangster");
    Frames(6);
    EXPECT_FALSE(hero->IsDead()) << "alive again";
    EXPECT_THAT(hero->Position(), support::Near({5, 0, 7})) << "where he fell";
    EXPECT_EQ(missing.Count(), 1);
    Play(3.5f);
    EXPECT_FALSE(deaths->Processing()) << "the sequence ran to its end";
}

TEST_F(DeathFixture, ADeathAtTheWheelIsReportedAsACarAccidentAndTheNextOnFootIsNot) {
    // Keeps the reported kinds in order of arrival, so a missing, doubled or swapped report fails
    // the comparison at the end.
    struct Hub : IEvent {
        std::vector<DethType> kinds;
        void PlayerDeadEvent(DethType type) override { kinds.push_back(type); }
    } hub;
    GameEventManager::Find()->AddAchievement(hub);
    auto& interactions = Get<PlayerInteractionsManager>("Interactions");
    interactions.inVehicle = true;
    KillBy("Gangster");
    // The flag stays set through the whole sequence, and five seconds let it finish, report
    // included, before the hero gets out and is shot again.
    Play(5);
    interactions.inVehicle = false;
    KillBy("Gangster");
    Play(5);
    EXPECT_THAT(hub.kinds, testing::ElementsAre(DethType::CarAccident, DethType::Shooting));
}

TEST_F(DeathFixture, DrownedTheHeroComesBackAtTheNearestPortCountingHeightFor500) {
    PlayerInfoManager::SetMoney(3000);
    // Water with no hitter sends him to the ports, not to the hospital, which is just as near at
    // 30 m.
    hero->OnHit(DamageType::Water, nullptr, 1000, engine::kZero, engine::kForward);
    ASSERT_TRUE(hero->IsDead());
    Play(3);
    EXPECT_FALSE(hero->IsDead());
    EXPECT_THAT(hero->Position(), support::Near({0, 0, -30})) << "not the quay 40 m above, nearer on the map";
    EXPECT_EQ(PlayerInfoManager::Money(), 2500);
}

// The killer's faction decides here: the station is 200 m away and the near hospital only 30 m,
// yet he goes to the station and pays 1000 instead of 500.
TEST_F(DeathFixture, KilledByThePoliceTheHeroPays1000AtThePoliceStation) {
    PlayerInfoManager::SetMoney(3000);
    KillBy("Officer");
    Play(3);
    EXPECT_THAT(hero->Position(), support::Near({0, 0, 200}));
    EXPECT_EQ(PlayerInfoManager::Money(), 2000);
}

TEST_F(DeathFixture, ADeathDuringTheSequenceIsRunWhenItEndsAndChoosesItsOwnHospital) {
    // Typing, fading back in and waiting before the report: each a moment where the revived hero may fall again.
    struct Moment {
        const char* name;
        std::function<bool()> reached;
    };
    const engine::Image& black = Get<engine::Image>("Screen/Black");
    // The conditions capture by reference and read the live screen and manager on each call.
    // Processing turns false once the fade back begins, so the alpha of the black image tells the
    // last two moments apart.
    const std::vector<Moment> moments = {
        {"while the message types", [&] { return !Message().empty() && Message() != "FALLEN"; }},
        {"while the black fades out", [&] { return !deaths->Processing() && black.Colour.a > 0; }},
        {"while it waits to report", [&] { return !deaths->Processing() && black.Colour.a <= 0; }},
    };
    for (const Moment& moment : moments) {
        PlayerInfoManager::SetMoney(3000);
        // From x = 20 the near hospital is 10 m away and the far one 100 m. The second death, at x
        // = -70, reverses this, so a place kept from the first death would show.
        hero->SetPosition({20, 0, 0});
        KillBy("Gangster");
        // The limit of 600 frames turns a moment that never comes into a failed assertion instead
        // of an endless loop.
        int frames = 0;
        while (!moment.reached() && frames++ < 600) Frames(1);
        ASSERT_TRUE(moment.reached()) << moment.name;
        ASSERT_FALSE(hero->IsDead()) << moment.name;
        hero->SetPosition({-70, 0, 0});
        KillBy("Gangster");
        // Also proves that the first sequence was still running, since the last condition would
        // hold just as well after its end.
        EXPECT_TRUE(deaths->DeathQueued()) << moment.name;
        Play(10);
        EXPECT_FALSE(hero->IsDead()) << moment.name << ": not left dead for good";
        EXPECT_THAT(hero->Position(), support::Near({-80, 0, 0})) << moment.name << ": its own hospital";
        // Two deaths at 500 each: 3000 - 1000 = 2000. The rounds share one scene, so the checks
        // below also make sure that the next one starts with nothing pending.
        EXPECT_EQ(PlayerInfoManager::Money(), 2000) << moment.name << ": each death paid";
        EXPECT_FLOAT_EQ(black.Colour.a, 0) << moment.name << ": the screen clear again";
        EXPECT_FALSE(deaths->Processing()) << moment.name;
        EXPECT_FALSE(deaths->DeathQueued()) << moment.name;
    }
}

// The development tool's button: on screen only in a development build, and a press of it kills as its key does.
TEST_F(DeathFixture, TheKillButtonShowsOnlyInADevelopmentBuildAndAPressKills) {
    engine::Object& button = *Find("Screen").Find("Kill");
    EXPECT_EQ(button.ActiveSelf(), PlayerKiller::kShowsButton);
    // Switched on by hand so that the press can be tested in either kind of build.
    button.SetActive(true);
    button.Get<engine::Button>()->Click();
    // Either answer will do, because the sequence revives him within a few frames while it is
    // still processing.
    EXPECT_TRUE(hero->IsDead() || deaths->Processing()) << "the press kills him";
}

TEST_F(DeathFixture, ArmourTakesWholeHitsBeforeHealth) {
    auto& armour = Get<BodyArmorManager>("Hero");
    // 30 of armour meets a hit of 50: the armour drops to 0, the other 20 vanish and health stays
    // at 100. Only the next hit, with no armour left, reaches health: 100 - 20 = 80.
    armour.BodyArmor.Set(30);
    hero->OnHit(DamageType::Bullet, &Get<HitEntity>("Gangster"), 50, engine::kZero, engine::kForward);
    EXPECT_FLOAT_EQ(armour.BodyArmor.Current, 0) << "a hit larger than what is left empties it";
    EXPECT_FLOAT_EQ(hero->Health.Current, 100) << "and the rest is lost";
    hero->OnHit(DamageType::Bullet, &Get<HitEntity>("Gangster"), 20, engine::kZero, engine::kForward);
    EXPECT_FLOAT_EQ(hero->Health.Current, 80);
}

TEST_F(DeathFixture, AnEmptiedArmourRefillsFromAnOwnedVestAtOnce) {
    auto& armour = Get<BodyArmorManager>("Hero");
    // 401 is the ID of the scene's Vest. Two are owned, so the refill can be seen to use up
    // exactly one.
    ShopManager::SetBIValue(401, 2, false);
    armour.BodyArmor.Set(30);
    hero->OnHit(DamageType::Bullet, &Get<HitEntity>("Gangster"), 50, engine::kZero, engine::kForward);
    EXPECT_FLOAT_EQ(armour.BodyArmor.Current, armour.BodyArmor.Max);
    EXPECT_EQ(ShopManager::GetBIValue(401, false), 1);
    EXPECT_FLOAT_EQ(hero->Health.Current, 100);
}

TEST_F(DeathFixture, AVestWornFromTheHudAfterTheArmourRanOutBringsTheBarBack) {
    auto& armour = Get<BodyArmorManager>("Hero");
    armour.EnableSlider(true);
    armour.BodyArmor.Set(30);
    hero->OnHit(DamageType::Bullet, &Get<HitEntity>("Gangster"), 50, engine::kZero, engine::kForward);
    ASSERT_FALSE(armour.SliderShown()) << "run out with none owned, the bar goes";
    // A vest given afterwards, put on with the HUD's armour button.
    ShopManager::SetBIValue(401, 1, false);
    armour.ResurrectBodyArmor();
    EXPECT_FLOAT_EQ(armour.BodyArmor.Current, armour.BodyArmor.Max);
    EXPECT_EQ(ShopManager::GetBIValue(401, false), 0);
    EXPECT_TRUE(armour.SliderShown()) << "the armour worn out of sight";
}

}  // namespace
}  // namespace game
