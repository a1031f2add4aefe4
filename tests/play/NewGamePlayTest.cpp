#include <gmock/gmock.h>

#include "engine/input/InputEvent.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/items/GameItem.h"
#include "game/economy/items/ItemsManager.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/stats/LevelManager.h"
#include "game/economy/stats/StatsList.h"
#include "game/economy/stats/StatsManager.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/services/consent/PrivacyViewController.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using game::BaseProfile;
using game::PlayerInfoManager;

constexpr int kCap = 401;

/// A first start played through: the privacy answer, the device measured, settings chosen in the menu, a while in
/// the city, then the menu's new game.
class NewGamePlay : public PlayTest {
protected:
    /// The stored quality preset is applied behind a waiting panel as the menu or the city starts; the last frame is
    /// drawn.
    void WaitForTheQuality() {
        SecondsUndrawn(3.5f);
        Frames(1);
    }
};

TEST_F(NewGamePlay, ANewGameKeepsThePrivacyAnswerTheMeasuredDeviceTheSettingsAndTheLifetimeTotals) {
    Launch();
    ASSERT_TRUE(WaitFor([&] { return PolicyAsked(); }, 2));
    Frames(10);  // the buttons come out of their disabled tint
    Click("Interface/Policy/Card/Buttons/Accept");
    for (int quarter = 0; quarter < 40 && SceneName() != "Menu"; ++quarter) SecondsUndrawn(0.25f);
    ASSERT_EQ(SceneName(), "Menu") << "through the benchmark to the menu";
    ASSERT_TRUE(game::QualityManager::PerformanceDetected());
    WaitForTheQuality();
    Click("Interface/Main/Settings/Sound/Track", {0.25f, 0.5f});
    Click("Interface/Main/Settings/Presets/High");
    WaitForTheQuality();
    const double sound = BaseProfile::SoundVolume();
    ASSERT_NEAR(sound, 0.25, 0.03);
    ASSERT_EQ(game::QualityManager::QualityLvl(), game::QualityLvls::High);

    // A while in the city: money and gems come in, a cap is bought, levels are earned and a point spent, the quests
    // move on, and the clock of the lifetime totals runs.
    Click("Interface/Main/Buttons/Play");
    ASSERT_TRUE(WaitFor([&] { return SceneName() == "Game"; }, 5));
    SecondsUndrawn(1);
    PlayerInfoManager& counters = *PlayerInfoManager::Instance();
    counters.ChangeInfoValue(game::PlayerInfoType::Money, 900, false);
    counters.ChangeInfoValue(game::PlayerInfoType::Gems, 30, false);
    auto* cap = game::ItemsManager::Instance()->GetItem(kCap);
    ASSERT_NE(cap, nullptr);
    game::ShopManager::Instance()->Buy(cap, 0);
    ASSERT_TRUE(game::ShopManager::BoughtAlredy(kCap));
    const int price = cap->ShopVariables.price;
    game::LevelManager::Instance()->AddExperience(2400, false);
    ASSERT_EQ(PlayerInfoManager::Level(), 3);
    game::StatsManager::SaveStat(game::StatsList::Health, 1);
    BaseProfile::StoreValue(2, "QwestStatus");
    BaseProfile::StoreValue(1, "QwestArrow");
    PlayerInfoManager::SetTotalTimeInGame(42);
    const int received = PlayerInfoManager::TotalReceivedMoney();
    ASSERT_GE(received, 900);

    Restart("Menu");
    WaitForTheQuality();
    EXPECT_FALSE(PolicyAsked());
    Click("Interface/Main/Buttons/NewGame");
    Click("Dialog/Content/Card/Buttons/Yes");
    ASSERT_TRUE(WaitFor([&] { return SceneName() == "Game"; }, 5));
    WaitForTheQuality();

    // Progress is gone.
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    EXPECT_EQ(PlayerInfoManager::Level(), 1);
    EXPECT_EQ(PlayerInfoManager::Experience(), 0);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 0);
    EXPECT_FALSE(game::ShopManager::BoughtAlredy(kCap));
    EXPECT_EQ(game::StatsManager::GetStat(game::StatsList::Health), 0) << "the spent point";
    for (const char* key : {"QwestStatus", "QwestArrow"}) EXPECT_FALSE(BaseProfile::HasKey(key)) << key;
    // What the player answered, chose and collected over time is not.
    EXPECT_TRUE(BaseProfile::ResolveValueWitoutDefault<bool>(game::PrivacyViewController::ConfirmedKey));
    EXPECT_TRUE(game::QualityManager::PerformanceDetected());
    EXPECT_DOUBLE_EQ(BaseProfile::SoundVolume(), sound);
    EXPECT_EQ(game::QualityManager::QualityLvl(), game::QualityLvls::High);
    EXPECT_EQ(PlayerInfoManager::Gems(), 30) << "every gem ever received";
    EXPECT_EQ(PlayerInfoManager::AllRecievedGems(), 30);
    EXPECT_EQ(PlayerInfoManager::TotalReceivedMoney(), received);
    EXPECT_EQ(PlayerInfoManager::TotalSpentMoney(), -price);
    EXPECT_GE(PlayerInfoManager::TotalTimeInGame(), 42);
    Screenshot("new-game");

    // The next start neither asks again nor measures the device again.
    Restart();
    ASSERT_TRUE(WaitFor([&] { return SceneName() == "Menu"; }, 2));
    WaitForTheQuality();
    EXPECT_FALSE(PolicyAsked());
    Screenshot("menu-after");
}

}  // namespace
}  // namespace support
