/*
 * Tests how experience turns into levels, upgrade points and a new threshold. The fixture
 * registers a LevelReward as an achievement, so it hears each level and can add experience from
 * inside the event. AddExperience is the usual way in, LevelUp the direct one, and results are
 * read from the counters, the experience bar and the list of what the listener heard.
 */
#include <gmock/gmock.h>

#include "EconomyFixture.h"
#include "engine/ui/Text.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/displays/PlayerInfoDisplay.h"
#include "game/economy/stats/LevelManager.h"
#include "game/quests/GameEventManager.h"

namespace game {
namespace {

// Each level takes a tenth more than the truncated result before it: 1000 gives 1100 for level 1,
// then 1210 and 1331, then 1464.1 cut to 1464, and from that 1610.4 cut to 1610. Truncating just
// once at the end would drift from these figures at higher levels.
TEST(LevelThreshold, GrowsByATenthALevelTruncatedEachTime) {
    const std::pair<int, int> cases[] = {{1, 1100},  {2, 1210},   {3, 1331},   {4, 1464},    {5, 1610},   {10, 2591},
                                         {20, 6715}, {30, 17409}, {40, 45145}, {49, 106443}, {50, 117087}};
    for (const auto& [level, threshold] : cases) EXPECT_EQ(CalculateExpForLvl(level, 1000, 0.1f), threshold) << level;
}

/// An achievement that rewards each level with experience, as the level achievement does.
class LevelReward : public IEvent {
public:
    // At 0 the listener only records. Above 0 it calls back into AddExperience while a level is
    // still being given.
    int Reward = 0;
    std::vector<std::pair<int, int>> Heard;  ///< the level and the experience when it heard

    void GetLevelEvent(int level) override {
        Heard.emplace_back(level, PlayerInfoManager::Experience());
        if (Reward > 0) LevelManager::Instance()->AddExperience(Reward, false);
    }
};

class Levels : public EconomyFixture {
protected:
    void SetUp() override {
        Start(
            "  Hub: {components: {GameEventManager: {}}}\n"
            "  Bar: {components: {Text: {}, PlayerExperienceDisplay: {TextLink: .}}}\n");
        GameEventManager::Instance().AddAchievement(reward);
    }
    static LevelManager& Rules() { return *LevelManager::Instance(); }
    std::string BarShows() const { return World().Find("Bar")->Get<engine::Text>()->Content; }

    LevelReward reward;
};

TEST_F(Levels, ALargeRewardRaisesSeveralLevelsAndKeepsWhatIsLeft) {
    // 2400 - 1100 leaves 1300 at level 2, and 1300 - 1210 leaves 90 at level 3, short of 1331. The
    // event comes once per level, with the remainder of that moment.
    Rules().AddExperience(2400, false);
    EXPECT_EQ(PlayerInfoManager::Level(), 3);
    EXPECT_EQ(PlayerInfoManager::Experience(), 90);
    EXPECT_EQ(Rules().ExpForNextLevel, 1331);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 2);
    EXPECT_THAT(reward.Heard, testing::ElementsAre(std::pair(2, 1300), std::pair(3, 90)));
}

TEST_F(Levels, ExactlyTheThresholdLevelsUpWithNothingLeft) {
    Rules().AddExperience(1100, false);
    EXPECT_EQ(PlayerInfoManager::Level(), 2);
    EXPECT_EQ(PlayerInfoManager::Experience(), 0);
    EXPECT_EQ(Rules().ExpForNextLevel, 1210);
}

TEST_F(Levels, TheVipBonusIsPaidOnceNotOnTheCarry) {
    PlayerInfoManager::SetVipLevel(5);
    // 2000 - 1100 leaves 900. Paying the bonus again on that remainder would make it 1800 and
    // wrongly pass the next threshold of 1210.
    Rules().AddExperience(1000, true);  // 2000 with the bonus
    EXPECT_EQ(PlayerInfoManager::Level(), 2);
    EXPECT_EQ(PlayerInfoManager::Experience(), 900);
}

TEST_F(Levels, ExperienceAddedByALevelListenerWaitsUntilTheLevelIsSettled) {
    reward.Reward = 500;
    Rules().AddExperience(1100, false);
    // Level 2 with 0, then the reward's 500: no unearned level and nothing lost.
    EXPECT_EQ(PlayerInfoManager::Level(), 2);
    EXPECT_EQ(PlayerInfoManager::Experience(), 500);
    EXPECT_THAT(reward.Heard, testing::ElementsAre(std::pair(2, 0)));

    // The next reward arrives with the next level, and is added on top of the settled remainder.
    reward.Reward = 1210;
    // 500 + 710 is exactly the 1210 of level 2, so level 3 begins at 0. The reward of 1210 is then
    // added and stays below 1331, so no second event follows.
    Rules().AddExperience(710, false);
    EXPECT_EQ(PlayerInfoManager::Level(), 3);
    EXPECT_EQ(PlayerInfoManager::Experience(), 1210);
    EXPECT_EQ(Rules().ExpForNextLevel, 1331);
    EXPECT_THAT(reward.Heard, testing::ElementsAre(std::pair(2, 0), std::pair(3, 0)));
}

TEST_F(Levels, ALevelGivenOutrightKeepsTheExperienceCollectedSoFar) {
    Rules().AddExperience(500, false);
    // LevelUp takes nothing from the experience: 500 stays, while the level, the point, the
    // threshold and the event all move as with an earned level.
    Rules().LevelUp();
    EXPECT_EQ(PlayerInfoManager::Level(), 2);
    EXPECT_EQ(PlayerInfoManager::Experience(), 500);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 1);
    EXPECT_EQ(Rules().ExpForNextLevel, 1210);
    EXPECT_THAT(reward.Heard, testing::ElementsAre(std::pair(2, 500)));
}

TEST_F(Levels, TheExperienceBarShowsTheNewThresholdAsSoonAsTheLevelChanges) {
    EXPECT_EQ(BarShows(), "0/1100");
    Rules().AddExperience(500, false);
    EXPECT_EQ(BarShows(), "500/1100");
    // Given outright the experience stays as it was: only the level tells the bar.
    Rules().LevelUp();
    EXPECT_EQ(BarShows(), "500/1210");
    // 500 + 2041 = 2541. Taking 1210 leaves 1331, exactly the next threshold, so level 4 starts at
    // 0 and the bar must show its 1464.
    Rules().AddExperience(2041, false);
    EXPECT_EQ(PlayerInfoManager::Level(), 4);
    EXPECT_EQ(BarShows(), "0/1464");
}

TEST_F(Levels, AtTheTopEveryThresholdStillGivesAPointAndTheEvent) {
    PlayerInfoManager::SetLevel(50);
    Frames(1);
    // The level was set directly, so the threshold that belongs to level 50 is worked out here
    // before experience is added.
    Rules().ExpForNextLevel = Rules().CalculateExpForLvl(50, Rules().ExpForFirstLevel);
    // Exactly one threshold's worth: the level is held at 50, yet the experience is spent, a point
    // is given and the listener hears level 50 with 0 left.
    Rules().AddExperience(117087, false);
    EXPECT_EQ(PlayerInfoManager::Level(), 50);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 1);
    EXPECT_EQ(Rules().ExpForNextLevel, 117087);
    EXPECT_THAT(reward.Heard, testing::ElementsAre(std::pair(50, 0)));
}

}  // namespace
}  // namespace game
