/*
 * Pins down how the player's counters add, clamp, store and announce themselves. The first tests
 * call the arithmetic helpers alone, with no application running. The rest go through
 * EconomyFixture, whose Start loads a scene holding the manager; Stored then reads the preferences
 * behind it, and Restart shows what outlived a quit. Set and change calls go in through
 * PlayerInfoManager, and the results are read back from its static getters, the store or a
 * listener.
 */
#include <cstdint>

#include <gmock/gmock.h>

#include "EconomyFixture.h"
#include "game/economy/counters/CounterMath.h"
#include "game/economy/counters/PlayerInfoManager.h"

namespace game {
namespace {

// One row of the clamping table. Amount is 64 bits wide while the balance and both limits are
// plain ints, as in the AddClamped call it feeds.
struct Sum {
    int Value;
    int64_t Amount;
    int Min, Max;
    int Expected;
};

TEST(CounterMath, SumsAreTakenInSixtyFourBitsThenClamped) {
    constexpr int kMax = PlayerInfoManager::MoneyMaxValue;
    // The rows sit on both sides of each limit: kMax - 10 plus 10 lands exactly on the maximum,
    // plus 11 is cut back to it. The last two rows start on a limit of 1 to 50, where adding 0 to
    // 1 must leave 1 and adding 1 to 50 must leave 50.
    const Sum cases[] = {
        {2147000000, 1000000, 0, kMax, kMax},  // would wrap negative in 32 bits and clamp to 0
        {kMax - 10, 10, 0, kMax, kMax},
        {kMax - 10, 11, 0, kMax, kMax},
        {2000000000, 2000000000, 0, kMax, kMax},
        {5, -10, 0, kMax, 0},
        {-2000000000, -2000000000, -1000000, 1000000, -1000000},
        {1, 0, 1, 50, 1},
        {50, 1, 1, 50, 50},
    };
    for (const Sum& sum : cases)
        EXPECT_EQ(AddClamped(sum.Value, sum.Amount, sum.Min, sum.Max), sum.Expected)
            << sum.Value << " + " << sum.Amount;
}

TEST(CounterMath, TheVipBonusRaisesEitherSignInProportion) {
    // Money gains a tenth per VIP level and experience a fifth, so at level 3 an amount of 100
    // becomes 130 or 160.
    EXPECT_EQ(WithVipBonus(100, PlayerInfoManager::MoneyVipMultipler, 3), 130);
    EXPECT_EQ(WithVipBonus(100, PlayerInfoManager::ExpVipMultipler, 3), 160);
    // The bonus follows the sign of the amount: at level 5 a loss of 100 grows to 150 instead of
    // shrinking to 50.
    EXPECT_EQ(WithVipBonus(-100, PlayerInfoManager::MoneyVipMultipler, 5), -150);
    EXPECT_EQ(WithVipBonus(1000, PlayerInfoManager::ExpVipMultipler, 5), 2000);
    EXPECT_EQ(VipAmount(100, PlayerInfoManager::MoneyVipMultipler, 3), 30);
    // A tenth of 7 is 0.7, and the fraction is dropped, so small amounts earn no bonus at level 1.
    EXPECT_EQ(VipAmount(7, PlayerInfoManager::MoneyVipMultipler, 1), 0);
}

class Counters : public EconomyFixture {
protected:
    PlayerInfoManager& Manager() { return *PlayerInfoManager::Instance(); }
};

TEST_F(Counters, ARiseIsStoredByItsStepAndAFallOnlyAtQuit) {
    Start();
    const std::string money = PlayerInfoManager::SaveKey(PlayerInfoType::Money);
    EXPECT_EQ(money, "MoneyPlayerInfo");
    Manager().ChangeInfoValue(PlayerInfoType::Money, 999, false);
    // The key already exists with 0 after the start. The 999 is held in memory, one short of the
    // step of 1000 that gets money written.
    EXPECT_THAT(Stored(money), testing::Optional(0));
    Manager().ChangeInfoValue(PlayerInfoType::Money, 1, false);
    EXPECT_THAT(Stored(money), testing::Optional(1000));

    Manager().ChangeInfoValue(PlayerInfoType::Money, -300, false);
    // The balance is now 700, but the store still says 1000: a fall waits for the quit, which
    // Restart performs before it builds the new application.
    EXPECT_THAT(Stored(money), testing::Optional(1000));
    // Gems step by 1: stored at once.
    Manager().ChangeInfoValue(PlayerInfoType::Gems, 3, false);
    EXPECT_THAT(Stored(PlayerInfoManager::SaveKey(PlayerInfoType::Gems)), testing::Optional(3));

    Restart();
    EXPECT_EQ(PlayerInfoManager::Money(), 700);
    EXPECT_EQ(PlayerInfoManager::Gems(), 3);
}

TEST_F(Counters, EveryCounterKeepsToItsRange) {
    Start();
    PlayerInfoManager::SetMoney(-5);
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    PlayerInfoManager::SetLevel(0);
    EXPECT_EQ(PlayerInfoManager::Level(), 1);
    PlayerInfoManager::SetVipLevel(9);
    EXPECT_EQ(PlayerInfoManager::VipLevel(), 5);
    // Experience goes through ChangeInfoValue here, so the limit is checked on the adding path as
    // well as on the setters above.
    Manager().ChangeInfoValue(PlayerInfoType::Experience, 5000000, false);
    EXPECT_EQ(PlayerInfoManager::Experience(), PlayerInfoManager::UniversalMaxValue);
}

TEST_F(Counters, IncomeAtTheMoneyMaximumStaysThereAndStillCountsInTheTotal) {
    Start();
    PlayerInfoManager::SetMoney(2147000000);
    // Raising the balance with SetMoney counts as income too, so the total is put back to 0 before
    // the income under test arrives.
    Manager().SetInfoValue(PlayerInfoType::TotalReceivedMoney, 0);
    const int received = 0;
    Manager().ChangeInfoValue(PlayerInfoType::Money, 1000000, false);
    EXPECT_EQ(PlayerInfoManager::Money(), PlayerInfoManager::MoneyMaxValue);
    // The total takes the whole 1000000, although the balance could rise only as far as its
    // maximum.
    EXPECT_EQ(PlayerInfoManager::TotalReceivedMoney(), received + 1000000);
    // Spending is no income.
    Manager().ChangeInfoValue(PlayerInfoType::Money, -500, false);
    EXPECT_EQ(PlayerInfoManager::TotalReceivedMoney(), received + 1000000);
}

TEST_F(Counters, TheVipBonusAppliesOnlyWhenAskedFor) {
    Start();
    PlayerInfoManager::SetVipLevel(3);
    Manager().ChangeInfoValue(PlayerInfoType::Money, 100, true);
    EXPECT_EQ(PlayerInfoManager::Money(), 130);
    EXPECT_EQ(Manager().GetVipAmount(PlayerInfoType::Money, 100), 30);
    Manager().ChangeInfoValue(PlayerInfoType::Money, 100, false);
    EXPECT_EQ(PlayerInfoManager::Money(), 230);
    Manager().ChangeInfoValue(PlayerInfoType::Experience, 100, true);
    EXPECT_EQ(PlayerInfoManager::Experience(), 160);
    // GetVipMult answers in percent for a given level: five levels of a tenth each make 50.
    EXPECT_EQ(Manager().GetVipMult(PlayerInfoType::Money, 5), 50);
}

TEST_F(Counters, ListenersHearEveryChangeAndNotAfterTheirSceneUnloads) {
    Start();
    std::vector<int> heard;
    // Owned by the manager's own object, which survives the switch, so only the clearing can silence it.
    engine::Object& owner = Manager().Owner();
    Manager().AddOnValueChangedEvent(PlayerInfoType::Gems, PlayerInfoManager::OnInfoValueChanged(
                                                               &owner, [&](int value) { heard.push_back(value); }));
    // The listener is handed the new value, not the change: 0 + 5 gives 5, then 5 - 2 gives 3.
    Manager().ChangeInfoValue(PlayerInfoType::Gems, 5, false);
    Manager().ChangeInfoValue(PlayerInfoType::Gems, -2, false);
    EXPECT_THAT(heard, testing::ElementsAre(5, 3));

    folder.Write("scenes/Menu.yaml", "objects: {}\n");
    World().LoadScene("Menu");
    // The frames let the scene switch run its course before the manager and the store are looked
    // at.
    Frames(2);
    ASSERT_NE(PlayerInfoManager::Instance(), nullptr);  // it lives across scenes
    // Leaving the game scene stored everything, the fall too.
    EXPECT_THAT(Stored(PlayerInfoManager::SaveKey(PlayerInfoType::Gems)), testing::Optional(3));
    Manager().ChangeInfoValue(PlayerInfoType::Gems, 1, false);
    EXPECT_THAT(heard, testing::ElementsAre(5, 3));
}

TEST_F(Counters, ASecondManagerDestroysItselfAndTheFirstKeepsItsCounters) {
    // The extra object is a second manager in the same scene file, beside the one Start always
    // writes.
    Start("  Again: {components: {PlayerInfoManager: {}}}\n");
    PlayerInfoManager::SetGems(12);
    Frames(1);
    EXPECT_EQ(World().FindAllOfType<PlayerInfoManager>().size(), 1u);
    // The static getters must still reach the surviving manager, with the 12 set before the check.
    EXPECT_EQ(PlayerInfoManager::Gems(), 12);
}

}  // namespace
}  // namespace game
