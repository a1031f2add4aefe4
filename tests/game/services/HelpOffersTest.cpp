/*
 * Plays the offers of help in return for a rewarded advert, from the question in the shared dialog
 * to the reward and the answer told to the caller. An offer passes three gates: an advert must
 * have loaded, the pause since the last answer must be over, and the player must say yes. Tests
 * therefore let time run first, then make the offer, click the dialog and run past the advert's
 * length. Answers gather in one list in the order they come, so comparing the whole list also
 * catches an extra or missing callback.
 */
#include <set>

#include <gmock/gmock.h>

#include "ServicesFixture.h"
#include "engine/core/Enum.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/services/ads/AdsController.h"
#include "game/services/help/FreeMoneyManager.h"
#include "game/services/help/HelpfulAds.h"
#include "game/services/help/HelpfullAdsManager.h"
#include "game/ui/panels/UniversalYesNoPanel.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The game scene's part that the offers need: the ads, the counters, a hero body whose stamina is the help's, the
/// offers of the content and the shared dialog, with two free-money buttons.
constexpr const char* kScene = R"(  Ads:
    components:
      AdsController: {BannerUnitId: banner, InterstitialUnitId: interstitial, RewardedUnitId: rewarded}
  Progress: {components: {PlayerInfoManager: {}}}
  Players: {components: {PlayerManager: {}}}
  Hero: {components: {Player: {stats: {upgradeValues: data/economy/upgrades.yaml, stamina: {Name: Stamina}}}}}
  HelpOffers: {extends: templates/services/HelpOffers.yaml}
  Dialog: {extends: ui/menu/YesNoDialog.yaml}
  Interface:
    components: {Rect: {}, Canvas: {}}
    children:
      FreeMoney:
        components: {Rect: {}, FreeMoneyManager: {MoneyButton: Button}}
        children:
          Button: {components: {Rect: {}, Image: {}, Button: {}}}
      FreeGems:
        components: {Rect: {}, FreeMoneyManagerImproved: {ByGems: true}}
        children:
          Button: {components: {Rect: {}, Image: {}, Button: {}}}
)";

class HelpOffersTest : public ServicesFixture {
protected:
    // Viewers watch to the end unless a test says otherwise. The two frames let the scene's
    // objects start, but are too short for an advert to load.
    HelpOffersTest() {
        Ads().Audience = kits::LocalAds::Viewer::Watches;
        WriteScene("Play", kScene);
        World().LoadScene("Play");
        Frames(2);
    }

    // Dereferences the instance unchecked, so it needs a loaded scene that holds the manager.
    HelpfullAdsManager& Offers() const { return *HelpfullAdsManager::Instance(); }
    UniversalYesNoPanel& Dialog() const { return *UniversalYesNoPanel::Instance(); }
    CharacterStat& Stamina() const { return PlayerManager::Instance()->Player->stats.stamina; }
    // The callback holds this fixture and appends to its list, so several offers can share the
    // list.
    HelpfullAdsManager::HelpCallback Record() {
        return [this](bool given) { answers.push_back(given); };
    }
    /// Until the rewarded ad has loaded.
    void LetTheAdLoad() { Run(Ads().AnswerSeconds + 0.2); }
    std::string Question() const { return World().Find("Dialog/Content/Card/Message")->Get<engine::Text>()->Content; }

    std::vector<bool> answers;
};

TEST_F(HelpOffersTest, AnOfferNeedsALoadedAdvertAndAPauseSinceTheLastAnswer) {
    // No advert has loaded yet, so the refusal comes at once, without a dialog.
    Offers().OfferAssistance(HelpfullAdsType::Stamina, Record());
    EXPECT_THAT(answers, ElementsAre(false));
    EXPECT_FALSE(Dialog().IsShown());

    LetTheAdLoad();
    ASSERT_TRUE(Offers().IsReady());
    Offers().OfferAssistance(HelpfullAdsType::Stamina, Record());
    ASSERT_TRUE(Dialog().IsShown());
    EXPECT_EQ(Question(), "Out of breath? Watch an advert and get half your stamina back.");
    // The game stands still while the question is open, and either the answer or the closing must
    // set it going again.
    EXPECT_EQ(World().Time().Scale(), 0);
    Dialog().NoClick();
    EXPECT_THAT(answers, ElementsAre(false, false));
    EXPECT_EQ(World().Time().Scale(), 1);

    // Declining starts the pause too: two minutes of play.
    EXPECT_FALSE(Offers().IsReady());
    Offers().OfferAssistance(HelpfullAdsType::Stamina, Record());
    EXPECT_FALSE(Dialog().IsShown());
    // 119 s fall short of the 120 s pause; the further 1.5 s bring it to 120.5 and past the end.
    Run(119);
    EXPECT_FALSE(Offers().IsReady());
    Run(1.5);
    EXPECT_TRUE(Offers().IsReady());
}

TEST_F(HelpOffersTest, AWatchedAdvertGivesTheHelpBeforeItSaysYesAndAnotherWaitsTwoMinutes) {
    LetTheAdLoad();
    // Starting from empty makes the result exactly half the maximum, with nothing left over from
    // before.
    Stamina().Set(0);
    // No stamina the help could leave, so a callback that did not run would show.
    float staminaWhenTold = -1;
    Offers().OfferAssistance(HelpfullAdsType::Stamina, [&](bool given) {
        answers.push_back(given);
        // Read inside the callback to pin the order: a caller told yes may already rely on the
        // stamina being there.
        staminaWhenTold = Stamina().Current;
    });
    Dialog().YesClick();
    EXPECT_TRUE(Ads().AdOnScreen());
    Run(Ads().AdSeconds + 0.5);
    EXPECT_THAT(answers, ElementsAre(true));
    ASSERT_GT(Stamina().Max, 0);
    EXPECT_FLOAT_EQ(staminaWhenTold, Stamina().Max / 2);
    EXPECT_FLOAT_EQ(Stamina().Current, Stamina().Max / 2);

    // The pause runs from the advert's end, within the half second of margin above. After 115 s
    // more it is still on; after another 10 it is over.
    Run(115);
    EXPECT_FALSE(Offers().IsReady());
    Offers().OfferAssistance(HelpfullAdsType::Stamina, Record());
    // An offer made during the pause is refused through the callback immediately.
    EXPECT_THAT(answers, ElementsAre(true, false));
    Run(10);
    EXPECT_TRUE(Offers().IsReady());
}

TEST_F(HelpOffersTest, ASkippedAdvertGivesNothing) {
    // Overrides the constructor's choice before the advert is shown.
    Ads().Audience = kits::LocalAds::Viewer::Skips;
    LetTheAdLoad();
    Stamina().Set(10);
    Offers().OfferAssistance(HelpfullAdsType::Stamina, Record());
    Dialog().YesClick();
    Run(1);
    EXPECT_THAT(answers, ElementsAre(false));
    EXPECT_FLOAT_EQ(Stamina().Current, 10);
}

TEST_F(HelpOffersTest, AWatchedAdvertHealsAQuarterAndRaisesHealthFromBelowNothingFirst) {
    CharacterStat& health = PlayerManager::Instance()->Player->Health;
    ASSERT_GT(health.Max, 0);
    struct Case {
        float before;
        float after;
    };
    // With a maximum of 100 the help is 25. So 50 becomes 75, 90 would be 115 and stops at 100,
    // and -5 is first raised to 1 and ends at 26, not 20.
    for (const Case& heal : {Case{50, 75}, Case{90, 100}, Case{-5, 26}}) {
        LetTheAdLoad();
        // From the second pass on, a rewarded advert has just been shown and its pause must run
        // out before the next.
        Run(AdsController::RewardShowMinTime);
        // Set after the waiting, so that nothing which happens in those seconds can shift the
        // starting values.
        health.Max = 100;
        health.Current = heal.before;
        Offers().OfferAssistance(HelpfullAdsType::Heal, Record());
        Dialog().YesClick();
        Run(Ads().AdSeconds + 0.5);
        EXPECT_FLOAT_EQ(health.Current, heal.after) << "from " << heal.before;
    }
    EXPECT_THAT(answers, ElementsAre(true, true, true));
    // The text is a whole percentage with a space after it: 33.3 is shown as 33.
    EXPECT_EQ(HealedText(0.25f), "25% ");
    EXPECT_EQ(HealedText(0.333f), "33% ");
}

TEST_F(HelpOffersTest, MoneyAndGemsComeForAnAdvert) {
    // The starting balances are read rather than assumed, so only the gain of 300 and of 5 is
    // tested.
    const int money = PlayerInfoManager::Money();
    const int gems = PlayerInfoManager::Gems();
    for (const HelpfullAdsType kind : {HelpfullAdsType::FreeMoney, HelpfullAdsType::FreeGems}) {
        LetTheAdLoad();
        Run(AdsController::RewardShowMinTime);  // the pauses of both the offers and the rewarded ads
        ASSERT_TRUE(Offers().IsReady());
        Offers().OfferAssistance(kind, Record());
        Dialog().YesClick();
        Run(Ads().AdSeconds + 0.5);
    }
    EXPECT_THAT(answers, ElementsAre(true, true));
    EXPECT_EQ(PlayerInfoManager::Money(), money + 300);
    EXPECT_EQ(PlayerInfoManager::Gems(), gems + 5);
}

TEST_F(HelpOffersTest, EveryKindTheGameAsksForIsOfferedWithAQuestionOfItsOwn) {
    // A set keeps equal texts once, so five entries at the end mean five different questions.
    std::set<std::string> questions;
    for (const HelpfullAdsType kind : {HelpfullAdsType::Stamina, HelpfullAdsType::Ammo, HelpfullAdsType::Ressurect,
                                       HelpfullAdsType::FreeMoney, HelpfullAdsType::FreeGems}) {
        // Each No below starts the offers' pause again, so it has to be waited out before every
        // kind.
        Run(Offers().HelpTimerLength + 0.1);
        ASSERT_TRUE(Offers().IsReady());
        Offers().OfferAssistance(kind, Record());
        ASSERT_TRUE(Dialog().IsShown()) << engine::EnumName(kind);
        EXPECT_FALSE(Question().empty()) << engine::EnumName(kind);
        questions.insert(Question());
        Dialog().NoClick();
    }
    EXPECT_EQ(questions.size(), 5u);
    EXPECT_THAT(answers, ElementsAre(false, false, false, false, false));
}

TEST_F(HelpOffersTest, MoneyForAnAdvertStopsAtTheMaximumOfAFullWallet) {
    // Added in 32 bits, a million on a full wallet would wrap below zero and be clamped to nothing.
    MoneyAds* offer = nullptr;
    // Searches every object of the scene for the money offer. The type alone does not settle it,
    // so the kind it offers is compared too.
    World().VisitRoots([&](engine::Object& root) {
        root.Visit([&](engine::Object& object) {
            auto* ads = object.Get<MoneyAds>();
            if (ads && ads->AdsType == HelpfullAdsType::FreeMoney) offer = ads;
        });
    });
    ASSERT_NE(offer, nullptr);
    offer->AddedMoney = 1000000;
    // Leaves room for 100 while the offer adds a million, so the sum passes the limit and must
    // stop exactly there.
    PlayerInfoManager::SetMoney(PlayerInfoManager::MoneyMaxValue - 100);
    LetTheAdLoad();
    Run(AdsController::RewardShowMinTime);
    ASSERT_TRUE(Offers().IsReady());
    Offers().OfferAssistance(HelpfullAdsType::FreeMoney, Record());
    Dialog().YesClick();
    Run(Ads().AdSeconds + 0.5);
    EXPECT_THAT(answers, ElementsAre(true));
    EXPECT_EQ(PlayerInfoManager::Money(), PlayerInfoManager::MoneyMaxValue);
}

TEST_F(HelpOffersTest, AKindThatNoChildOffersIsADesignersError) {
    // Without a loaded advert the offer would be refused with false before the missing kind came
    // to light.
    LetTheAdLoad();
    // The inner handler checks the message and throws again, so that the outer check still sees
    // the exception's type.
    EXPECT_THROW(
        {
            try {
                Offers().OfferAssistance(HelpfullAdsType::None, Record());
            } catch (const std::invalid_argument& error) {
                EXPECT_STREQ(error.what(), "HelpfullAds for None type not found!");
                throw;
            }
        },
        std::invalid_argument);
    // The error replaces the answer: the callback is not called as well.
    EXPECT_THAT(answers, IsEmpty());
}

TEST_F(HelpOffersTest, TheFreeMoneyButtonsFollowTheOffersOnceASecond) {
    engine::Object& moneyButton = *World().Find("Interface/FreeMoney")->Find("Button");
    engine::Button& gemsButton = *World().Find("Interface/FreeGems/Button")->Get<engine::Button>();
    // The first check after loading is still to come, so both buttons are off. The money button is
    // hidden as an object, while the gems button stays visible and merely cannot be pressed.
    Run(0.5);
    EXPECT_FALSE(moneyButton.ActiveSelf());
    EXPECT_FALSE(gemsButton.Interactable);
    Run(1);
    ASSERT_TRUE(moneyButton.ActiveSelf());
    EXPECT_TRUE(gemsButton.Interactable);

    World().Find("Interface/FreeGems")->Get<FreeMoneyManagerImproved>()->Click();
    // A click disables the button at once, without waiting for the next check.
    EXPECT_FALSE(gemsButton.Interactable);
    EXPECT_TRUE(Dialog().IsShown());
    Dialog().NoClick();
    // Declining starts the pause, and slightly more than a second guarantees that a check has seen
    // it.
    Run(1.1);
    EXPECT_FALSE(moneyButton.ActiveSelf());
}

TEST_F(HelpOffersTest, WithoutAManagerNoOfferIsReady) {
    WriteScene("Empty", "  Nothing: {}\n");
    World().LoadScene("Empty");
    Frames(2);
    // The static question can be asked with no manager about, unlike Offers(), which would
    // dereference null here.
    EXPECT_FALSE(HelpfullAdsManager::OffersReady());
    // Must be in place before Instance() is called, since that call writes the line.
    const support::ExpectedLog missing("HelpfullAdsManager is not initialized", engine::LogLevel::Info);
    EXPECT_EQ(HelpfullAdsManager::Instance(), nullptr);
}

}  // namespace
}  // namespace game
