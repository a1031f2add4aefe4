/*
 * Runs the game screen: it stops and restarts the game, ends a level once, and writes the figures
 * on the screen. The completed flag lives in application state instead of the component, so the
 * static query works without an instance; waking clears it and finishing a level sets it. Leaving
 * for the menu goes through a yes/no dialog, whose yes raises an event, waits, then loads the menu
 * scene. Panels, bars and texts are optional references, tested before use, so a screen lacking
 * some of them still works.
 */
#include "game/ui/shell/UIGame.h"

#include <chrono>
#include <cmath>
#include <thread>

#include <fmt/format.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/foundation/app/Constants.h"
#include "game/foundation/app/GameplayUtils.h"
#include "game/foundation/app/LevelsProfile.h"
#include "game/foundation/app/MApplication.h"
#include "game/quests/achievements/AchievementPanel.h"
#include "game/quests/achievements/AchievmentCompleteViewController.h"
#include "game/quests/rewards/QwestCompleteViewController.h"
#include "game/ui/SingleInstance.h"
#include "game/ui/effects/WinnerStarsController.h"
#include "game/ui/panels/UniversalYesNoPanel.h"
#include "game/ui/shell/MenuPanelManager.h"

namespace game {
namespace {

struct GameScreenState {
    bool _isCompleted = false;
};

// Serves both as seconds in a minute and as minutes in an hour in TimerText.
constexpr int kSecondsPerMinute = 60;
constexpr double kTenths = 10;

void PlayAudioOf(engine::Animator& panel) {
    if (auto* sound = panel.Get<engine::AudioSource>()) sound->Play();
}

}  // namespace

REGISTER_TYPE(UIGame);

void UIGame::Describe(engine::Fields<UIGame>& fields) {
    fields.Add("PanelManager", &UIGame::PanelManager);
    fields.Add("PausePanel", &UIGame::PausePanel);
    fields.Add("LoosePanel", &UIGame::LoosePanel);
    fields.Add("WinPanel", &UIGame::WinPanel);
    fields.Add("Timer", &UIGame::Timer);
    fields.Add("Score", &UIGame::Score);
    fields.Add("ProgeressBar", &UIGame::ProgeressBar);
    fields.Add("HpBar", &UIGame::HpBar);
    fields.Add("WaitingPanel", &UIGame::WaitingPanel);
    fields.Add("achievmentUI", &UIGame::achievmentUI);
    fields.Add("questCompleteUI", &UIGame::questCompleteUI);
    fields.Add("achievementPanel", &UIGame::achievementPanel);
    fields.Add("ScreenshotKey", &UIGame::ScreenshotKey);
    fields.Add("HDScreenshots", &UIGame::HDScreenshots);
    fields.Add("PauseKey", &UIGame::PauseKey);
    fields.Operation("Pause", &UIGame::Pause);
    fields.Operation("Resume", &UIGame::Resume);
    fields.Operation("ExitInMenu", &UIGame::ExitInMenu);
    fields.Operation("Win", &UIGame::Win);
    fields.Operation("Loose", &UIGame::Loose);
}

UIGame* UIGame::Instance() {
    return Instances::Find<UIGame>();
}

// False as well when no game screen has yet created the state, since the lookup does not create
// it.
bool UIGame::IsCompleted() {
    const auto* state = engine::App().FindState<GameScreenState>();
    return state && state->_isCompleted;
}

// A scene can be left while paused, as after Complete, so a new one starts by letting the game run
// and forgetting the previous result.
void UIGame::OnCreate() {
    GameplayUtils::ResumeGame();
    engine::App().State<GameScreenState>()._isCompleted = false;
    BecomeInstance(*this);
}

void UIGame::OnFrame() {
    engine::Input& input = engine::App().Input();
    // An empty name means that no button is bound, so the input is not asked about it.
    if (!ScreenshotKey.empty() && input.GetButtonDown(ScreenshotKey)) {
        constexpr int kHighDefinition = 2;
        GameplayUtils::PerformScreenshot(HDScreenshots ? kHighDefinition : 1);
    }
    if (!PauseKey.empty() && input.GetButtonDown(PauseKey)) {
        // It lets go only of its own halt, so that it never runs the game on under a panel that paused it.
        if (halted) {
            halted = false;
            GameplayUtils::ResumeGame();
        } else if (!GameplayUtils::OnPause()) {
            halted = true;
            GameplayUtils::PauseGame();
        }
    }
}

void UIGame::Pause() {
    OnPausePanelOpen.Raise();
    GameplayUtils::PauseGame();
}

void UIGame::Resume() {
    GameplayUtils::ResumeGame();
    if (achievementPanel) achievementPanel->Resume();
}

// Without a dialog nothing happens: the game is not left unasked. The answer may come after this
// component is gone, so the callback tests its reference before using it.
void UIGame::ExitInMenu() {
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    if (!dialog) return;
    const engine::Ref<UIGame> self(this);
    dialog->DisplayOffer(
        "Exit game", "Are you sure?",
        [self] {
            if (self) self->LeaveForMenu();
        },
        false, {}, false);
}

// The event is raised before the wait and the load, while the scene's objects still exist for its
// listeners. The sleep blocks the calling thread for half a second.
void UIGame::LeaveForMenu() {
    OnExitInMenu.Raise();
    // The game stands still for the moment it takes to let go of the scene.
    std::this_thread::sleep_for(std::chrono::milliseconds(kExitWaitMilliseconds));
    World().LoadScene(Constants::SceneName(Constants::Scenes::Menu));
}

void UIGame::Complete(bool won, int starsCount) {
    auto& state = engine::App().State<GameScreenState>();
    // The first result stands: a Loose after a Win in the same scene returns here, so it neither
    // opens a second panel nor touches the profile.
    if (state._isCompleted) return;
    state._isCompleted = true;
    GameplayUtils::PauseGame();
    engine::Animator* panel = won ? WinPanel.Get() : LoosePanel.Get();
    if (panel && PanelManager) PanelManager->OpenPanel(panel);
    if (panel) PlayAudioOf(*panel);
    if (!won) return;
    if (panel) {
        if (auto* stars = panel->Get<WinnerStarsController>()) stars->SetStarts(starsCount);
    }
    // Reached on a win even when WinPanel is not set, so a missing panel does not cost the player
    // the level.
    LevelsProfile::CompleteLevel(MApplication::instance().CurrentLevel(), starsCount);
}

void UIGame::SetProgress(float value) {
    if (ProgeressBar) ProgeressBar->SetValue(value);
}

void UIGame::SetHP(float value) {
    if (HpBar) HpBar->SetValue(value);
}

void UIGame::SetTime(double seconds) {
    if (Timer) Timer->Content = TimerText(seconds);
}

void UIGame::SetScore(int score) {
    if (Score) Score->Content = std::to_string(score);
}

// Works in whole tenths, cut and not rounded, so that the parts agree: 75.38 gives 753 tenths, 75
// whole seconds and "01:15.3". Minutes wrap after an hour, so 3600 seconds reads "00:00.0".
std::string TimerText(double seconds) {
    const auto tenths = static_cast<int64_t>(std::floor(seconds * kTenths));
    const int64_t wholeSeconds = tenths / 10;
    return fmt::format("{:02}:{:02}.{}", (wholeSeconds / kSecondsPerMinute) % kSecondsPerMinute,
                       wholeSeconds % kSecondsPerMinute, tenths % 10);
}

}  // namespace game
