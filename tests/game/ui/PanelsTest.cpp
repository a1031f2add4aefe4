/*
 * Checks the interface panels through their public calls and the state they leave behind: the
 * yes/no dialog, the tooltip, the danger overlay, the repeating button and the weapon choice. Two
 * fixtures build the widget trees for the dialog and the tooltip, while the other tests build what
 * they need on the plain UI fixture. Most of them turn on the pause, which is shared by the whole
 * game: a panel that pauses must resume only what it paused itself, and each effect must follow
 * either game time or real time. Frames are run wherever layout, input or timers have to advance
 * before a result is read.
 */
#include <gmock/gmock.h>

#include "engine/input/InputEvent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/foundation/app/GameplayUtils.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/ui/UiFixture.h"
#include "game/ui/panels/ButtonRepeat.h"
#include "game/ui/panels/ChooseWeaponPanel.h"
#include "game/ui/panels/DangerIndicator.h"
#include "game/ui/panels/UIDescriptor.h"
#include "game/ui/panels/UniversalYesNoPanel.h"
#include "game/ui/shell/UIGame.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

using engine::Object;

/// The dialog as the scenes build it, in Russian.
class YesNo : public UiFixture {
protected:
    YesNo() {
        World().Create("Localization").Add<LocalizationManager>().ChangeLanguage(LanguageType::Ru);
        Object& root = Widget("Dialog");
        dialog = &root.Add<UniversalYesNoPanel>();
        // The dialog component sits on the root and only this child is switched on and off, so the
        // component stays active while nothing is shown.
        Object& content = Widget("Content", &root);
        Object& header = Widget("Header", &content);
        header.Add<engine::Text>();
        Object& message = Widget("Message", &content);
        message.Add<engine::Text>();
        Object& yes = Widget("Yes", &content);
        yesImage = &yes.Add<engine::Image>();
        yes.Add<engine::Button>();
        Object& no = Widget("No", &content);
        noImage = &no.Add<engine::Image>();
        // An icon ahead of the label, and a key chip with a background of its own.
        yesIcon = &Widget("Icon", &yes).Add<engine::Text>();
        // Icon and label start with the same colour, so a test can see that every text on the
        // button follows its background.
        yesIcon->Colour = kDark;
        yesLabel = &Widget("Label", &yes).Add<engine::Text>();
        yesLabel->Colour = kDark;
        noLabel = &Widget("Label", &no).Add<engine::Text>();
        noLabel->Colour = kLight;
        // The chip is a child of the No button but has an image of its own. Its text belongs to
        // that image and must be left out when the button's colours change.
        Object& chip = Widget("Key", &no);
        chip.Add<engine::Image>();
        chipText = &chip.Add<engine::Text>();
        chipText->Colour = kChip;
        dialog->Content = content.Get<engine::Rect>();
        dialog->HeaderContent = header.Get<engine::Rect>();
        dialog->HeaderText = header.Get<engine::Text>();
        dialog->MessageText = message.Get<engine::Text>();
        dialog->YesButton = yes.Get<engine::Button>();
        // Yes starts as the master and No as the slave. The swap changes their colours and leaves
        // these references as they are.
        dialog->m_MasterBackground = *yesImage;
        dialog->m_SlaveBackground = *noImage;
        content.SetActive(false);
    }

    // Reads the header's own flag, so the answer does not depend on whether the dialog around it
    // is open.
    bool HeaderShown() const { return dialog->HeaderContent->Owner().ActiveSelf(); }

    UniversalYesNoPanel* dialog = nullptr;
    engine::Image* yesImage = nullptr;
    engine::Image* noImage = nullptr;
    engine::Text* yesIcon = nullptr;
    engine::Text* yesLabel = nullptr;
    engine::Text* chipText = nullptr;
    engine::Text* noLabel = nullptr;
    // Three different colours, so that a text's colour tells which label it was taken from.
    static constexpr engine::Color kDark{0.1f, 0.1f, 0.1f, 1};
    static constexpr engine::Color kLight{0.9f, 0.9f, 0.9f, 1};
    static constexpr engine::Color kChip{0.5f, 0.5f, 0.5f, 1};
};

TEST_F(YesNo, AQuestionPausesARunningGameAndTheAnswerResumesIt) {
    // A scale other than 1 shows that the answer restores the earlier speed and does not simply
    // set normal speed.
    World().Time().SetScale(0.5f);
    int yes = 0, no = 0;
    dialog->DisplayOffer(
        "Exit game", "Are you sure?", [&] { ++yes; }, false, [&] { ++no; }, false);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_EQ(dialog->HeaderText->Content, "ВЫЙТИ ИЗ ИГРЫ") << "translated, then in capitals";
    EXPECT_EQ(dialog->MessageText->Content, "Вы уверены?");
    EXPECT_TRUE(HeaderShown());
    dialog->NoClick();
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FLOAT_EQ(World().Time().Scale(), 0.5f);

    // The short form takes neither a header nor an answer for No. The header area was on for the
    // previous question, so it has to be switched off again here.
    dialog->DisplayOffer(
        "Are you sure?", [&] { ++yes; }, false);
    EXPECT_FALSE(HeaderShown()) << "no header, no header area";
    dialog->YesClick();
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(GameplayUtils::OnPause());
}

// The dialog records whether it froze the time itself. Here the game was already paused, so
// TimeWasFrozen() is false and the answer must not resume it. The empty callback also shows that
// an answer may do nothing.
TEST_F(YesNo, AQuestionInAPausedGameLeavesThePauseAlone) {
    GameplayUtils::PauseGame();
    dialog->DisplayOffer("Are you sure?", {}, false);
    EXPECT_FALSE(dialog->TimeWasFrozen());
    dialog->YesClick();
    EXPECT_TRUE(GameplayUtils::OnPause());
}

TEST_F(YesNo, TheColoursSwapOnRequestAndYesCanBeLocked) {
    // In the long form the first flag swaps the colours and the second locks Yes.
    dialog->DisplayOffer("Exit game", "Are you sure?", {}, false, {}, false);
    EXPECT_EQ(yesImage->Colour, dialog->m_MasterColor);
    EXPECT_EQ(noImage->Colour, dialog->m_SlaveColor);
    EXPECT_TRUE(dialog->YesButton->Interactable);
    dialog->DisplayOffer("Exit game", "Are you sure?", {}, true, {}, true);
    EXPECT_EQ(yesImage->Colour, dialog->m_SlaveColor);
    EXPECT_EQ(noImage->Colour, dialog->m_MasterColor);
    // After the swap the Yes texts take the No label's light colour, and the lock lowers its alpha
    // from 1 to 0.35. The No label takes the dark colour at full strength, since only Yes is
    // locked.
    const engine::Color faint{kLight.r, kLight.g, kLight.b, 0.35f};
    EXPECT_EQ(yesLabel->Colour, faint) << "each label goes with its background, faint on a yes that is locked";
    EXPECT_EQ(yesIcon->Colour, faint) << "and so does its icon";
    EXPECT_EQ(noLabel->Colour, kDark);
    EXPECT_EQ(chipText->Colour, kChip) << "a key chip keeps its own colours";
    EXPECT_FALSE(dialog->YesButton->Interactable);
    // Asks for the swap a second time in a row. The colours must stay swapped, so the flag sets a
    // state and does not toggle the last one.
    dialog->DisplayOffer("Exit game", "Are you sure?", {}, true, {}, false);
    EXPECT_EQ(yesLabel->Colour, kLight) << "unlocked, the swapped label is whole again";
    EXPECT_TRUE(dialog->YesButton->Interactable);
    // The texts return to exactly the colours they were built with, so neither the swap nor the
    // fading may build on colours left by an earlier question.
    dialog->DisplayOffer("Exit game", "Are you sure?", {}, false, {}, false);
    EXPECT_EQ(yesLabel->Colour, kDark);
    EXPECT_EQ(yesIcon->Colour, kDark);
    EXPECT_EQ(noLabel->Colour, kLight);
}

// The answer runs first and the dialog is hidden after it, so a question opened inside the answer
// is closed by that same click. Code that needs a follow-up question has to ask it after the click
// is done.
TEST_F(YesNo, AQuestionAskedFromTheAnswerIsHiddenByTheSameClick) {
    int second = 0;
    dialog->DisplayOffer(
        "Are you sure?",
        [&] {
            dialog->DisplayOffer(
                "Really?", [&] { ++second; }, false);
        },
        false);
    dialog->YesClick();
    EXPECT_FALSE(dialog->IsShown());
    // The dialog is already hidden, and this click must find no callback left to run.
    dialog->YesClick();
    EXPECT_EQ(second, 0) << "its callback went with it";
    EXPECT_FALSE(GameplayUtils::OnPause());
}

// Showing a new question replaces the stored callback while that very callback is running. Its
// captures must outlive the replacement, or the lines after DisplayOffer would read destroyed
// objects.
TEST_F(YesNo, AnAnswerThatReplacesItselfKeepsRunning) {
    auto held = std::make_shared<int>(7);
    const std::weak_ptr<int> watch = held;
    bool aliveAfterReplacing = false;
    dialog->DisplayOffer(
        "Are you sure?",
        [held, watch, &aliveAfterReplacing, this] {
            dialog->DisplayOffer("Really?", {}, false);
            aliveAfterReplacing = !watch.expired();
        },
        false);
    // Leaves the callback's copy as the only owner of the number. Otherwise the first check would
    // pass whatever the dialog did, and the second would fail.
    held.reset();
    dialog->YesClick();
    EXPECT_TRUE(aliveAfterReplacing) << "what the running answer holds lives until it returns";
    // Once the click is over nothing may keep the old answer, or what it captured would stay alive
    // with the dialog.
    EXPECT_TRUE(watch.expired());
}

/// Icons in the four quarters of a 1920x1080 screen.
class Tooltip : public UiFixture {
protected:
    Tooltip() {
        Object& object = Widget("Tooltip");
        // The same size as the tip in the offset test, so the placement can be checked against the
        // computed numbers.
        object.Get<engine::Rect>()->Size = {300, 100};
        Object& body = Widget("Body", &object);
        Object& text = Widget("Text", &body);
        text.Add<engine::Text>();
        tooltip = &object.Add<UIDescriptor>();
        tooltip->Container = body.Get<engine::Rect>();
        tooltip->DescriptionText = text.Get<engine::Text>();
        body.SetActive(false);
    }

    // The pivot is moved to the middle so that the given position is the icon's centre, which is
    // the point that offsets are measured from.
    engine::Rect& Icon(engine::Vec2 centre) {
        Object& icon = Widget("Icon");
        engine::Rect& rect = *icon.Get<engine::Rect>();
        rect.PinTo({0, 0}, {80, 60}, centre);
        rect.Pivot = {0.5f, 0.5f};
        return rect;
    }

    // Looks at the whole chain of parents, because the tooltip hangs on an icon while it is shown.
    bool Shown() const { return tooltip->Container->Owner().ActiveInHierarchy(); }

    UIDescriptor* tooltip = nullptr;
};

// The offset is half the icon plus half the tip on each axis: 40 + 150 = 190 across and 30 + 50 =
// 80 up. Its sign points away from the icon's half of the screen, and a centre exactly in the
// middle takes the positive sign on both axes.
TEST_F(Tooltip, ItOpensDiagonallyTowardsTheMiddleOfTheScreen) {
    const engine::Vec2 screen{1920, 1080};
    const engine::Vec2 icon{80, 60};
    const engine::Vec2 tip{300, 100};
    EXPECT_EQ(TooltipOffset({200, 200}, screen, icon, tip), engine::Vec2(190, 80)) << "lower left: up and right";
    EXPECT_EQ(TooltipOffset({1700, 900}, screen, icon, tip), engine::Vec2(-190, -80)) << "upper right: down, left";
    EXPECT_EQ(TooltipOffset({1700, 200}, screen, icon, tip), engine::Vec2(-190, 80));
    EXPECT_EQ(TooltipOffset({960, 540}, screen, icon, tip), engine::Vec2(190, 80)) << "the middle counts as low left";

    engine::Rect& lowLeft = Icon({200, 200});
    // Lets the layout settle before the tooltip is shown, and a second frame follows before its
    // bounds are read.
    Frames();
    tooltip->ShowInfo(lowLeft, "Doubles the money", 2);
    Frames();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(tooltip->Owner().Parent(), &lowLeft.Owner());
    EXPECT_EQ(tooltip->DescriptionText->Content, "Doubles the money");
    const engine::Box placed = tooltip->Get<engine::Rect>()->ScreenBounds();
    EXPECT_NEAR(placed.Center().x, 200 + 190, 0.5f);
    EXPECT_NEAR(placed.Center().y, 200 + 80, 0.5f);
}

// The second text comes at 0.8 s. At 1.6 s the first text's second is long over but the tooltip
// still shows, and it goes once 1.1 s have passed since the second text.
TEST_F(Tooltip, ShowingAgainRestartsItsTimeWhichRunsInAPause) {
    engine::Rect& icon = Icon({1700, 900});
    Frames();
    GameplayUtils::PauseGame();
    tooltip->ShowInfo(icon, "A", 1);
    Seconds(0.8f);
    tooltip->ShowInfo(icon, "B", 1);
    Seconds(0.8f);
    EXPECT_TRUE(Shown());
    Seconds(0.3f);
    EXPECT_FALSE(Shown());
}

// Showing the tooltip makes it a child of the icon, so destroying the icon takes it along. The two
// seconds also run past its display time with the object gone. The check uses Instance() because
// the fixture's pointer no longer leads to a living object.
TEST_F(Tooltip, ItDiesWithTheIconItHangsOn) {
    engine::Rect& icon = Icon({200, 200});
    Frames();
    tooltip->ShowInfo(icon, "A", 1);
    icon.Owner().Destroy();
    Seconds(2);
    EXPECT_EQ(UIDescriptor::Instance(), nullptr) << "callers see that there is none";
}

TEST_F(UiFixture, TheDangerOverlayPulsesBetweenItsAlphasOnGameTime) {
    Object& panel = Widget("Danger");
    auto& image = panel.Add<engine::Image>();
    Object& holder = Widget("Indicator");
    // The holder stays off until the fields are set, because the indicator looks at its panel when
    // it is switched on. That is also when it hides the panel.
    holder.SetActive(false);
    auto& danger = holder.Add<DangerIndicator>();
    danger.Panel = panel;
    danger.MinAlpha = 0.2f;
    danger.Duration = 0.5f;
    danger.Owner().SetActive(true);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_EQ(DangerIndicator::Instance(), &danger);

    danger.Activate();
    EXPECT_TRUE(panel.ActiveSelf());
    // Starting at the opposite ends lets the first frame replace both values. The 120 frames cover
    // several times the 0.5 s duration, and the tolerance allows for frames that miss the exact
    // turning points.
    float lowest = 1, highest = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Frames();
        lowest = std::min(lowest, image.Colour.a);
        highest = std::max(highest, image.Colour.a);
    }
    EXPECT_NEAR(lowest, 0.2f, 0.02f);
    EXPECT_NEAR(highest, 1, 0.02f);

    const float now = image.Colour.a;
    GameplayUtils::PauseGame();
    Frames(30);
    EXPECT_FLOAT_EQ(image.Colour.a, now) << "it stands still in a pause";
    // Switching the overlay off has to work while the game is still paused.
    danger.Deactivate();
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_FALSE(danger.IsActive);
}

TEST_F(UiFixture, ADangerOverlayWithoutAnImageSaysSoAndStandsStill) {
    Object& panel = Widget("Danger");
    Object& holder = Widget("Indicator");
    holder.SetActive(false);
    auto& danger = holder.Add<DangerIndicator>();
    danger.Panel = panel;
    {
        // The panel has no image, and this is reported once the holder is switched on and not when
        // the overlay is activated.
        const support::ExpectedLog missing("Set panel for danger indicator");
        holder.SetActive(true);
    }
    danger.Activate();
    // A second of frames shows that the missing image does not disturb the updates. The indicator
    // still counts as active.
    Frames(60);
    EXPECT_TRUE(danger.IsActive);
}

TEST_F(UiFixture, AHeldButtonRepeatsAfterItsDelayAndThenByItsCurve) {
    Object& object = Widget("Plus");
    object.Get<engine::Rect>()->PinTo({0, 0}, {200, 200}, {500, 500});
    object.Add<engine::Image>();
    auto& button = object.Add<engine::Button>();
    std::vector<double> clicks;
    button.Clicked.Add(&object, [&] { clicks.push_back(World().Time().RealNow()); });
    auto& repeat = object.Add<ButtonRepeat>();
    // A single key makes the curve flat, so the interval stays 0.2 s however long the button is
    // held. The first delay is not set here and comes from the component.
    repeat.m_RepeatRetriggerIntervalCurve.Keys = {{0, 0.2f}};
    Frames();

    app.Input().Post(engine::TouchEvent{0, {500, 500}, true});
    Frames();
    // Taken after the frame that handles the touch, so the times below count from the press as the
    // button saw it.
    const double pressed = World().Time().RealNow();
    // The extra 0.01 s makes sure the repeat due at 2.0 s is included. The press itself gives no
    // click: the first comes after 1 s and five more follow at 0.2 s.
    Seconds(2.01f);
    ASSERT_EQ(clicks.size(), 6);
    const double expected[] = {1.0, 1.2, 1.4, 1.6, 1.8, 2.0};
    // A click can only fall on a frame, so each may be off by up to one frame. The count was
    // asserted first because the expected list has just six entries.
    for (size_t i = 0; i < clicks.size(); ++i) EXPECT_NEAR(clicks[i] - pressed, expected[i], 1.0 / 60 + 1e-6) << i;

    app.Input().Post(engine::TouchEvent{0, {500, 500}, false});
    Frames();
    // Counted after the frame with the lift, so a click made by the lift itself is not taken for a
    // repeat.
    const size_t released = clicks.size();
    Seconds(2);
    EXPECT_EQ(clicks.size(), released) << "the repeats stop with the lift";
}

TEST_F(UiFixture, TheWeaponChoiceHoldsTheGameStillOnFootAndDoesNotOpenInAVehicle) {
    World().Create("Game").Add<UIGame>();
    auto& interactions = World().Create("Interactions").Add<PlayerInteractionsManager>();
    Object& panel = Widget("Weapons");
    auto& choice = panel.Add<ChooseWeaponPanel>();
    // The component sits on the panel that it opens, so OpenPanel() has to work while its own
    // object is switched off.
    panel.SetActive(false);
    Frames();

    // The refusal is checked first, while the game is still running, so a pause seen here could
    // only come from the panel.
    interactions.sitInVehicle = true;
    choice.OpenPanel();
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_FALSE(GameplayUtils::OnPause()) << "nothing to choose from a driver's seat";

    interactions.sitInVehicle = false;
    choice.OpenPanel();
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_TRUE(GameplayUtils::OnPause());
    choice.ClosePanel();
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_FALSE(GameplayUtils::OnPause());
}

}  // namespace
}  // namespace game
