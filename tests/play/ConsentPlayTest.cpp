#include <fstream>

#include <gmock/gmock.h>

#include "engine/input/InputEvent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/services/consent/PrivacyViewController.h"
#include "kits/analytics/LocalAnalytics.h"
#include "kits/consent/LocalConsent.h"
#include "support/PlayTest.h"

namespace {

using engine::Object;

/// The first start, played with the mouse: the consent scene, the game's own panel or the consent kit's form, and
/// the menu after them.
class ConsentPlay : public support::PlayTest {
protected:
    bool PanelShown() const {
        const Object* panel = World().Find("Interface/Policy");
        return panel && panel->Get<engine::CanvasGroup>()->Alpha == 1;
    }
    kits::LocalConsent& Consent() const { return App().State<kits::LocalConsent>(); }
    kits::LocalAnalytics& Analytics() const { return App().State<kits::LocalAnalytics>(); }

    std::vector<std::string> LoggedEvents() const {
        std::ifstream file(save.Path() / kits::LocalAnalytics::kLogFile);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(ConsentPlay, AFreshStartAsksOnceWithTheGamesOwnPanel) {
    Launch();
    EXPECT_EQ(SceneName(), "Consent");
    ASSERT_TRUE(WaitFor([&] { return PanelShown(); }, 2));
    EXPECT_THAT(World().Find("Interface/Policy/Card/Message")->Get<engine::Text>()->Content,
                testing::HasSubstr("privacy policy"));
    Frames(10);  // the buttons come out of their disabled tint
    Screenshot("panel");

    Click("Interface/Policy/Card/Buttons/Accept", {0.5f, 0.5f}, 0);
    ASSERT_TRUE(WaitFor([&] { return SceneName() == "Menu" || SceneName() == "PerformanceDetecting"; }, 2));
    EXPECT_TRUE(WaitFor([&] { return !Analytics().Collected().empty(); }, 3));
    EXPECT_THAT(LoggedEvents(), testing::ElementsAre("T_Session_start"));
    // Accepting is also the confirmation that the menu would otherwise ask for.
    EXPECT_TRUE(game::BaseProfile::ResolveValue(game::PrivacyViewController::ConfirmedKey, false));

    Restart();
    EXPECT_TRUE(WaitFor([&] { return SceneName() != "Consent"; }, 0.5));
    EXPECT_EQ(Consent().InfoRequests(), 0);
}

// "Read the policy" shows the policy's own text on the card, with no link out; Back or Escape bring the question
// back, still to be answered.
TEST_F(ConsentPlay, ThePolicyIsReadOnTheCardAndBackOrEscapeReturnToTheQuestion) {
    Launch();
    ASSERT_TRUE(WaitFor([&] { return PanelShown(); }, 2));
    Frames(10);
    const Object* page = World().Find("Interface/Policy/Card")->Find("Page");
    ASSERT_NE(page, nullptr);
    const auto pageOpen = [&] { return page->ActiveInHierarchy(); };
    ASSERT_FALSE(pageOpen());
    for (const bool byEscape : {false, true}) {
        Click("Interface/Policy/Card/Buttons/Read");
        ASSERT_TRUE(pageOpen());
        EXPECT_THAT(World().Find("Interface/Policy/Card/Page/Policy")->Get<engine::Text>()->Content,
                    testing::HasSubstr("sends nothing anywhere"));
        if (byEscape) {
            Tap(engine::Key::Escape);
        } else {
            Screenshot("policy");
            Click("Interface/Policy/Card/Page/Back");
        }
        EXPECT_FALSE(pageOpen()) << (byEscape ? "Escape" : "Back");
    }
    EXPECT_EQ(SceneName(), "Consent");
    Click("Interface/Policy/Card/Buttons/Accept", {0.5f, 0.5f}, 0);
    EXPECT_TRUE(WaitFor([&] { return SceneName() != "Consent"; }, 2)) << "the question is still answered";
}

TEST_F(ConsentPlay, AfterAEuropeanRefusalNoEventIsRecorded) {
    Launch();
    Consent().European = true;  // before the kit's answer
    ASSERT_TRUE(WaitFor([&] { return Consent().Form() != nullptr; }, 2));
    EXPECT_FALSE(PanelShown());
    Frames(1);
    Screenshot("form");

    Click("ConsentForm(Clone)/Card/Buttons/Refuse", {0.5f, 0.5f}, 0);
    ASSERT_TRUE(WaitFor([&] { return SceneName() == "Menu" || SceneName() == "PerformanceDetecting"; }, 3));
    Seconds(1);
    EXPECT_FALSE(Analytics().CollectionEnabled());
    EXPECT_THAT(Analytics().Collected(), testing::IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(save.Path() / kits::LocalAnalytics::kLogFile));

    // The next start passes through the kit, which has the answer, without asking again.
    Restart();
    Consent().European = true;
    EXPECT_TRUE(WaitFor([&] { return SceneName() != "Consent"; }, 3));
    EXPECT_EQ(Consent().FormsShown(), 0);
    EXPECT_THAT(Analytics().Collected(), testing::IsEmpty());
}

}  // namespace
