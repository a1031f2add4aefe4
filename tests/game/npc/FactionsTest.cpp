#include <gmock/gmock.h>

#include "../economy/EconomyFixture.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/npc/factions/FactionsManager.h"

namespace game {
namespace {

TEST(PlayerRelations, CategoriesTurnAtMinusTenAndTen) {
    const std::pair<float, Relations> cases[] = {
        {-10.0f, Relations::Hostile},  {-10.5f, Relations::Hostile}, {-9.99f, Relations::Neutral},
        {0.0f, Relations::Neutral},    {9.99f, Relations::Neutral},  {10.0f, Relations::Friendly},
        {250.0f, Relations::Friendly},
    };
    for (const auto& [value, category] : cases) EXPECT_EQ(PlayerRelations::CategoryOf(value), category) << value;

    PlayerRelations record{Faction::Gang, 3};
    record.SetCurrentRelations(Relations::Hostile);
    EXPECT_EQ(record.RelationValue, -10);
    record.SetCurrentRelations(static_cast<Relations>(7));
    EXPECT_EQ(record.RelationValue, -10);
}

/// Tables as the default content has them: the police friendly with civilians and with themselves, one gang hostile.
class Factions : public EconomyFixture {
protected:
    void SetUp() override {
        folder.Write("data/players.yaml", R"(Items:
  - {NpcFaction: Gang, RelationValue: -15}
  - {NpcFaction: Mafia, RelationValue: 0}
  - {NpcFaction: Civilian, RelationValue: 0}
)");
        folder.Write("data/npcs.yaml", R"(Items:
  - {FirstFaction: Police, SecondFaction: Civilian, TheirRelations: Friendly}
  - {FirstFaction: Police, SecondFaction: Police, TheirRelations: Friendly}
  - {FirstFaction: Police, SecondFaction: Military, TheirRelations: Friendly}
  - {FirstFaction: Gang, SecondFaction: Police, TheirRelations: Hostile}
)");
        folder.Write("data/relations.yaml",
                     "m_DefaultPlayerRaltions: data/players.yaml\nm_DefaultNPCRelations: data/npcs.yaml\n");
    }
    void StartWithFactions() {
        Start(
            "  Factions: {components: {FactionsManager: {m_RelationManager: data/relations.yaml}}}\n"
            "  Citizen: {components: {HitEntity: {Faction: Civilian}}}\n"
            "  Thug: {components: {HitEntity: {Faction: Gang}}}\n");
    }
    FactionsManager& Manager() { return FactionsManager::Instance(); }
    HitEntity& Entity(const char* name) { return *World().Find(name)->Get<HitEntity>(); }
};

TEST_F(Factions, TheFriendOrFoeTestTakesSpecialCasesFirst) {
    StartWithFactions();
    EXPECT_EQ(Manager().GetRelations(Faction::Player, Faction::Player), Relations::Friendly);
    EXPECT_EQ(Manager().GetRelations(Faction::Gang, Faction::Gang), Relations::Friendly);
    EXPECT_EQ(Manager().GetRelations(Faction::NoneFaction, Faction::Player), Relations::Neutral);
    EXPECT_EQ(Manager().GetRelations(Faction::Player, Faction::Gang), Relations::Hostile);
    EXPECT_EQ(Manager().GetRelations(Faction::Gang, Faction::Player), Relations::Hostile);
    EXPECT_EQ(Manager().GetRelations(Faction::Civilian, Faction::Police), Relations::Friendly);
    EXPECT_EQ(Manager().GetRelations(Faction::Police, Faction::Gang), Relations::Hostile);
    EXPECT_EQ(Manager().GetNPCRelations(Faction::Police, Faction::Police), Relations::Friendly);
    // A pair the table lacks is neutral, and is remembered.
    const int rows = Manager().m_RelationManager->CountNPCRelations();
    EXPECT_EQ(Manager().GetRelations(Faction::Yakuza, Faction::Mafia), Relations::Neutral);
    EXPECT_EQ(Manager().m_RelationManager->CountNPCRelations(), rows + 1);
}

TEST_F(Factions, CrimesCostThePoliceAndTheirFriendsUntilThePoliceAreHostile) {
    StartWithFactions();
    for (int i = 0; i < 5; ++i) Manager().CommitedACrime();
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Police), -5);
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Civilian), -5);
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Military), -5);
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Gang), -15);
    EXPECT_EQ(Manager().Stars(), 2);
    for (int i = 0; i < 5; ++i) Manager().CommitedACrime();
    EXPECT_EQ(Manager().GetPlayerRelations(Faction::Police), Relations::Hostile);
    Frames(30);
    const double before = Manager().LastCrimeTime();
    Manager().CommitedACrime();
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Police), -10);
    EXPECT_GT(Manager().LastCrimeTime(), before);
    EXPECT_EQ(Manager().Stars(), 5);
}

TEST_F(Factions, HittingAVictimCountsOnceAndOnlyForFriendsOfThePolice) {
    StartWithFactions();
    for (int i = 0; i < 3; ++i) Manager().PlayerAttackHuman(Entity("Citizen"));
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Police), -1);
    Manager().PlayerAttackHuman(Entity("Thug"));
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Police), -1);
}

// A passer-by wounded and then chased down: the shots that follow the first cost nothing more, but the police do not
// cool while they go on, so the kill at the end still earns the star. Shots at a gangster keep nobody's attention.
TEST_F(Factions, AVictimStruckAgainKeepsThePoliceAttentiveWithoutCostingMore) {
    StartWithFactions();
    Manager().PlayerAttackHuman(Entity("Citizen"));
    Frames(25 * 60);
    Manager().PlayerAttackHuman(Entity("Citizen"));
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Police), -1);
    Frames(25 * 60);
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Police), -1) << "fifty seconds after the first shot";
    Manager().CommitedACrime();  // the kill
    EXPECT_EQ(Manager().Stars(), 1);

    Frames(25 * 60);
    Manager().PlayerAttackHuman(Entity("Thug"));
    Frames(8 * 60);
    EXPECT_GT(Manager().GetPlayerRelationsValue(Faction::Police), -2) << "cooling from 30 s after the kill";
}

TEST_F(Factions, APooledVictimCountsAgainOnceItHasBeenBackToThePool) {
    folder.Write("templates/passer.yaml", "components:\n  HitEntity: {Faction: Civilian}\n");
    Start(
        "  Pool: {components: {PoolManager: {}}}\n"
        "  Factions: {components: {FactionsManager: {m_RelationManager: data/relations.yaml}}}\n");
    PoolManager& pool = PoolManager::Instance();
    const auto passer = app->Assets().Get<engine::Template>("templates/passer.yaml");
    engine::Object* copy = pool.GetFromPool(*passer);
    ASSERT_NE(copy, nullptr);
    for (int i = 0; i < 3; ++i) Manager().PlayerAttackHuman(*copy->Get<HitEntity>());
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Police), -1);

    ASSERT_TRUE(pool.ReturnToPool(copy));
    ASSERT_EQ(pool.GetFromPool(*passer), copy) << "the pool hands the same body out again";
    Manager().PlayerAttackHuman(*copy->Get<HitEntity>());
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Police), -2);
}

TEST_F(Factions, ThirtySecondsAfterTheLastCrimeThePoliceWarmBackToZero) {
    StartWithFactions();
    for (int i = 0; i < 3; ++i) Manager().CommitedACrime();
    Frames(29 * 60);
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Police), -3);
    Frames(3 * 60);
    const float warmed = Manager().GetPlayerRelationsValue(Faction::Police);
    EXPECT_GT(warmed, -3);
    EXPECT_LT(warmed, -2.5f);
    EXPECT_FLOAT_EQ(Manager().GetPlayerRelationsValue(Faction::Civilian), warmed);
    Frames(40 * 60);
    EXPECT_GE(Manager().GetPlayerRelationsValue(Faction::Police), 0);
    EXPECT_LT(Manager().GetPlayerRelationsValue(Faction::Police), 0.1f);
}

// The police give the player up once, when they have cooled with no star left lit; a crime sets them on again.
TEST_F(Factions, ThePoliceStandDownOnceTheLastStarHasGoneGreyAfterTheWait) {
    StartWithFactions();
    int standDowns = 0;
    Manager().PoliceStandDownEvent.Add(&Manager(), [&standDowns] { ++standDowns; });
    Frames(40 * 60);
    EXPECT_EQ(standDowns, 0) << "no crime, nobody to call off";

    // A single crime earns no star, yet a witness fights: he is called off as the wait ends.
    Manager().CommitedACrime();
    Frames(29 * 60);
    EXPECT_EQ(standDowns, 0) << "within the wait";
    Frames(2 * 60);
    EXPECT_EQ(standDowns, 1);

    // Two stars: lit through the wait and the first 20 s of cooling (-4 climbs to -2), grey soon after.
    Frames(10 * 60);
    ASSERT_GE(Manager().GetPlayerRelationsValue(Faction::Police), 0);
    for (int i = 0; i < 4; ++i) Manager().CommitedACrime();
    ASSERT_EQ(Manager().Stars(), 2);
    Frames(48 * 60);
    EXPECT_EQ(standDowns, 1) << "called off with a star still lit, "
                             << Manager().GetPlayerRelationsValue(Faction::Police);
    Frames(5 * 60);
    EXPECT_EQ(Manager().Stars(), 0);
    EXPECT_EQ(standDowns, 2);
    Frames(40 * 60);
    EXPECT_EQ(standDowns, 2) << "called off again with no new crime";
}

// Where the tables leave the police no friends of their own, an officer struck by the player is no crime and lights
// no star, yet he takes the player on: the police give the player up 30 s after the last blow, as after a crime.
TEST_F(Factions, AnOfficerStruckWithNoStarLitIsCalledOffThirtySecondsAfterTheLastBlow) {
    folder.Write("data/npcs.yaml", R"(Items:
  - {FirstFaction: Police, SecondFaction: Civilian, TheirRelations: Friendly}
)");
    StartWithFactions();
    HitEntity& officer = World().Create("Officer").Add<HitEntity>();
    officer.Faction = Faction::Police;
    int standDowns = 0;
    Manager().PoliceStandDownEvent.Add(&Manager(), [&standDowns] { ++standDowns; });
    Manager().PlayerAttackHuman(officer);
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Police), 0) << "no crime";
    EXPECT_TRUE(Manager().PoliceOnTheCase());
    Frames(20 * 60);
    Manager().PlayerAttackHuman(officer);
    Frames(29 * 60);
    EXPECT_EQ(standDowns, 0) << "called off within the wait after the last blow";
    Frames(2 * 60);
    EXPECT_EQ(standDowns, 1);
    EXPECT_FALSE(Manager().PoliceOnTheCase());
    Frames(40 * 60);
    EXPECT_EQ(standDowns, 1);
}

TEST_F(Factions, LoadingRebuildsFromTheDefaultsAndIgnoresThePoliceAndCivilians) {
    StartWithFactions();
    BaseProfile::StoreArray(std::vector<int>{3, 4, 2, 7}, FactionsManager::PlayerRelationsFactionsArrayName);
    BaseProfile::StoreArray(std::vector<float>{4, -8, -9}, FactionsManager::PlayerRelationsValuesArrayName);
    Restart();
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Gang), 4);
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Police), 0);
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Civilian), 0);
    // Its value is past the end of the shorter array.
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Mafia), 0);

    // What play changed goes when nothing is stored and the relations load again, as after a new game.
    Manager().ChangePlayerRelations(Faction::Gang, 30.0f);
    FactionsManager::ClearPlayerRelations();
    Manager().LoadPlayerRelations();
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Gang), -15);
}

TEST_F(Factions, OnlyARewardsSaveKeepsARelationOverARestart) {
    StartWithFactions();
    Manager().ChangePlayerRelations(Faction::Mafia, 12.0f);
    Restart();
    EXPECT_EQ(Manager().GetPlayerRelationsValue(Faction::Mafia), 0);
    Manager().ChangePlayerRelations(Faction::Mafia, 12.0f);
    Manager().SavePlayerRelations();
    Restart();
    EXPECT_EQ(Manager().GetPlayerRelations(Faction::Mafia), Relations::Friendly);
}

// The head-up stars: a mark lights as the standing with the police falls below its threshold, at the crime itself,
// and goes grey again as it cools.
TEST_F(Factions, AStarLightsAtTheCrimeThatEarnsItAndGoesGreyAsTheStandingCools) {
    folder.Write("data/changed.yaml", "{}\n");
    Start(
        "  Factions: {components: {FactionsManager: {m_RelationManager: data/relations.yaml, "
        "m_RelationChangeEvent: data/changed.yaml}}}\n"
        "  Stars:\n    components:\n"
        "      CurrentRelationsView:\n        m_RelationManager: data/relations.yaml\n"
        "        m_NormalColor: \"#ffffff40\"\n"
        "        m_RelationViews: [{image: One, relation: -1.99, color: \"#ffd36b\"}, "
        "{image: Two, relation: -3.99, color: \"#ffd36b\"}]\n"
        "      GameEventListener:\n        Event: data/changed.yaml\n"
        "        Response: [{Target: ., Component: CurrentRelationsView, Operation: UpdateValues}]\n"
        "    children:\n"
        "      One: {components: {Rect: {}, Text: {Content: star}}}\n"
        "      Two: {components: {Rect: {}, Text: {Content: star}}}\n");
    const auto colour = [this](const char* name) {
        return World().Find(std::string("Stars/") + name)->Get<engine::Text>()->Colour;
    };
    const engine::Color lit = *engine::Color::Parse("#ffd36b");
    const engine::Color grey = *engine::Color::Parse("#ffffff40");
    EXPECT_EQ(colour("One"), grey);
    Manager().CommitedACrime();
    EXPECT_EQ(colour("One"), grey) << "one crime earns no star";
    Manager().CommitedACrime();
    ASSERT_EQ(Manager().Stars(), 1);
    EXPECT_EQ(colour("One"), lit) << "the star earned is not lit";
    EXPECT_EQ(colour("Two"), grey);
    Manager().ChangePlayerRelations(Faction::Police, 0.1f);
    EXPECT_EQ(Manager().Stars(), 0);
    EXPECT_EQ(colour("One"), grey) << "the star cooled, but it is still lit";
}

}  // namespace
}  // namespace game
