#include <gmock/gmock.h>

#include "KitFixture.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "kits/ads/LocalAds.h"
#include "support/ExpectedLog.h"

namespace kits {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// A piece of the game that counts its frames.
class Counting : public engine::Component {
public:
    int Frames = 0;

private:
    // Stands still while the world is suspended, which is how a test sees that the game is
    // covered.
    void OnFrame() override { ++Frames; }
};

class LocalAdsTest : public KitFixture {
protected:
    /// Writes down every event of a rewarded ad, with the real time it came at.
    void Listen(AdsKit::RewardedAd& ad) {
        // The inner lambda holds its own copy of the word, since the handlers run long after this
        // method has returned.
        const auto note = [this](std::string what) { return [this, what] { heard.push_back(what); }; };
        ad.Loaded.Add(&listener, note("loaded"));
        ad.Opening.Add(&listener, note("opening"));
        ad.EarnedReward.Add(&listener, [this] {
            heard.push_back("reward");
            rewardAt = World().Time().RealNow();
        });
        ad.Closed.Add(&listener, [this] {
            heard.push_back("closed");
            closedAt = World().Time().RealNow();
        });
        ad.FailedToLoad.Add(&listener, [this](const std::string&) { heard.push_back("failed to load"); });
        ad.FailedToShow.Add(&listener, [this](const std::string&) { heard.push_back("failed to show"); });
    }
    std::shared_ptr<AdsKit::RewardedAd> LoadedRewarded() {
        auto ad = Kit().CreateRewarded("rewarded");
        Listen(*ad);
        ad->Load();
        // A tenth of a second past the answer time, so that rounding to whole frames cannot leave
        // the load pending.
        Seconds(Kit().AnswerSeconds + 0.1);
        EXPECT_TRUE(ad->IsLoaded());
        // Drops the "loaded" event, so that a test's expectations begin with the show.
        heard.clear();
        return ad;
    }
    std::string Status() const {
        // Without a card the result is a readable mismatch instead of a null dereference.
        engine::Object* status = Kit().Card() ? Kit().Card()->Find("Card/Status") : nullptr;
        return status ? status->Get<engine::Text>()->Content : "<no card>";
    }
    LocalAds& Kit() const { return App().State<LocalAds>(); }

    // The handlers of all ads in a test are added under this one object.
    engine::Tracked listener;
    std::vector<std::string> heard;
    double rewardAt = 0;
    double closedAt = 0;
};

TEST_F(LocalAdsTest, LoadsAreAnsweredLaterAsTheStandInIsTold) {
    auto interstitial = Kit().CreateInterstitial("interstitial");
    std::vector<std::string> answers;
    interstitial->Loaded.Add(&listener, [&] { answers.push_back("loaded"); });
    interstitial->Load();
    EXPECT_THAT(answers, IsEmpty());
    Seconds(Kit().AnswerSeconds - 0.1);
    EXPECT_THAT(answers, IsEmpty());
    // From 0.1 s before the answer time to 0.1 s after it.
    Seconds(0.2);
    EXPECT_THAT(answers, ElementsAre("loaded"));
    EXPECT_TRUE(interstitial->IsLoaded());

    Kit().LoadsFail = true;
    auto failing = Kit().CreateInterstitial("interstitial");
    // Loads are told to fail by now, yet an empty ad unit gets its own message, so that reason
    // takes precedence over the setting.
    auto nameless = Kit().CreateInterstitial("");
    for (const auto& ad : {failing, nameless}) {
        ad->FailedToLoad.Add(&listener, [&](const std::string& why) { answers.push_back(why); });
        ad->Load();
    }
    Seconds(Kit().AnswerSeconds + 0.1);
    EXPECT_THAT(answers, ElementsAre("loaded", "No ad to show: the stand-in was told to fail its loads.",
                                     "No ad unit was given."));
    EXPECT_FALSE(failing->IsLoaded());
    // Failed loads count as requests too, even the one without an ad unit.
    EXPECT_EQ(Kit().LoadRequests(), 3);
}

TEST_F(LocalAdsTest, AFullScreenAdCoversTheGameWhileRealTimeRuns) {
    auto& game = World().Create("Game").Add<Counting>();
    // With this audience the card closes by itself once the ad has run; nothing here taps it.
    Kit().Audience = LocalAds::Viewer::Watches;
    auto ad = LoadedRewarded();
    App().Input().RequestCursorCapture(true);
    const int framesBefore = game.Frames;
    const double gameTime = World().Time().Now();
    // Both clocks are read right before the show: game time must stay at its value, and real time
    // is the start for measuring the ad's length.
    const double realTime = World().Time().RealNow();

    ad->Show();
    EXPECT_THAT(heard, IsEmpty());
    Seconds(1);
    EXPECT_FALSE(App().Input().CursorCaptured()) << "the card is to be clicked";
    // Play asks for the cursor again, as the controls do when the pause screen that opened the ad goes.
    App().Input().RequestCursorCapture(true);
    // Four seconds in all, still short of the ad's end.
    Seconds(3);
    EXPECT_TRUE(Kit().AdOnScreen());
    EXPECT_TRUE(World().Suspended());
    EXPECT_FALSE(App().Input().CursorCaptured()) << "the card still is to be clicked";
    EXPECT_EQ(game.Frames, framesBefore);
    EXPECT_EQ(World().Time().Now(), gameTime);
    // Even "opening" is held back while the ad covers the game; the events arrive together, in
    // order, once it is over.
    EXPECT_THAT(heard, IsEmpty());

    // This makes 5.2 s, past the end of the ad and with a few frames left for the game to run
    // again.
    Seconds(1.2);
    EXPECT_FALSE(Kit().AdOnScreen());
    EXPECT_FALSE(World().Suspended());
    // The request made during the ad was remembered, not dropped, and takes effect when the card
    // goes.
    EXPECT_TRUE(App().Input().CursorCaptured()) << "play has the cursor back";
    EXPECT_THAT(heard, ElementsAre("opening", "reward", "closed"));
    // Two frames, about 0.033 s, allow for the frame the ad starts in and the one its events come
    // in.
    EXPECT_NEAR(closedAt - realTime, Kit().AdSeconds, 2 * kFrame);
    EXPECT_GT(game.Frames, framesBefore);
}

TEST_F(LocalAdsTest, ThePlayerClosesTheCardAndAnEarlyCloseEarnsNothing) {
    auto early = LoadedRewarded();
    early->Show();
    Seconds(2.5);
    // The countdown shows whole seconds rounded up: 2.5 s into a 5 s ad, the 2.5 s left read as 3.
    EXPECT_EQ(Status(), "Reward in 3 s");
    EXPECT_EQ(World().Find("AdCard(Clone)/Card/Headline")->Get<engine::Text>()->Content, "Sky Courier");
    Tap("AdCard(Clone)/Card/Close");
    // One more frame after the tap lets the close event reach the listener.
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("opening", "closed"));

    auto watched = LoadedRewarded();
    watched->Show();
    // A second past the end the card is still up: with the default audience the reward is earned
    // on time, but closing is left to the player.
    Seconds(Kit().AdSeconds + 1);
    EXPECT_TRUE(Kit().AdOnScreen());
    EXPECT_EQ(Status(), "Reward earned");
    Tap("AdCard(Clone)/Card/Close");
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("opening", "reward", "closed"));
    EXPECT_FALSE(Kit().AdOnScreen());
}

/// Between the words and the button, a rewarded ad counts down; a plain one has nothing there and leaves no gap.
TEST_F(LocalAdsTest, APlainAdsCardClosesUpTheBandARewardedAdCountsDownIn) {
    const auto gap = [this] {
        Frames(1);  // laid out
        const auto bounds = [this](std::string_view part) {
            return Kit().Card()->Find(part)->Get<engine::Rect>()->ScreenBounds();
        };
        const engine::Box body = bounds("Card/Body"), close = bounds("Card/Close");
        return body.Min.y - close.Max.y;  // y up: the button lies below the words
    };
    const auto statusShown = [this] { return Kit().Card()->Find("Card/Status")->ActiveInHierarchy(); };

    auto rewarded = LoadedRewarded();
    rewarded->Show();
    // The gap is measured on the card itself, so without one the test has to stop here.
    ASSERT_TRUE(Kit().AdOnScreen());
    const float rewardedGap = gap();
    // Height of the band alone, without the spacing around it.
    const float countdown = Kit().Card()->Find("Card/Status")->Get<engine::Rect>()->ScreenBounds().Height();
    EXPECT_TRUE(statusShown());
    EXPECT_EQ(Status(), "Reward in 5 s");
    Tap("AdCard(Clone)/Card/Close");
    Frames(1);

    auto plain = Kit().CreateInterstitial("interstitial");
    plain->Load();
    Seconds(Kit().AnswerSeconds + 0.1);
    plain->Show();
    ASSERT_TRUE(Kit().AdOnScreen());
    const float plainGap = gap();
    EXPECT_FALSE(statusShown());
    // More than the band itself must go. Were the rewarded gap 60 and the band 40, the plain gap
    // would have to be under 20, so spacing left on both sides of a hidden band fails.
    EXPECT_LT(plainGap, rewardedGap - countdown) << "the plain card keeps an empty band where the countdown goes";
    EXPECT_GT(plainGap, 0) << "the button runs into the words";
    Tap("AdCard(Clone)/Card/Close");
    Frames(1);

    // And the next rewarded ad has its band back.
    auto again = LoadedRewarded();
    again->Show();
    // Hiding the band for the plain ad must not carry over; half a unit allows for rounding in the
    // layout.
    EXPECT_NEAR(gap(), rewardedGap, 0.5f);
    EXPECT_TRUE(statusShown());
}

TEST_F(LocalAdsTest, ALateRewardComesAfterTheClose) {
    Kit().Audience = LocalAds::Viewer::Watches;
    Kit().RewardLag = 0.05;
    auto ad = LoadedRewarded();
    ad->Show();
    // Leaves time for the close and for the reward that trails it.
    Seconds(Kit().AdSeconds + 0.5);
    EXPECT_THAT(heard, ElementsAre("opening", "closed", "reward"));
    // The lag is three frames long; a frame and a half either way covers events landing on frame
    // boundaries.
    EXPECT_NEAR(rewardAt - closedAt, 0.05, 1.5 * kFrame);
}

TEST_F(LocalAdsTest, AnAdIsShownOnceAndOnlyWhenLoaded) {
    // This audience closes the card at once, so two frames see the whole show and no reward is
    // earned.
    Kit().Audience = LocalAds::Viewer::Skips;
    auto unloaded = Kit().CreateRewarded("rewarded");
    Listen(*unloaded);
    unloaded->Show();
    // The failure is reported in a later frame, not from within the call.
    EXPECT_THAT(heard, IsEmpty());
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("failed to show"));
    EXPECT_FALSE(Kit().AdOnScreen());

    auto ad = LoadedRewarded();
    ad->Show();
    Frames(2);
    EXPECT_THAT(heard, ElementsAre("opening", "closed"));
    // Showing uses up the load; another show needs a new one.
    EXPECT_FALSE(ad->IsLoaded());
    ad->Show();
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("opening", "closed", "failed to show"));

    // Has to be in place before the show that logs the warning. The interstitial has no listener
    // here, so the log is where its refusal is seen.
    const support::ExpectedLog warning("not loaded cannot be shown", engine::LogLevel::Warning);
    Kit().CreateInterstitial("interstitial")->Show();
    EXPECT_FALSE(Kit().AdOnScreen());
}

TEST_F(LocalAdsTest, TheBannerStripIsUpWhileLoadedAndShownAtTheAdaptiveHeight) {
    auto banner = Kit().CreateBanner("banner");
    // Asked for before there is anything to show: the wish is kept, and the strip comes up when
    // the load is answered.
    banner->Show();
    banner->Load();
    Frames(1);
    EXPECT_FALSE(Kit().BannerOnScreen());
    Seconds(Kit().AnswerSeconds);
    ASSERT_TRUE(Kit().BannerOnScreen());
    const auto height = [this] { return World().Find("AdBanner(Clone)/Strip")->Get<engine::Rect>()->Area().Height(); };
    EXPECT_EQ(height(), 50);
    App().Input().SetScreenSize({1920, 1080});
    Frames(2);
    // The strip follows a change of screen size without another load. The screen's height decides,
    // as 720 gives 50 and 1080 gives 90.
    EXPECT_EQ(height(), 90);

    banner->Hide();
    Frames(1);
    EXPECT_FALSE(Kit().BannerOnScreen());
    banner->Show();
    Frames(1);
    EXPECT_TRUE(Kit().BannerOnScreen());
    banner->Destroy();
    // A destroyed banner stays away, whatever is asked of it afterwards.
    banner->Show();
    Frames(1);
    EXPECT_FALSE(Kit().BannerOnScreen());
    EXPECT_EQ(World().Find("AdBanner(Clone)"), nullptr);

    // Both sides of each step: up to and including 400 the strip is 33 high, up to and including
    // 720 it is 50, and above that 90.
    for (const auto& [screen, strip] :
         {std::pair{1081.0f, 90.0f}, {721.0f, 90.0f}, {720.0f, 50.0f}, {401.0f, 50.0f}, {400.0f, 33.0f}}) {
        EXPECT_EQ(LocalAds::AdaptiveBannerHeight(screen), strip) << screen;
    }
}

}  // namespace
}  // namespace kits
