#include <gmock/gmock.h>

#include "ServicesFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/foundation/audio/SoundManager.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/services/consent/ConsentManagerAndroid.h"
#include "game/services/consent/PrivacyPolicyManager.h"
#include "game/services/consent/PrivacyPolicyPrefs.h"
#include "game/services/consent/PrivacyViewController.h"
#include "game/services/consent/SharedPreferencesManager.h"

namespace game {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ConsentTest : public ServicesFixture {
protected:
    ConsentTest() {
        WriteScene("Menu", "  Title: {}\n");
        WriteScene("Consent", R"(  Flow:
    components:
      PrivacyPolicyManager: {showPrivacyPolicy: /Interface/Panel, text: /Interface/Panel/Message}
  Interface:
    components: {Rect: {}, Canvas: {}}
    children:
      Panel:
        components: {Rect: {}, CanvasGroup: {}}
        children:
          Message: {components: {Rect: {}, Text: {}}}
)");
    }

    // Two frames are enough for an already accepted policy to reach Menu, yet too few for the
    // panel to appear when the player must be asked.
    void Open() {
        World().LoadScene("Consent");
        Frames(2);
    }
    PrivacyPolicyManager& Flow() const { return *World().Find("Flow")->Get<PrivacyPolicyManager>(); }
    // False also when the scene has no such panel, so it can be asked after the flow has moved on
    // to Menu.
    bool PanelShown() const {
        const engine::Object* panel = World().Find("Interface/Panel");
        const auto* group = panel ? panel->Get<engine::CanvasGroup>() : nullptr;
        return group && group->Alpha == 1 && group->Interactable;
    }
    // Tells whether the key is present, whatever its value: a stored false differs from an answer
    // not yet known.
    bool Stored(const char* key) const { return Store().HasKey(key); }
};

TEST_F(ConsentTest, OnceAcceptedTheFirstSceneGoesStraightOn) {
    PrivacyPolicyPrefs::SetBool(PrivacyPolicyPrefs::PrivacyPolicyAcceptedKey, true);
    Open();
    EXPECT_EQ(SceneName(), "Menu");
    EXPECT_EQ(Consent().InfoRequests(), 0);
}

TEST_F(ConsentTest, OutsideTheEuropeanAreaTheGamesOwnPanelAsksAndItsAcceptIsKept) {
    Open();
    // The panel stays hidden until the answer about the player's region is in, which the second of
    // frames below allows for.
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(World().Find("Interface/Panel/Message")->Get<engine::Text>()->Content, PrivacyPolicyManager::Message);
    Run(1);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(Stored(PrivacyPolicyPrefs::EuropeanUserKey));
    EXPECT_FALSE(PrivacyPolicyPrefs::GetBool(PrivacyPolicyPrefs::EuropeanUserKey));
    EXPECT_EQ(SceneName(), "Consent");

    Flow().AcceptButtonClicked();
    Frames(1);
    EXPECT_EQ(SceneName(), "Menu");
    EXPECT_TRUE(PrivacyPolicyPrefs::GetBool(PrivacyPolicyPrefs::PrivacyPolicyAcceptedKey));

    // The acceptance comes back from the save folder. The new application's request count starts
    // at zero, so a zero below means that this start asked nothing.
    Start();
    Open();
    EXPECT_EQ(SceneName(), "Menu");
    EXPECT_EQ(Consent().InfoRequests(), 0);
}

TEST_F(ConsentTest, AEuropeanUserSettlesTheKitsFormAndPassesThroughItOnLaterStarts) {
    Consent().European = true;
    Consent().Answerer = kits::LocalConsent::Chooser::Refuses;
    Open();
    Run(3);
    EXPECT_EQ(SceneName(), "Menu");
    EXPECT_EQ(Consent().FormsShown(), 1);
    EXPECT_TRUE(SoundManager::instance().MusicMuted());
    EXPECT_TRUE(PrivacyPolicyPrefs::GetBool(PrivacyPolicyPrefs::EuropeanUserKey));
    // A European's answer does not count as accepting the game's own panel. That is why the next
    // start still makes one info request instead of skipping the flow.
    EXPECT_FALSE(Stored(PrivacyPolicyPrefs::PrivacyPolicyAcceptedKey));

    Start();
    Consent().European = true;
    Open();
    Run(3);
    EXPECT_EQ(SceneName(), "Menu");
    EXPECT_EQ(Consent().InfoRequests(), 1);
    EXPECT_EQ(Consent().FormsShown(), 0);

    // With the choices forgotten, the form is required again.
    ConsentManagerAndroid().ResetConsentState();
    Start();
    Consent().European = true;
    Consent().Answerer = kits::LocalConsent::Chooser::Accepts;
    Open();
    Run(3);
    EXPECT_EQ(SceneName(), "Menu");
    EXPECT_EQ(Consent().FormsShown(), 1);
}

TEST_F(ConsentTest, FailuresLetThePlayerOnOrFallBackToTheOwnPanel) {
    struct Case {
        const char* name;
        bool knownEuropean, infoFails, formFails;
        const char* scene;
        bool panel;
    };
    // With no info the stored European flag decides: unknown players get the own panel, known
    // Europeans go on to Menu. A form that fails also lets the player on.
    for (const Case& test : {Case{"info fails, not known", false, true, false, "Consent", true},
                             Case{"info fails, known European", true, true, false, "Menu", false},
                             Case{"form fails", false, false, true, "Menu", false}}) {
        Start();
        // The store outlives Start(), so the European flag of the second case would otherwise leak
        // into the third.
        Store().DeleteAll();
        if (test.knownEuropean) PrivacyPolicyPrefs::SetBool(PrivacyPolicyPrefs::EuropeanUserKey, true);
        Consent().European = test.formFails;
        Consent().InfoFails = test.infoFails;
        Consent().FormFails = test.formFails;
        Open();
        Run(2);
        EXPECT_EQ(SceneName(), test.scene) << test.name;
        EXPECT_EQ(PanelShown(), test.panel) << test.name;
    }
}

TEST_F(ConsentTest, AConfirmationIsStoredAndToldToTheAnalyticsWhenThereAreAny) {
    Open();
    Flow().Confirm();
    // The fallback is false, so true can only come from the stored confirmation.
    EXPECT_TRUE(BaseProfile::ResolveValue(PrivacyViewController::ConfirmedKey, false));
    EXPECT_THAT(Analytics().Collected(), IsEmpty());

    // Replaces the scene of the same name before the restart, now with analytics objects but
    // without panel or text, which Confirm() has to do without.
    WriteScene("Consent", R"(  Flow: {components: {PrivacyPolicyManager: {}}}
  Analytics: {components: {AnalyticsManager: {}, KitAnalyticsAdapter: {}}}
)");
    Start();
    Open();
    Flow().Confirm();
    Run(1);
    EXPECT_THAT(Analytics().Collected(), ElementsAre("T_Session_start", "AM_PPolicy_Confirmed"));
}

TEST_F(ConsentTest, TheMenusPanelAsksAfterTheBenchmarkUntilConfirmed) {
    // Writes and loads the scene anew on each call, so each result reflects the stored state and
    // not an earlier panel. Null means the panel took itself away.
    const auto open = [this] {
        WriteScene("Privacy", R"(  Interface:
    components: {Rect: {}, Canvas: {}}
    children:
      Privacy:
        components: {Rect: {}, CanvasGroup: {}, PrivacyViewController: {m_CanvasGroup: .}}
)");
        World().LoadScene("Privacy");
        Frames(2);
        return World().Find("Interface/Privacy");
    };
    EXPECT_EQ(open(), nullptr);  // before the benchmark it goes away

    QualityManager::SetPerformanceDetected(true);
    engine::Object* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Get<engine::CanvasGroup>()->Alpha, 1);
    EXPECT_TRUE(SoundManager::instance().MusicMuted());
    panel->Get<PrivacyViewController>()->Confirm();
    Frames(2);
    // The confirmed panel is switched off, and its mute is lifted with it.
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(SoundManager::instance().MusicMuted());
    EXPECT_EQ(open(), nullptr);
}

TEST(SharedPreferencesTest, ConsentStringsAreReadByPositionAndProviderLists) {
    // Vendor numbers count from one: in "0101" vendor 2 is the second character, a 1, and vendor 3
    // the third, a 0. Zero is no position at all.
    EXPECT_TRUE(ConsentGiven("0101", 2));
    EXPECT_FALSE(ConsentGiven("0101", 3));
    EXPECT_FALSE(ConsentGiven("0101", 5));  // shorter than the vendor number
    EXPECT_FALSE(ConsentGiven("", 1));
    EXPECT_FALSE(ConsentGiven("1", 0));

    // What precedes the first tilde is dropped and the rest is split at the dots. A second tilde
    // stays inside its item, and text with no tilde yields no vendors.
    EXPECT_THAT(NonIabVendors("2~1.35.41"), ElementsAre("1", "35", "41"));
    EXPECT_THAT(NonIabVendors("2~1.35~41"), ElementsAre("1", "35~41"));
    EXPECT_THAT(NonIabVendors(""), IsEmpty());
    EXPECT_THAT(NonIabVendors("1.35.41"), IsEmpty());
}

}  // namespace
}  // namespace game
