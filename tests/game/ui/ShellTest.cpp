/*
 * Tests the game's screens headlessly: a stack of panels where opening one closes the last, the
 * back key, a panel that fades behind dialogs, tabs that follow their pages, and the win, loss,
 * pause and menu flow. The fixtures build on UiFixture, which gives each test a fresh application
 * and canvas, and add the components under test by hand. Tests set the fields first, then run
 * frames or call a method, then read back active flags, animator parameters, colours or stored
 * levels. Where nothing is run between a call and its check, the effect has to be immediate.
 */
#include <gmock/gmock.h>

#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/foundation/app/GameplayUtils.h"
#include "game/foundation/app/LevelsProfile.h"
#include "game/foundation/app/MApplication.h"
#include "game/quests/achievements/AchievementPanel.h"
#include "game/ui/UiFixture.h"
#include "game/ui/effects/WinnerStarsController.h"
#include "game/ui/shell/BackButton.h"
#include "game/ui/shell/MenuPanelManager.h"
#include "game/ui/shell/TabViewController.h"
#include "game/ui/shell/UIGame.h"
#include "game/ui/shell/UIMenu.h"
#include "game/ui/shell/UIPanelHide.h"

namespace game {
namespace {

using engine::Animator;
using engine::Object;

class PanelStack : public UiFixture {
protected:
    // The base fixture has made the canvas by now, so the manager's object can hang from it. The
    // manager is held by reference and belongs to that object.
    PanelStack() : manager(Widget("Screens").Add<MenuPanelManager>()) {}

    /// A closed panel with the theme's panel animator.
    Animator& Panel(std::string name, bool animated = true) {
        // A panel goes under the manager's own object, so its path from there is just its name,
        // which is how OpenPanelAt is given it.
        Object& panel = Widget(std::move(name), &manager.Owner());
        panel.Add<engine::CanvasGroup>();
        Animator& animator = panel.Add<Animator>();
        animator.UpdateMode = engine::AnimatorUpdate::UnscaledTime;
        if (animated) animator.SetController(app.Assets().Get<engine::AnimatorController>("animators/Panel.yaml"));
        panel.SetActive(false);
        return animator;
    }

    // Both the object's switch and the animator's parameter must agree. It suits animated panels;
    // the test without a controller looks at the switch alone.
    static bool IsOpen(const Animator& panel) { return panel.Owner().ActiveSelf() && panel.GetBool("Open"); }

    MenuPanelManager& manager;
};

TEST_F(PanelStack, StartOpensTheFirstPanelAndOpeningAnotherClosesIt) {
    Animator& main = Panel("Main");
    Animator& settings = Panel("Settings");
    // The first panel has to be named before the first frame runs, since that is when the manager
    // opens it.
    manager.FirstOpen = main;
    Frames();
    EXPECT_TRUE(IsOpen(main));
    EXPECT_EQ(manager.GetCurrentPanel(), &main);

    // The old panel is expected to be off as soon as the call returns, with no closing animation
    // to wait for. The new one gets 30 frames, half a second, to fade in.
    manager.OpenPanel(&settings);
    EXPECT_TRUE(IsOpen(settings));
    EXPECT_FALSE(main.Owner().ActiveSelf());
    EXPECT_FALSE(main.GetBool("Open"));
    Frames(30);
    EXPECT_FLOAT_EQ(settings.Get<engine::CanvasGroup>()->Alpha, 1) << "it has faded in";
}

TEST_F(PanelStack, OpeningTheOpenPanelOrNothingChangesNothing) {
    auto& click = manager.Owner().Add<engine::AudioSource>();
    // With playing on enable turned off, a sound after the first frame can come only from the
    // panel change.
    click.PlayOnEnable = false;
    click.Clip = app.Assets().Get<engine::AudioClip>("sounds/ui/click.wav");
    Animator& main = Panel("Main");
    manager.FirstOpen = main;
    Frames();
    EXPECT_TRUE(click.IsPlaying()) << "a change clicks";
    // Stopped here so that IsPlaying further down would mean a new click and not the end of this
    // one.
    click.Stop();
    main.SetBool("Open", false);  // so that a second open would show

    manager.OpenPanel(&main);
    EXPECT_FALSE(main.GetBool("Open")) << "no parameter change";
    EXPECT_FALSE(click.IsPlaying()) << "and no click";
    manager.OpenPanel(nullptr);
    EXPECT_TRUE(main.Owner().ActiveSelf()) << "the open panel stays";
    EXPECT_EQ(manager.GetCurrentPanel(), &main);
}

TEST_F(PanelStack, SwitchingTheOpenPanelGoesBackToTheFirst) {
    Animator& main = Panel("Main");
    Animator& settings = Panel("Settings");
    manager.FirstOpen = main;
    Frames();

    manager.SwitchPanel(&settings);
    EXPECT_TRUE(IsOpen(settings));
    EXPECT_FALSE(main.Owner().ActiveSelf());
    // Asking for the panel that is already open works as a toggle: main, then settings, then main
    // again. OpenPanel with the same argument would change nothing.
    manager.SwitchPanel(&settings);
    EXPECT_TRUE(IsOpen(main));
    EXPECT_FALSE(settings.Owner().ActiveSelf());
    EXPECT_EQ(manager.GetCurrentPanel(), &main);
}

TEST_F(PanelStack, SwitchingWithoutAFirstPanelOrWithoutAPanelChangesNothing) {
    Animator& settings = Panel("Settings");
    // FirstOpen is left unset, so the switch below has no panel to go back to and must keep this
    // one rather than leave the screen empty.
    manager.OpenPanel(&settings);

    manager.SwitchPanel(&settings);
    EXPECT_TRUE(IsOpen(settings));
    EXPECT_EQ(manager.GetCurrentPanel(), &settings);
    manager.SwitchPanel(nullptr);
    EXPECT_TRUE(IsOpen(settings));
}

TEST_F(PanelStack, APanelWithoutAControllerIsShownAndHiddenByItsSwitch) {
    Animator& plain = Panel("Plain", false);
    Animator& other = Panel("Other", false);
    manager.OpenPanel(&plain);
    EXPECT_TRUE(plain.Owner().ActiveSelf());
    manager.OpenPanel(&other);
    EXPECT_FALSE(plain.Owner().ActiveSelf());
    EXPECT_TRUE(other.Owner().ActiveSelf());
}

TEST_F(PanelStack, WiredCallsNameThePanelByItsPath) {
    Animator& settings = Panel("Settings");
    manager.OpenPanelAt("Settings");
    EXPECT_TRUE(IsOpen(settings));
}

/// Back buttons on panels, each counting its clicks.
class BackKey : public UiFixture {
protected:
    // Makes a button that records its object's name when clicked and that also answers the back
    // key. With no parent given it hangs from the canvas.
    engine::Button& Button(std::string name, Object* parent = nullptr) {
        Object& object = Widget(std::move(name), parent);
        auto& button = object.Add<engine::Button>();
        button.Clicked.Add(&object, [this, &object] { clicks.push_back(object.Name); });
        object.Add<BackButton>();
        return button;
    }

    // Names in the order of the clicks, from every button of the test, so one list shows both
    // which button answered and how often.
    std::vector<std::string> clicks;
};

TEST_F(BackKey, TheNewestEnabledBackButtonAnswers) {
    Button("Panel");
    engine::Button& dialog = Button("Dialog");
    Frames();
    Back();
    EXPECT_THAT(clicks, testing::ElementsAre("Dialog"));

    dialog.Owner().SetActive(false);
    Back();
    EXPECT_THAT(clicks, testing::ElementsAre("Dialog", "Panel"));
}

TEST_F(BackKey, OnePressClicksOneButtonEvenWhenTheClickUncoversAnother) {
    // The dialog comes first in the frame's order but is enabled after the panel, so it is on top.
    engine::Button& dialog = Button("Dialog");
    dialog.Owner().SetActive(false);
    Button("Panel");
    Frames();
    dialog.Owner().SetActive(true);
    // The click itself hides the dialog, which leaves the panel's button as the newest while the
    // same press is still being handled. Handling must end with the first button clicked, or one
    // press would close two layers.
    dialog.Clicked.Add(&dialog, [&] { dialog.Owner().SetActive(false); });
    Frames();

    Back();
    EXPECT_THAT(clicks, testing::ElementsAre("Dialog"));
    Back();
    EXPECT_THAT(clicks, testing::ElementsAre("Dialog", "Panel"));
}

TEST_F(BackKey, ADisabledButtonIsStillPressedByTheKey) {
    engine::Button& locked = Button("Locked");
    // The key's click does not depend on Interactable, so a button that is locked for the pointer
    // still works as a way back.
    locked.Interactable = false;
    Frames();
    Back();
    EXPECT_THAT(clicks, testing::ElementsAre("Locked"));
}

TEST_F(BackKey, ButtonsLeaveTheListWhenTheyAreDisabledOrDestroyed) {
    engine::Button& first = Button("First");
    engine::Button& second = Button("Second");
    Frames();
    // The two ways out of the list are tried together: one component is disabled while its object
    // lives on, the other goes with its object. The list is reached without an instance, so it is
    // shared, and each button has to take itself out.
    first.Owner().Get<BackButton>()->SetEnabled(false);
    second.Owner().Destroy();
    Frames();
    EXPECT_TRUE(BackButton::Buttons().empty());
    Back();
    EXPECT_TRUE(clicks.empty());
}

class PanelHide : public UiFixture {
protected:
    // The dialog is the panel's sibling, not its child, so the panel's group does not cover it. It
    // starts hidden, so nothing watched is on show when a test begins.
    PanelHide() : panel(Widget("Panel")), dialog(Widget("Dialog")) {
        group = &panel.Add<engine::CanvasGroup>();
        hide = &panel.Add<UIPanelHide>();
        hide->m_ObservObjects.emplace_back(dialog);
        dialog.SetActive(false);
    }

    Object& panel;
    Object& dialog;
    engine::CanvasGroup* group = nullptr;
    UIPanelHide* hide = nullptr;
};

TEST_F(PanelHide, FadesOutWhileAWatchedObjectIsShownAndBackInAfter) {
    Frames();
    panel.SetActive(false);
    panel.SetActive(true);  // now it has seen a frame of 1/60 s
    dialog.SetActive(true);
    // A step of 5 x 1/60 a frame: gone in 12 frames and a rounding, one more for the watch to be seen.
    Frames(14);
    EXPECT_FLOAT_EQ(group->Alpha, 0);
    EXPECT_FALSE(group->BlocksPointers);

    dialog.SetActive(false);
    // Well over the 12 frames that the same step would need. The check asks for kShownAlpha, the
    // level from which the panel counts as shown, and not for a full 1.
    Frames(40);
    EXPECT_GE(group->Alpha, UIPanelHide::kShownAlpha);
    EXPECT_TRUE(group->BlocksPointers);
}

TEST_F(PanelHide, AHiddenPanelStaysOutOfTheWay) {
    dialog.SetActive(true);
    Frames(20);
    // Each frame is checked by itself, as a panel that flickered back for one frame would slip
    // past a single check at the end.
    for (int frame = 0; frame < 10; ++frame) {
        Frames();
        EXPECT_FLOAT_EQ(group->Alpha, 0) << frame;
        EXPECT_FALSE(group->BlocksPointers) << frame;
    }
}

TEST_F(PanelHide, TheFadeStepIsTheFrameTimeSeenWhenEnabled) {
    panel.SetActive(false);
    // Three times the fixture's usual frame, so the value cannot be mistaken for 1/60. It runs
    // while the panel is off, which shows that the step is read at enabling.
    World().Frame(0.05f);
    panel.SetActive(true);
    EXPECT_FLOAT_EQ(hide->deltaTime, 0.05f);
}

using Tabs = UiFixture;

TEST_F(Tabs, FollowTheirPagesWhenControlledAutomatically) {
    Object& bar = Widget("Tabs");
    auto& tabs = bar.Add<TabViewController>();
    tabs.m_ColorNormal = engine::kBlack;
    tabs.m_ColorSelect = engine::kWhite;
    tabs.m_ScaleSelect = {1.2f, 1.2f, 1};
    std::vector<Object*> pages;
    for (const char* name : {"A", "B", "C"}) {
        Object& tab = Widget(name, &bar);
        // Pages hang from the canvas and not from the bar, so switching the bar off and on below
        // leaves them alone.
        Object& page = Widget(std::string(name) + "Page");
        page.SetActive(false);
        // The tab supplies the image to colour and the object to scale, and the page is what is
        // watched. Entries keep the order of adding, so m_Images[0] is A and m_Images[2] is C.
        tabs.AddTabObserver(tab.Add<engine::Image>(), tab, page);
        pages.push_back(&page);
    }
    bar.SetActive(false);
    bar.SetActive(true);  // enabling puts every tab in its normal look
    EXPECT_EQ(tabs.m_Images[0].buttonImage->Colour, engine::kBlack);

    pages[1]->SetActive(true);
    pages[2]->SetActive(true);
    // A second for the look to ease over, hence the tolerances below.
    Frames(60);
    EXPECT_EQ(tabs.m_Images[0].buttonImage->Colour, engine::kBlack);
    EXPECT_NEAR(tabs.m_Images[1].buttonImage->Colour.r, 1, 0.01);
    EXPECT_NEAR(tabs.m_Images[2].transformImage->LocalScale().x, 1.2f, 0.01f) << "two pages, two selected tabs";

    // Deselecting takes effect at once and is compared exactly, before another frame runs, while
    // pages B and C are still open.
    tabs.DeselectAll();
    EXPECT_EQ(tabs.m_Images[1].buttonImage->Colour, engine::kBlack);
}

/// The game screen with its panels, and a menu scene's presetter.
class GameScreen : public UiFixture {
protected:
    GameScreen() {
        Object& screens = Widget("Screens");
        manager = &screens.Add<MenuPanelManager>();
        win = &MakePanel(screens, "Win");
        lose = &MakePanel(screens, "Lose");
        for (int i = 0; i < 3; ++i) stars.push_back(&Widget("Star", &win->Owner()));
        auto& controller = win->Owner().Add<WinnerStarsController>();
        for (Object* star : stars) controller.Stars.emplace_back(*star);
        Object& game = World().Create("Game");
        ui = &game.Add<UIGame>();
        ui->PanelManager = manager;
        ui->WinPanel = win;
        ui->LoosePanel = lose;
    }

    // These animators get no controller, so the tests tell an open panel by its object's switch.
    Animator& MakePanel(Object& parent, std::string name) {
        Object& panel = Widget(std::move(name), &parent);
        Animator& animator = panel.Add<Animator>();
        panel.SetActive(false);
        return animator;
    }

    // Counts the stars' own switches, whether or not the win panel above them is open. They are
    // made active, so a count of 2 means that one was turned off.
    int Shown() const {
        return static_cast<int>(std::count_if(stars.begin(), stars.end(), [](Object* s) { return s->ActiveSelf(); }));
    }

    MenuPanelManager* manager = nullptr;
    Animator* win = nullptr;
    Animator* lose = nullptr;
    std::vector<Object*> stars;
    UIGame* ui = nullptr;
};

TEST_F(GameScreen, AWinRaisesTheStarsAndUnlocksTheNextLevelOnce) {
    MApplication::instance().SetCurrentLevel(2);
    // Level 2 starts with one star and open. Winning with three raises it to 3 and opens level 3
    // with no stars.
    LevelsProfile::SetLevelInfo(2, {1, true});
    ui->Complete(true, 3);
    EXPECT_TRUE(UIGame::IsCompleted());
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_TRUE(win->Owner().ActiveSelf());
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(LevelsProfile::GetLevelInfo(2).StarsCount, 3);
    EXPECT_TRUE(LevelsProfile::GetLevelInfo(3).IsAvailable);
    EXPECT_EQ(LevelsProfile::GetLevelInfo(3).StarsCount, 0);

    // The opposite result is tried second, so a lose panel that stays shut shows that the first
    // result stands.
    ui->Complete(false, 0);
    EXPECT_FALSE(lose->Owner().ActiveSelf()) << "a second completion does nothing";
}

TEST_F(GameScreen, AWinNeverLowersTheStars) {
    MApplication::instance().SetCurrentLevel(1);
    LevelsProfile::SetLevelInfo(1, {3, true});
    // Win without arguments shows two stars. The stored three are the better result and stay, so
    // the panel shows this run and the profile keeps the best one.
    ui->Win();
    EXPECT_EQ(LevelsProfile::GetLevelInfo(1).StarsCount, 3);
    EXPECT_EQ(Shown(), 2);
}

TEST_F(GameScreen, ALossOpensTheLosePanelAndStoresNothing) {
    MApplication::instance().SetCurrentLevel(4);
    ui->Loose();
    EXPECT_TRUE(lose->Owner().ActiveSelf());
    // Level 5 follows the lost level 4. The raw key is asked for, because reading the level's info
    // could not tell a missing entry from a stored default. It must match the stored spelling
    // exactly, or the check would pass whatever was written.
    EXPECT_FALSE(app.Platform().Preferences->HasKey("v1_3_LevelInfo_5_LevelInfo.isAvaiable"));
}

TEST_F(GameScreen, PauseTellsItsListenersBeforeTheGameStops) {
    // A scale other than 1 shows that resuming brings back the earlier scale and does not simply
    // set 1.
    World().Time().SetScale(0.5f);
    bool runningWhenTold = false;
    ui->OnPausePanelOpen.Add(ui, [&] { runningWhenTold = !GameplayUtils::OnPause(); });
    ui->Pause();
    EXPECT_TRUE(runningWhenTold);
    EXPECT_TRUE(GameplayUtils::OnPause());
    ui->Resume();
    EXPECT_FLOAT_EQ(World().Time().Scale(), 0.5f);
}

TEST_F(GameScreen, ResumingClosesTheAchievementToast) {
    Object& strip = Widget("Toast");
    Animator& animator = strip.Add<Animator>();
    animator.UpdateMode = engine::AnimatorUpdate::UnscaledTime;
    animator.SetController(app.Assets().Get<engine::AnimatorController>("animators/Panel.yaml"));
    // Opened by hand, as no achievement is raised here.
    animator.SetBool("Open", true);
    auto& toast = strip.Add<AchievementPanel>();
    toast.AchievementAnimator = animator;
    ui->achievementPanel = toast;
    ui->Pause();
    EXPECT_TRUE(animator.GetBool("Open")) << "a pause leaves it";
    ui->Resume();
    EXPECT_FALSE(animator.GetBool("Open"));
    EXPECT_FLOAT_EQ(toast.Timer(), 0.01f) << "its time all but used up";

    // The toast is optional, so pausing and resuming must also work without one.
    ui->achievementPanel = nullptr;
    ui->Pause();
    ui->Resume();  // without a toast
    EXPECT_FALSE(GameplayUtils::OnPause());
}

TEST_F(GameScreen, TheTimerShowsMinutesSecondsAndTenths) {
    EXPECT_EQ(TimerText(0), "00:00.0");
    // Tenths are cut off, not rounded: 83.46 s is 1 min 23.46 s and shows 23.4, where rounding
    // would give 23.5. Below, 59.99 stays at 59.9 and never shows a sixtieth second.
    EXPECT_EQ(TimerText(83.46), "01:23.4");
    EXPECT_EQ(TimerText(59.99), "00:59.9");
}

TEST_F(GameScreen, TheMenuOpensOnTheLevelListOnceWhenAskedTo) {
    Animator& levels = MakePanel(manager->Owner(), "Levels");
    Animator& main = MakePanel(manager->Owner(), "Main");
    // The usual first panel is set too, so the level list has to win over it.
    manager->FirstOpen = main;
    MApplication::instance().SetMenuState(Constants::MenuState::Levels);
    // Stands for a game left while paused; the menu has to set time running again.
    World().Time().SetScale(0);

    Object& menu = World().Create("Menu");
    // Kept off while its fields are filled in, so that the presetter is fully wired when it is
    // enabled.
    menu.SetActive(false);
    auto& presetter = menu.Add<MenuPreSetter>();
    presetter.PanelManager = manager;
    presetter.LevelsPanel = levels;
    menu.SetActive(true);
    Frames();
    EXPECT_FLOAT_EQ(World().Time().Scale(), 1);
    EXPECT_EQ(manager->GetCurrentPanel(), &levels);
    // The request is used up, so the next menu opens on its usual panel.
    EXPECT_EQ(MApplication::instance().MenuState(), Constants::MenuState::None);
}

}  // namespace
}  // namespace game
