/*
 * Follows a hit through defence, armour and health to death, credit and experience, and then
 * checks the registry of living things. The Defence tests work on plain values; DamageFixture adds
 * a hero, a stranger and a friend; the registry tests each build a game of their own.
 * Initialization begins a body's life: it registers the body, restores it and forgets the life
 * before, so it comes before the hits, and again wherever a body is reused. EntityManager and
 * PlayerInfoManager are reached globally, so experience is compared as a difference from a value
 * read first.
 */
#include <memory>

#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/BodyArmorManager.h"
#include "game/combat/Defence.h"
#include "game/combat/EntityManager.h"
#include "game/combat/HitEntity.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/stats/StatsManager.h"
#include "game/economy/stats/UpgradeList.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/player/HeroObject.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/VehicleStatus.h"
#include "support/TempFolder.h"

namespace game {
namespace {

using engine::kZero;

TEST(DefenceTest, TheRemovedFractionNeverPassesTheWholeHitNorGrowsTheDamage) {
    struct Case {
        float defence, reduction, dealt;
    };
    // The share removed is defence less reduction, held between 0 and 1. For 0.25 and 0.6 that is
    // -0.35, taken as 0, so all 100 is dealt; for 1.6 and 0.3 it is 1.3, taken as 1, so nothing
    // is.
    const Case cases[] = {
        {0.25f, 0, 75},       // a quarter of 100 removed
        {0.25f, 0.25f, 100},  // ignorance equal to the defence: full damage
        {0.25f, 0.6f, 100},   // ignorance beyond it never adds damage
        {1, 0, 0},            // a full defence stops the hit
        {1.6f, 0, 0},         // defences added past 1 must not heal
        {1.6f, 0.3f, 0},
    };
    for (const Case& one : cases) {
        EXPECT_FLOAT_EQ(DamageAfterDefence(100, one.defence, one.reduction), one.dealt)
            << "defence " << one.defence << " less " << one.reduction;
    }
}

TEST(DefenceTest, ReadsTheLastEntryWritesTheFirstAndAddThenSubRestores) {
    Defence designer;
    // Two entries of one type, as a list filled in by hand may hold. Reading gives the last, 0.3,
    // while writing changes the first, so the 0.5 set below does not show in GetValue.
    designer.defencePrimitives = {{DamageType::Bullet, 0.1f}, {DamageType::Bullet, 0.3f}};
    EXPECT_FLOAT_EQ(designer.GetValue(DamageType::Bullet), 0.3f);
    designer.SetValue(DamageType::Bullet, 0.5f);
    EXPECT_FLOAT_EQ(designer.defencePrimitives[0].DefenceMultiplier, 0.5f);
    EXPECT_FLOAT_EQ(designer.GetValue(DamageType::Bullet), 0.3f);
    // A type with no entry reads as 0.
    EXPECT_FLOAT_EQ(designer.GetValue(DamageType::Water), 0);

    Defence body;
    body.SetValue(DamageType::Explosion, 0.4f);
    Defence part;
    part.MaxLimit = 0.5f;
    part.SetValue(DamageType::Explosion, 0.3f);
    part.SetValue(DamageType::Energy, 0.2f);
    // Adding sums the limits as well as the values: 1 + 0.5 = 1.5 for the limit and 0.4 + 0.3 =
    // 0.7 for explosions. Sub has to undo both, or fitting and removing a part again and again
    // would shift the body's limits.
    body.Add(part);
    EXPECT_FLOAT_EQ(body.MaxLimit, 1.5f);
    EXPECT_FLOAT_EQ(body.GetValue(DamageType::Explosion), 0.7f);
    body.Sub(part);
    EXPECT_FLOAT_EQ(body.MaxLimit, 1);
    EXPECT_FLOAT_EQ(body.MinLimit, 0);
    EXPECT_NEAR(body.GetValue(DamageType::Explosion), 0.4f, 1e-6f);
    // The body had no entry for energy before the part came. It now has one that reads 0.
    EXPECT_NEAR(body.GetValue(DamageType::Energy), 0, 1e-6f);

    Defence shop;
    shop.SetValue(DamageType::Bullet, 0.25f);
    shop.SetValue(DamageType::Explosion, 0.5f);
    // One line for each entry in the order they were set, the fraction shown as a percentage with
    // one decimal, and a line break after the last one too.
    EXPECT_EQ(shop.GetDefensesAsText(), "Bullet 25.0%\nExplosion 50.0%\n");
    EXPECT_FLOAT_EQ((shop * 4).GetValue(DamageType::Bullet), 1) << "scaled within the limits";
}

TEST(DefenceTest, HasDefensesWhileItHoldsAnyEntryEvenOneThatRemovesNothing) {
    const Defence none;
    Defence shop;
    shop.SetValue(DamageType::Bullet, 0.3f);
    Defence zero;
    zero.SetValue(DamageType::Energy, 0);
    Defence designer;
    designer.defencePrimitives = {{DamageType::Water, 0.2f}};
    Defence fitted;
    fitted.Add(shop);
    Defence fittedNothing;
    fittedNothing.Add(none);
    // Limits are not entries, so changing one does not make this a defence.
    fittedNothing.MaxLimit = 3;
    // Taking the part off brings its value to 0 but leaves the entry, so HasDefenses stays true.
    // It tells whether entries exist, not whether they stop anything.
    const Defence removed = fitted - shop;
    struct Case {
        const char* name;
        // A reference, so the defences above have to outlive the table.
        const Defence& defence;
        bool has;
    };
    const Case cases[] = {
        {"new", none, false},
        {"set", shop, true},
        {"set to nothing", zero, true},
        {"designer list", designer, true},
        {"a part fitted", fitted, true},
        {"an empty part fitted, limits changed", fittedNothing, false},
        {"the part taken off again: its entries stay, at zero", removed, true},
    };
    for (const Case& one : cases) EXPECT_EQ(one.defence.HasDefenses(), one.has) << one.name;
}

/// A scene with the counters and level rules, the player manager and a hero wearing armour, and a civilian.
class DamageFixture : public testing::Test {
protected:
    DamageFixture() {
        // The armour starts at 0 of 100, so it stays out of the way until a test fills it.
        folder.Write("scenes/Game.yaml", R"(objects:
  Counters: {components: {PlayerInfoManager: {}, LevelManager: {}}}
  Manager: {components: {PlayerManager: {}}}
)" + HeroObject("Faction: Player", "      BodyArmorManager: {BodyArmor: {Name: BodyArmor, Max: 100, Current: 0}}\n") +
                                             R"(  Civilian:
    position: [3, 0, 0]
    components:
      HitEntity: {Faction: Civilian, ExperienceForAKill: 250}
  Cop:
    position: [-3, 0, 0]
    components:
      HitEntity: {Faction: Player}
)");
        app = std::make_unique<engine::Application>(engine::ApplicationSettings{{folder.Path()}});
        app->World().LoadScene("Game");
        for (int i = 0; i < 3; ++i) app->World().Frame(1.0f / 60);
        hero = app->World().Find("Hero")->Get<Player>();
        civilian = app->World().Find("Civilian")->Get<HitEntity>();
        friendly = app->World().Find("Cop")->Get<HitEntity>();
        // Only the stranger and the friend are begun here; tests that hit the hero call his
        // Initialization themselves, after any change to his stats.
        civilian->Initialization(true, true);
        friendly->Initialization(true, true);
    }

    // Declared before the application and therefore destroyed after it, so the files outlast
    // whatever reads them.
    support::TempFolder folder;
    std::unique_ptr<engine::Application> app;
    Player* hero = nullptr;
    HitEntity* civilian = nullptr;
    HitEntity* friendly = nullptr;
};

TEST_F(DamageFixture, AFullDefenceStillRecordsAndReportsAndImmortalsChangeNothing) {
    // A defence of 1 brings the damage to 0, yet both events must still come: listeners learn of
    // the hit and its author even when it does nothing.
    civilian->Defence.SetValue(DamageType::Bullet, 1);
    std::vector<float> dealt;
    int hits = 0;
    civilian->DamageEvent.Add(civilian, [&](float damage, HitEntity*) { dealt.push_back(damage); });
    civilian->OnHitEvent.Add(civilian, [&](HitEntity* by) {
        EXPECT_EQ(by, hero);
        ++hits;
    });
    civilian->OnHit(DamageType::Bullet, hero, 40, kZero, engine::kForward);
    EXPECT_EQ(hits, 1);
    EXPECT_THAT(dealt, testing::ElementsAre(0.0f));
    EXPECT_FLOAT_EQ(civilian->Health.Current, 100);
    EXPECT_EQ(civilian->LastHitOwner, hero);
    EXPECT_EQ(civilian->LastDamageType, DamageType::Bullet);

    // An immortal is spared before the events but after the record, so the type and the attacker
    // of this hit replace the old ones, the attacker here with null.
    civilian->Immortal = true;
    civilian->OnHit(DamageType::Explosion, nullptr, 500, kZero, engine::kUp);
    EXPECT_FALSE(civilian->IsDead());
    EXPECT_EQ(hits, 1) << "an immortal raises nothing";
    EXPECT_EQ(civilian->LastDamageType, DamageType::Explosion) << "but its record updates";
    EXPECT_EQ(civilian->LastHitOwner, nullptr);
}

TEST_F(DamageFixture, TheHealthRateIsWhatTheHitsLeftOfTheMaximumWhateverTheMaximum) {
    struct Case {
        float current, max, hit, rate;
    };
    // In the third case 80 - 30 leaves 50 of 200, which is 0.25. In the last, 10 - 50 stops at 0
    // and does not go below.
    const Case cases[] = {
        {100, 100, 0, 1},  {100, 100, 40, 0.6f}, {80, 200, 30, 0.25f},  // not out of a hundred
        {30, 60, 0, 0.5f}, {10, 100, 50, 0},                            // a killing hit leaves nothing
    };
    for (const Case& one : cases) {
        // Brings the civilian back to life, should the case before have killed him.
        civilian->Initialization(true, true);
        civilian->Health.Setup(one.current, one.max);
        // A hit of 0 is not sent at all, so those cases read the rate just as it was set up.
        if (one.hit > 0) civilian->OnHit(DamageType::Bullet, hero, one.hit, kZero, engine::kForward);
        const HitEntity& entity = *civilian;
        EXPECT_FLOAT_EQ(entity.GetHealthRate(), one.rate) << one.current << " of " << one.max << " hit by " << one.hit;
    }
    // A maximum of none, as content may write it past the setup's check, is no division by it.
    civilian->Health.Max = 0;
    // Zero comes back where a plain division by the maximum would give no usable number.
    EXPECT_EQ(civilian->GetHealthRate(), 0);
}

TEST_F(DamageFixture, KillExperienceIsPaidOnceForTheHerosKillOfAStranger) {
    std::vector<HitEntity*> kills;
    EntityManager::Instance().PlayerKillEvent.Add(civilian, [&](HitEntity* victim) { kills.push_back(victim); });
    const int before = PlayerInfoManager::Experience();
    // The first 60 leave 40 of his 100 health and the second kills. The third hit and the Die that
    // follow find him dead and must neither pay nor report again.
    civilian->OnHit(DamageType::Bullet, hero, 60, kZero, engine::kForward);
    civilian->OnHit(DamageType::Bullet, hero, 60, kZero, engine::kForward);
    civilian->OnHit(DamageType::Bullet, hero, 60, kZero, engine::kForward);  // on the dead: ignored
    civilian->Die(hero);
    EXPECT_TRUE(civilian->IsDead());
    EXPECT_EQ(PlayerInfoManager::Experience() - before, 250);
    EXPECT_THAT(kills, testing::ElementsAre(civilian));
    EXPECT_TRUE(EntityManager::Instance().EntityWasKilled(civilian));

    // A friend of the hero's side raises the kill but pays nothing; a kill by nobody does neither.
    friendly->Die(hero);
    EXPECT_EQ(PlayerInfoManager::Experience() - before, 250);
    EXPECT_THAT(kills, testing::ElementsAre(civilian, friendly));

    civilian->Initialization(true, true);
    EXPECT_FALSE(EntityManager::Instance().EntityWasKilled(civilian)) << "registered again, it lives";
    // With no killer given and nobody having hurt him in this new life, there is no one to credit.
    civilian->Die();
    EXPECT_EQ(kills.size(), 2u);
    EXPECT_EQ(PlayerInfoManager::Experience() - before, 250);
}

// A death that comes by nobody's hand (the street a blow threw the body on, water, a fall) is put down to the last one
// who hurt it, for ten seconds after his blow: the hero's kill pays, another's does not, nor one of a past life.
TEST_F(DamageFixture, ADeathByNobodysHandIsTheKillOfTheLastOneWhoHurtItForTenSeconds) {
    // A second attacker whose kills are not the player's, so a death credited to him pays nothing.
    HitEntity& gangster = app->World().Create("Gangster").Add<HitEntity>();
    gangster.Faction = Faction::Gang;
    struct Case {
        const char* what;
        std::vector<HitEntity*> hurtBy;
        float after;  ///< seconds from the last blow to the death
        DamageType death;
        bool reused;  ///< taken up again between the blows and the death
        HitEntity* killer;
        int paid;
    };
    // The limit is 10 s from the last blow, so 9.5 still credits the hero and 10.5 does not. Where
    // two have hurt him, the later one gets the credit, even though the hero's blow is just as
    // recent.
    const Case cases[] = {
        {"thrown on the street", {hero}, 0.7f, DamageType::Collision, false, hero, 250},
        {"drowned", {hero}, 9.5f, DamageType::Water, false, hero, 250},
        {"long after the blow", {hero}, 10.5f, DamageType::Collision, false, nullptr, 0},
        {"hurt by another since", {hero, &gangster}, 0.7f, DamageType::Collision, false, &gangster, 0},
        {"hurt by nobody", {}, 0.7f, DamageType::Collision, false, nullptr, 0},
        {"hurt in a past life", {hero}, 0.7f, DamageType::Collision, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Each case starts a new life, so no blow from the case before can be credited.
        civilian->Initialization(true, true);
        // A blow takes 10 of 100 and a case has two at most, so he lives until the hit that is
        // meant to kill him.
        for (HitEntity* attacker : c.hurtBy) civilian->OnHit(DamageType::Bullet, attacker, 10, kZero, engine::kForward);
        if (c.reused) civilian->Initialization(true, true);
        // Frames of 0.05 s overshoot the wait by about one frame at most, so the 9.5 s case still
        // ends short of the 10 s limit.
        const double blow = app->World().Time().Now();
        while (app->World().Time().Now() - blow < c.after) app->World().Frame(1.0f / 20);
        const int before = PlayerInfoManager::Experience();
        // No attacker is named and 500 is far more than he has left, so the credit can only come
        // from the earlier blows.
        civilian->OnHit(c.death, nullptr, 500, kZero, engine::kUp);
        ASSERT_TRUE(civilian->IsDead()) << c.what;
        EXPECT_EQ(PlayerInfoManager::Experience() - before, c.paid) << c.what;
        EXPECT_EQ(civilian->Killer(), c.killer) << c.what;
    }
}

TEST_F(DamageFixture, AReusedBodyForgetsItsDeathListenersAndTheAbilityThatKilledIt) {
    int deaths = 0;
    civilian->DiedEvent.Add(civilian, [&] { ++deaths; });
    civilian->KilledByAbillity = WeaponNameList::Ability;
    civilian->Die(hero);
    EXPECT_EQ(deaths, 1);
    // The listener added above goes with the old life. Code that wants to hear of a reused body's
    // death has to subscribe again after Initialization.
    civilian->Initialization(true, true);
    EXPECT_EQ(civilian->KilledByAbillity, WeaponNameList::None);
    // Instant is the value a fresh body carries before its first hit.
    EXPECT_EQ(civilian->LastDamageType, DamageType::Instant);
    civilian->Die(hero);
    EXPECT_EQ(deaths, 1) << "listeners from before the initialisation are dropped";
}

TEST_F(DamageFixture, ArmourTakesTheWholeHitButNotDrowning) {
    hero->Initialization(true, true);
    auto* armour = hero->Get<BodyArmorManager>();
    // Armour of 10 against a hit of 50: it drops to 0, and the 40 beyond it are swallowed instead
    // of passing on to his health.
    armour->BodyArmor.Setup(10, 100);
    hero->OnHit(DamageType::Bullet, civilian, 50, kZero, engine::kForward);
    EXPECT_FLOAT_EQ(armour->BodyArmor.Current, 0);
    EXPECT_FLOAT_EQ(hero->Health.Current, hero->Health.Max) << "what armour was left swallowed the hit";
    armour->BodyArmor.Setup(10, 100);
    // Water goes round the armour: its 10 stay and his health pays the 5.
    hero->OnHit(DamageType::Water, nullptr, 5, kZero, kZero);
    EXPECT_FLOAT_EQ(armour->BodyArmor.Current, 10);
    EXPECT_FLOAT_EQ(hero->Health.Current, hero->Health.Max - 5);
}

TEST_F(DamageFixture, TheHerosUpgradedDefencesCutTheHitsOfTheirKind) {
    // Written after the game has started; it is only read when the next line asks for it by path.
    folder.Write("data/upgrades.yaml", R"(Items:
  - {name: Health, stat: Health, values: [100, 120]}
  - {name: Bullet defence, stat: BulletsDefence, values: [0, 25]}
  - {name: Explosion defence, stat: ExplosionsDefence, values: [0, 10]}
)");
    hero->stats.upgradeValues = app->Assets().Get<UpgradeList>("data/upgrades.yaml");
    // What is saved is the step reached, not the amount: step 1 picks the second value of each
    // list, so 25 for bullets, 10 for explosions and 120 for health.
    StatsManager::SaveStat(StatsList::BulletsDefence, 1);
    StatsManager::SaveStat(StatsList::ExplosionsDefence, 1);
    StatsManager::SaveStat(StatsList::Health, 1);
    // The saved steps take effect here, so this has to follow the saves.
    hero->Initialization(true, true);
    EXPECT_FLOAT_EQ(hero->Health.Max, 120);
    hero->OnHit(DamageType::Bullet, civilian, 40, kZero, engine::kForward);
    // 25 % off 40 leaves 30, and 120 - 30 = 90. The explosion below loses 10 %, so 90 - 36 = 54,
    // and the melee hit has no defence against it, so 54 - 40 = 14.
    EXPECT_FLOAT_EQ(hero->Health.Current, 90);
    hero->OnHit(DamageType::Explosion, civilian, 40, kZero, engine::kForward);
    EXPECT_FLOAT_EQ(hero->Health.Current, 54);
    hero->OnHit(DamageType::MeleeHit, civilian, 40, kZero, engine::kForward);
    EXPECT_FLOAT_EQ(hero->Health.Current, 14);
    hero->OnHit(DamageType::Bullet, civilian, 40, kZero, engine::kForward, 0.25f);
    EXPECT_TRUE(hero->IsDead()) << "a weapon that ignores the whole defence deals all 40";
}

TEST_F(DamageFixture, TheHerosDeathIsReportedOnceThoughTheFlagIsSetFirst) {
    hero->Initialization(true, true);
    int deaths = 0;
    // Added after Initialization, which would have dropped it.
    hero->DiedEvent.Add(hero, [&] { ++deaths; });
    hero->OnHit(DamageType::Explosion, civilian, 1000, kZero, engine::kUp);
    // The second hit lands on a dead hero and must not report his death again.
    hero->OnHit(DamageType::Explosion, civilian, 1000, kZero, engine::kUp);
    EXPECT_TRUE(hero->IsDead());
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(EntityManager::Instance().EntityWasKilled(hero));
}

/// A game of nothing but a pool and the template of a civilian, "templates/Npc.yaml", for the registry's own cases.
struct CiviliansGame {
    CiviliansGame() {
        folder.Write("templates/Npc.yaml", "components:\n  BaseStatusNPC: {Faction: Civilian}\n");
        folder.Write("scenes/Game.yaml", "objects:\n  Managers: {components: {PoolManager: {}}}\n");
        app = std::make_unique<engine::Application>(engine::ApplicationSettings{{folder.Path()}});
        app->World().LoadScene("Game");
        // One frame runs before a test first asks for the pool.
        app->World().Frame(0.02f);
    }
    const engine::Template& Npc() const { return *app->Assets().Get<engine::Template>("templates/Npc.yaml"); }

    support::TempFolder folder;
    std::unique_ptr<engine::Application> app;
};

TEST(EntityRegistryTest, ClearingAroundAPointSurvivesReturnsThatRegisterOthers) {
    const CiviliansGame game;
    engine::Application& app = *game.app;
    auto& pool = PoolManager::Instance();
    const auto& npc = game.Npc();
    EntityManager& registry = EntityManager::Instance();
    std::vector<BaseStatusNPC*> near;
    int born = 0;
    for (int i = 0; i < 3; ++i) {
        // The three stand at x 0, 1 and 2, well within the 100 cleared below.
        auto* status = pool.GetFromPool(npc, {static_cast<float>(i), 0, 0})->Get<BaseStatusNPC>();
        status->Initialization(true, true);
        near.push_back(status);
        // Going back, each makes a crowd of newcomers register, as pooled things do when they are taken.
        pool.AddBeforeReturnEvent(status, PoolEvent(&status->Owner(), [&](engine::Object&) {
                                      for (int j = 0; j < 64; ++j) {
                                          // With 64 newcomers for each return, the registry grows
                                          // while the clearing is under way. A walk straight over
                                          // its live contents could be left holding a position
                                          // that no longer exists.
                                          auto& made = app.World().Create("Newcomer").Add<HitEntity>();
                                          made.Initialization(true, true);
                                          ++born;
                                      }
                                  }));
    }
    // At 500 he is outside the cleared circle and must stay in use.
    auto* far = pool.GetFromPool(npc, {500, 0, 0})->Get<BaseStatusNPC>();
    far->Initialization(true, true);

    registry.ReturnToPoolAllEnemiesAroundPoint(engine::kZero, 100);
    // The exact sum shows that each of the three was returned once, neither skipped nor returned
    // twice.
    EXPECT_EQ(born, 3 * 64);
    for (BaseStatusNPC* status : near) EXPECT_FALSE(pool.IsInUse(status->Owner()));
    EXPECT_TRUE(pool.IsInUse(far->Owner()));
}

// The people round a point are found, and so alarmed, in the order they came, whatever else was made between them:
// walked in a hash order, a few more objects made at the start of a game changed who heard first and drew what from
// the game's one random stream.
TEST(EntityRegistryTest, ThePeopleRoundAPointAreFoundInTheOrderTheyCameHoweverManyThingsWereMadeBetween) {
    for (const int between : {0, 1, 5, 13, 200}) {
        // Names the count in a failure message, as all the rounds share the same checks.
        SCOPED_TRACE(between);
        // A new game for each round, so nothing made in one shifts the order in the next.
        const CiviliansGame game;
        engine::Application& app = *game.app;
        const auto& npc = game.Npc();
        std::vector<BaseStatusNPC*> came;
        for (int i = 0; i < 12; ++i) {
            // Lamps carry a HitEntity but are never initialised. They are there only to change how
            // many things are made between one person and the next.
            for (int j = 0; j < between; ++j) app.World().Create("Lamp").Add<HitEntity>();
            auto* status = app.World().Instantiate(npc).Get<BaseStatusNPC>();
            status->Owner().SetPosition({static_cast<float>(i), 0, 0});
            status->Initialization(true, true);
            came.push_back(status);
        }
        // ElementsAreArray compares the order as well as the members, which is the point here.
        EXPECT_THAT(EntityManager::Instance().FindAllClosestNPCs(engine::kZero, 100, false),
                    testing::ElementsAreArray(came));
    }
}

// A vehicle's status sits on a child of it: the vehicle goes back whole; a far one stays out.
TEST(EntityRegistryTest, ClearingAroundAPointSendsTheVehiclesNearItBackWhole) {
    support::TempFolder folder;
    folder.Write("templates/Car.yaml",
                 "children:\n  Status: {components: {VehicleStatus: {Faction: Civilian, Health: {Max: 100}}}}\n");
    folder.Write("scenes/Game.yaml", "objects:\n  Managers: {components: {PoolManager: {}}}\n");
    engine::Application app(engine::ApplicationSettings{{folder.Path()}});
    app.World().LoadScene("Game");
    app.World().Frame(0.02f);
    auto& pool = PoolManager::Instance();
    const auto& car = *app.Assets().Get<engine::Template>("templates/Car.yaml");
    const auto take = [&](const engine::Vec3& at) {
        engine::Object* vehicle = pool.GetFromPool(car, at);
        // The status is looked for in the children, but the lambda returns the vehicle itself,
        // since that is what the pool lent and what it is asked about later.
        vehicle->FindInChildren<VehicleStatus>()->Initialization(true, true);
        return vehicle;
    };
    // 30 from the centre is inside the radius of 100; the other, at 150, is outside.
    engine::Object* near = take({30, 0, 0});
    engine::Object* far = take({0, 0, 150});
    app.World().Frame(0.02f);
    EntityManager::Instance().ReturnToPoolAllEnemiesAroundPoint(engine::kZero, 100);
    // Asked of the whole vehicle: sending back only the child that carries the status would leave
    // it in use.
    EXPECT_FALSE(pool.IsInUse(*near));
    EXPECT_TRUE(pool.IsInUse(*far));
}

}  // namespace
}  // namespace game
