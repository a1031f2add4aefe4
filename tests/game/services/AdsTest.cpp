/*
 * Drives the ads facade and its controller through a scene, against a local ads kit whose delays,
 * failures and viewer the tests set, and checks when rewarded, interstitial, banner and offline
 * ads come. Time moves on through Run and RunUntil, and an ad's outcome arrives in the callback
 * that Record hands out. Open writes and loads the scene; whatever has to count from the start,
 * such as failing loads, an ignored device or the ad-free purchase, is set before it. Two timing
 * and size calculations are also checked as plain functions with fixed numbers.
 */
#include <gmock/gmock.h>

#include "ServicesFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "game/foundation/audio/SoundManager.h"
#include "game/services/ads/AdsController.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/AdsProfiler.h"
#include "game/services/ads/OfflineAdsFullscreen.h"
#include "game/services/consent/PrivacyPolicyPrefs.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

using testing::ElementsAre;

/// A scene that shows ads: the controller, the game's interface, and the facade with its banner strip and the
/// offline ads. `{active}` says whether it wants the banner.
constexpr const char* kScene = R"(  Ads:
    components:
      AdsController:
        BannerUnitId: banner
        InterstitialUnitId: interstitial
        RewardedUnitId: rewarded
        devicesToIgnoreConfig: data/ignored.yaml
  Interface:
    components: {Rect: {}, Canvas: {}}
    children:
      Main: {components: {Rect: {AnchorMin: [0, 0], AnchorMax: [1, 1], Pivot: [0.5, 1], Size: [0, 0]}}}
  AdsCanvas:
    components:
      Rect: {}
      Canvas: {Order: 50}
      AdsManager: {BannerPanel: Banner, MainPanel: /Interface/Main, AdsFullscreenPanel: Fullscreen, ActiveOnAwake: ACTIVE}
    children:
      Banner:
        components: {Rect: {AnchorMin: [0, 0], AnchorMax: [1, 0], Pivot: [0.5, 0], Size: [0, 0]}}
        children:
          Offline:
            active: false
            components:
              Rect: {}
              Image: {}
              OfflineAdsBanner: {Land: ui/sprites/Rounded.yaml, Port: ui/sprites/RoundedSmall.yaml}
      Fullscreen:
        active: false
        components: {Rect: {}}
        children:
          View:
            active: false
            components:
              Rect: {}
              OfflineAdsFullscreen: {mainCanvas: /Interface, adsFullscreenCanvas: .., countdownText: Countdown,
                                     countdown: Countdown, button: Look}
            children:
              Countdown: {components: {Rect: {}, Text: {}}}
              Look: {components: {Rect: {}}}
)";

class AdsTest : public ServicesFixture {
protected:
    AdsTest() {
        // The scene names this file in devicesToIgnoreConfig, so it has to exist before a scene is
        // loaded.
        content.Write("data/ignored.yaml", "devicesToIgnore: [Phone One, SLOW TABLET]\n");
        // Loads are answered after a second, which is why tests run 1.5 seconds after Open before
        // they expect an ad or the banner.
        Ads().AnswerSeconds = 1;
        Ads().Audience = kits::LocalAds::Viewer::Watches;
    }

    /// Loads a scene of ads, wanting the banner or not.
    void Open(const std::string& name = "Ads", bool bannerWanted = true) {
        std::string scene = kScene;
        // The placeholder is the six letters ACTIVE. The search is case-sensitive, so it passes
        // over "active: false" and ActiveOnAwake, but an upper-case ACTIVE put earlier in the
        // scene would be replaced instead.
        scene.replace(scene.find("ACTIVE"), 6, bannerWanted ? "true" : "false");
        WriteScene(name, scene);
        World().LoadScene(name);
        Frames(2);
    }
    // Matches the list's "SLOW TABLET" although the case differs. Tests call it before Open, so
    // the controller meets the ignored model from its start.
    void IgnoreThisDevice() { device->Reported.Model = "Slow Tablet"; }

    AdsController& Controller() const { return *AdsController::Instance(); }
    // Every callback adds to the same two lists, so results pile up over a test and the
    // expectations name all outcomes so far. The lists grow together: an outcome and its time
    // share an index.
    AdsCallback Record() {
        return [this](AdsResult result) {
            results.push_back(result);
            resultTimes.push_back(World().Time().RealNow());
        };
    }
    double Now() const { return World().Time().RealNow(); }
    /// Frames until real time reaches `seconds` since the application started.
    void RunUntil(double seconds) { Run(seconds - Now()); }
    // Null while the view or a parent is switched off, because Find passes over inactive objects.
    // Use it only while the offline ad is up.
    engine::Object* OfflineView() const { return World().Find("AdsCanvas/Fullscreen/View"); }
    std::string Countdown() const {
        engine::Object* countdown = World().Find("AdsCanvas/Fullscreen/View/Countdown");
        // The countdown object is switched off once it has run out, so its absence gets a text of
        // its own instead of a null dereference.
        return countdown ? countdown->Get<engine::Text>()->Content : "<hidden>";
    }
    float Scale() const { return World().Time().Scale(); }

    std::vector<AdsResult> results;
    std::vector<double> resultTimes;
};

TEST_F(AdsTest, ARewardedAdIsReadyAtOnceAndThenEvery120SecondsAndTheFirstInterstitialWaits120) {
    Open();
    Run(1.5);
    ASSERT_TRUE(AdsManager::IsRewardReady());
    EXPECT_FALSE(AdsManager::IsFullscreenReady());
    // Taken before the ad is shown, because the wait for the next one runs from the showing and
    // not from the close.
    const double shown = Now();
    AdsManager::ShowRewardAd(Record());
    Run(6);
    EXPECT_THAT(results, ElementsAre(AdsResult::Finished));
    RunUntil(shown + AdsController::RewardShowMinTime - 1);
    EXPECT_FALSE(AdsManager::IsRewardReady());
    RunUntil(shown + AdsController::RewardShowMinTime + 0.1);
    EXPECT_TRUE(AdsManager::IsRewardReady());

    // This wait counts from the start of the application, which is what RunUntil measures, and not
    // from the rewarded ad.
    RunUntil(AdsController::InterstitialFirstTime + 0.1);
    ASSERT_TRUE(AdsManager::IsFullscreenReady());
    const double interstitial = Now();
    AdsManager::ShowFullscreenAd(Record());
    Run(6);
    // An interstitial has no reward to give, so it ends as Skipped even though the viewer watches.
    EXPECT_THAT(results, ElementsAre(AdsResult::Finished, AdsResult::Skipped));
    RunUntil(interstitial + AdsController::InterstitialShowMinTime - 1);
    EXPECT_FALSE(AdsManager::IsFullscreenReady());
    RunUntil(interstitial + AdsController::InterstitialShowMinTime + 0.1);
    EXPECT_TRUE(AdsManager::IsFullscreenReady());
}

TEST_F(AdsTest, AnInterstitialDueWithin30SecondsOfARewardedAdIsPutOffToExactly30) {
    // Due at 120: at 100 it is put off to 130; at 90 and at 80 it keeps its time.
    EXPECT_EQ(CorrectedInterstitialTime(40, 100) + AdsController::InterstitialShowMinTime, 130);
    // Exactly 30 seconds are left here, and that is already far enough.
    EXPECT_EQ(CorrectedInterstitialTime(40, 90), 40);
    EXPECT_EQ(CorrectedInterstitialTime(40, 80), 40);
    // An interstitial long overdue is put off as well: 150 + 80 = 230.
    EXPECT_EQ(CorrectedInterstitialTime(40, 200) + AdsController::InterstitialShowMinTime, 230);
}

TEST_F(AdsTest, ALateRewardStillFinishesOnceAndAnAdClosedWithoutOneSkipsAMomentLater) {
    // The reward comes late but within DelayTimeWaitingForReward, so the outcome is a single
    // Finished with no Skipped before it.
    Ads().RewardLag = 0.05;
    Open();
    Run(1.5);
    AdsManager::ShowRewardAd(Record());
    Run(8);
    EXPECT_THAT(results, ElementsAre(AdsResult::Finished));

    // This viewer leaves the closing to the test, which calls CloseAd before a reward is earned.
    Ads().Audience = kits::LocalAds::Viewer::Player;
    Run(AdsController::RewardShowMinTime);
    ASSERT_TRUE(AdsManager::IsRewardReady());
    AdsManager::ShowRewardAd(Record());
    // Steps of a sixtieth keep the moment of closing exact enough for the four-frame tolerance
    // checked below.
    Run(2, 1.0f / 60);
    const double closed = Now();
    Ads().CloseAd();
    Run(1, 1.0f / 60);
    ASSERT_THAT(results, ElementsAre(AdsResult::Finished, AdsResult::Skipped));
    // The close reaches the game a frame later, and the wait starts at the kit's next update.
    EXPECT_GE(resultTimes.back() - closed, AdsController::DelayTimeWaitingForReward);
    EXPECT_LT(resultTimes.back() - closed, AdsController::DelayTimeWaitingForReward + 4.0 / 60);
}

TEST_F(AdsTest, AdsThatKeepFailingAreReplacedByTheOfflineAd) {
    Ads().LoadsFail = true;
    Open();
    Run(2);
    // The game's own banner steps in after the first failures, long before online ads are blocked
    // at about 95 seconds.
    EXPECT_NE(World().Find("AdsCanvas/Banner/Offline"), nullptr);
    RunUntil(94);
    EXPECT_FALSE(Controller().OnlineAdsAreBlocked());
    const int requests = Ads().LoadRequests();
    {
        // Held only for the two seconds from 94 to 96, the window in which the block has to be
        // logged.
        const support::ExpectedLog blocked("Online ads are blocked.", engine::LogLevel::Info);
        RunUntil(96);
    }
    EXPECT_TRUE(Controller().OnlineAdsAreBlocked());
    EXPECT_EQ(Ads().LoadRequests(), requests + 3);  // one more try of each kind, and of the banner
    // Being blocked does not bring the offline interstitial forward: it still waits for
    // InterstitialFirstTime.
    EXPECT_FALSE(AdsManager::IsFullscreenReady());
    RunUntil(AdsController::InterstitialFirstTime + 0.1);
    ASSERT_TRUE(AdsManager::IsFullscreenReady());

    AdsManager::ShowFullscreenAd(Record());
    // The view is up as soon as the call returns; no frame has run in between.
    ASSERT_TRUE(OfflineView()->ActiveInHierarchy());
    EXPECT_EQ(World().Find("Interface"), nullptr);
    EXPECT_EQ(Scale(), 0);
    EXPECT_TRUE(SoundManager::instance().MusicMuted());
    EXPECT_TRUE(SoundManager::instance().GameSoundMuted());
    std::vector<std::string> shown;
    // Half a second moves each reading to the middle of a second, away from the change of digit:
    // "5" is read at 0.5, "1" at 4.5 and the hidden text at 5.5. The countdown goes on although
    // the game's scale is 0.
    Run(0.5, 1.0f / 60);
    for (int second = 0; second < 6; ++second) {
        shown.push_back(Countdown());
        Run(1, 1.0f / 60);
    }
    EXPECT_THAT(shown, ElementsAre("5", "4", "3", "2", "1", "<hidden>"));

    // Something else resumes the game: the ad takes it back.
    World().Time().SetScale(1);
    Frames(1);
    EXPECT_EQ(Scale(), 0);
    OfflineView()->Get<OfflineAdsFullscreen>()->CloseButtonClick();
    // The outcome is reported inside the click, while the game itself stays paused for about
    // another second: still at 0.9, running again at 1.1.
    EXPECT_THAT(results, ElementsAre(AdsResult::Skipped));
    EXPECT_NE(World().Find("Interface"), nullptr);
    Run(0.9, 1.0f / 60);
    EXPECT_EQ(Scale(), 0);
    Run(0.2, 1.0f / 60);
    EXPECT_EQ(Scale(), 1);
    EXPECT_FALSE(SoundManager::instance().MusicMuted());
    EXPECT_FALSE(SoundManager::instance().GameSoundMuted());

    // Once ads are bought off, no interstitial comes, offline or online.
    AdsProfiler::SetAdsEnabled(false);
    // Runs past the usual wait, so only the purchase can be what keeps the interstitial away.
    Run(AdsController::InterstitialShowMinTime + 1);
    EXPECT_TRUE(Controller().OnlineAdsAreBlocked());
    EXPECT_FALSE(AdsManager::IsFullscreenReady());
    EXPECT_EQ(World().Find("AdsCanvas/Banner/Offline"), nullptr);
}

TEST_F(AdsTest, AfterTheAdFreePurchaseOnlyRewardedAdsAreMadeAndShown) {
    AdsProfiler::SetAdsEnabled(false);
    Open();
    Run(1.5);
    // The rewarded ad alone is requested; the interstitial and the banner are not even loaded.
    EXPECT_EQ(Ads().LoadRequests(), 1);
    EXPECT_FALSE(Ads().BannerOnScreen());
    ASSERT_TRUE(AdsManager::IsRewardReady());
    AdsManager::ShowRewardAd(Record());
    Run(AdsController::InterstitialFirstTime);
    EXPECT_THAT(results, ElementsAre(AdsResult::Finished));
    EXPECT_FALSE(AdsManager::IsFullscreenReady());
    EXPECT_FALSE(Ads().BannerOnScreen());
    EXPECT_EQ(Ads().LoadRequests(), 2);  // the next rewarded ad, made 3 s after the close
}

TEST_F(AdsTest, TheOfflineAdLeavesASlowedGameAsItIsAndKeepsTheSoundsThatWereMuted) {
    IgnoreThisDevice();
    Open();
    // On an ignored device the offline interstitial is ready from 80 seconds, so 81 is enough.
    RunUntil(81);
    World().Time().SetScale(0.5f);
    AdsManager::ShowFullscreenAd(Record());
    // The ad stops the game only from normal speed. At 0.5 it touches neither the scale nor the
    // sounds, and closing must not set the scale to 1.
    EXPECT_EQ(Scale(), 0.5f);
    EXPECT_FALSE(SoundManager::instance().GameSoundMuted());
    OfflineView()->Get<OfflineAdsFullscreen>()->CloseButtonClick();
    Run(2);
    EXPECT_EQ(Scale(), 0.5f);

    World().Time().SetScale(1);
    // Muted before the ad, so closing has to bring back this state: music stays off while the
    // game's sound returns.
    SoundManager::instance().SetMusicMuted(true);
    Run(AdsController::InterstitialShowMinTime);
    AdsManager::ShowFullscreenAd(Record());
    EXPECT_EQ(Scale(), 0);
    OfflineView()->Get<OfflineAdsFullscreen>()->CloseButtonClick();
    Run(1.5);
    EXPECT_EQ(Scale(), 1);
    EXPECT_TRUE(SoundManager::instance().MusicMuted());
    EXPECT_FALSE(SoundManager::instance().GameSoundMuted());
    EXPECT_THAT(results, ElementsAre(AdsResult::Skipped, AdsResult::Skipped));
}

TEST_F(AdsTest, TheOfflineAdsButtonShowsOnlyWithAStorePageAndOpensIt) {
    IgnoreThisDevice();
    Open();
    RunUntil(81);
    // Shows one offline ad with the given store page and tells whether its button was visible. The
    // view is still hidden when the page is set, so it is looked up with inactive objects
    // included.
    const auto shown = [&](const std::string& page) {
        auto& view = *World().Find("AdsCanvas")->FindInChildren<OfflineAdsFullscreen>(true);
        view.StorePage = page;
        AdsManager::ShowFullscreenAd(Record());
        // Looked up before the close, which hides the whole view; afterwards the pointer is only
        // compared with null.
        const engine::Object* look = World().Find("AdsCanvas/Fullscreen/View/Look");
        // Clicked even when the button is hidden, to prove that an empty page opens no link.
        view.Click();
        view.CloseButtonClick();
        // Lets the wait between interstitials pass, or the next call would have no ad to show.
        Run(AdsController::InterstitialShowMinTime + 1);
        return look != nullptr;
    };
    EXPECT_FALSE(shown("")) << "a button that leads nowhere";
    EXPECT_TRUE(device->OpenedLinks.empty());
    EXPECT_TRUE(shown("https://store.test/sky-courier"));
    EXPECT_THAT(device->OpenedLinks, ElementsAre("https://store.test/sky-courier"));
    // Taken away again, the next ad hides it again.
    EXPECT_FALSE(shown(""));
    EXPECT_THAT(results, ElementsAre(AdsResult::Skipped, AdsResult::Skipped, AdsResult::Skipped));
}

TEST_F(AdsTest, AnIgnoredDeviceAsksForNothingAndIsServedOfflineFrom80Seconds) {
    IgnoreThisDevice();
    Open();
    RunUntil(79);
    // Zero after 79 seconds means that the device is not retried either, unlike one whose loads
    // fail.
    EXPECT_EQ(Ads().LoadRequests(), 0);
    EXPECT_TRUE(Controller().OnlineAdsAreBlocked());
    EXPECT_FALSE(AdsManager::IsFullscreenReady());
    EXPECT_FALSE(AdsManager::IsRewardReady());
    RunUntil(81);
    EXPECT_TRUE(AdsManager::IsFullscreenReady());
    EXPECT_FALSE(Ads().BannerOnScreen());
}

TEST_F(AdsTest, TheBannerShowsWhereItsSceneWantsItWithRoomMadeForIt) {
    Open();
    Run(1.5);
    EXPECT_TRUE(Ads().BannerOnScreen());
    const auto size = [this](const char* path) { return World().Find(path)->Get<engine::Rect>()->Size; };
    // Main is stretched over its parent with its pivot at the top, so a height of -75 makes it 75
    // units shorter and frees the bottom, where the 75 unit strip sits.
    EXPECT_EQ(size("Interface/Main"), engine::Vec2(0, -75));
    EXPECT_EQ(size("AdsCanvas/Banner"), engine::Vec2(0, 75));

    Open("Play", false);
    EXPECT_FALSE(Ads().BannerOnScreen());
    EXPECT_EQ(size("Interface/Main"), engine::Vec2(0, 0));
    // The "Play" scene brings a controller of its own, yet only one may remain.
    EXPECT_EQ(World().FindAllOfType<AdsController>().size(), 1u);

    // Back, the facade sees the screen's shape for the first time and has the online banner made anew.
    Open("Ads", true);
    Run(1.5);
    EXPECT_TRUE(Ads().BannerOnScreen());

    // Turned to portrait, the online banner is made anew and the strip is 90 units at 1280 pixels high.
    const int requests = Ads().LoadRequests();
    App().Input().SetScreenSize({720, 1280});
    Run(0.1);
    EXPECT_EQ(Ads().LoadRequests(), requests + 1);
    // 90 pixels on a screen 1280 high come to 90 * 1080 / 1280 = 75.9375 units of the 1080 high
    // interface.
    EXPECT_FLOAT_EQ(size("AdsCanvas/Banner").y, 90 / (1280.0f / 1080));

    AdsProfiler::SetAdsEnabled(false);
    // Asked for outright, the banner still stays away after the purchase, and the strip gives its
    // room back.
    World().FindOfType<AdsManager>()->ToggleBanner(true);
    Run(0.1);
    EXPECT_FALSE(Ads().BannerOnScreen());
    EXPECT_EQ(size("AdsCanvas/Banner"), engine::Vec2(0, 0));
}

TEST_F(AdsTest, TurningTheScreenGivesTheGamesOwnBannerThePictureOfItsShape) {
    // With every load failing, the strip holds the offline banner, whose picture has to follow the
    // screen's shape.
    Ads().LoadsFail = true;
    Open();
    Run(2);
    engine::Object* own = World().Find("AdsCanvas/Banner/Offline");
    ASSERT_NE(own, nullptr);
    const auto picture = [&] { return own->Get<engine::Image>()->Sprite; };
    const OfflineAdsBanner& banner = *own->Get<OfflineAdsBanner>();

    App().Input().SetScreenSize({720, 1280});
    Run(0.1);
    EXPECT_EQ(picture(), banner.Port);
    EXPECT_FLOAT_EQ(World().Find("AdsCanvas/Banner")->Get<engine::Rect>()->Size.y, 90 / (1280.0f / 1080));
    App().Input().SetScreenSize({1280, 720});
    Run(0.1);
    EXPECT_EQ(picture(), banner.Land);
    // Back at 720 high, the strip is 50 pixels, and 50 * 1080 / 720 = 75.
    EXPECT_FLOAT_EQ(World().Find("AdsCanvas/Banner")->Get<engine::Rect>()->Size.y, 75);
}

TEST(AdsManagerTest, TheBannersHeightFollowsTheScreensHeightInDensityFreeUnits) {
    // At 480 dpi a pixel is a third of a unit, so 1920 pixels are 640 units high. That gives a
    // banner of 50 units, or 150 pixels, and 150 * 1080 / 1920 = 84.375.
    EXPECT_FLOAT_EQ(BannerReferenceHeight(1920, 480), 84.375f);
    EXPECT_FLOAT_EQ(BannerReferenceHeight(800, 160), 121.5f);
    // A density of 0 counts as 160, one pixel to the unit: 90 * 1080 / 800 = 121.5, as in the case
    // before.
    EXPECT_FLOAT_EQ(BannerReferenceHeight(800, 0), 121.5f);
    EXPECT_FLOAT_EQ(BannerReferenceHeight(720, 0), 75);
    EXPECT_FLOAT_EQ(BannerReferenceHeight(400, 0), 33 * 1080 / 400.0f);
}

TEST_F(AdsTest, TheMediationNetworkHearsTheEuropeanUsersChoice) {
    Open();
    // Without a European user nobody is asked, and the network is told yes.
    EXPECT_EQ(Ads().MediationConsent(), true);

    Start();
    // The flag and the answer are both in place before Open, so the controller finds the refusal
    // when it starts.
    PrivacyPolicyPrefs::SetBool(PrivacyPolicyPrefs::EuropeanUserKey, true);
    Consent().ShowForm();
    Consent().Choose(false);
    Open();
    EXPECT_EQ(Ads().MediationConsent(), false);
}

}  // namespace
}  // namespace game
