#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Slider;
class Text;
}  // namespace engine

namespace game {

class AchievementPanel;
class AchievmentCompleteViewController;
class MenuPanelManager;
class QwestCompleteViewController;

/// The game screen's hub: it pauses and resumes the game for the panels that need it, holds the waiting panel shown
/// before an advert, asks before leaving for the menu, and shows the win or lose panel once.
class UIGame : public engine::Component {
public:
    /// Seconds between the player's yes and the menu's load, in which the game stands still.
    static constexpr int kExitWaitMilliseconds = 500;

    engine::Ref<MenuPanelManager> PanelManager;
    engine::Ref<engine::Animator> PausePanel;
    engine::Ref<engine::Animator> LoosePanel;
    engine::Ref<engine::Animator> WinPanel;
    engine::Ref<engine::Text> Timer;
    engine::Ref<engine::Text> Score;
    engine::Ref<engine::Slider> ProgeressBar;
    engine::Ref<engine::Slider> HpBar;
    engine::Ref<engine::Object> WaitingPanel;  ///< shown before an interstitial advert
    /// The results of achievements and quests, reached through the game screen; no content sets them yet.
    engine::Ref<AchievmentCompleteViewController> achievmentUI;
    engine::Ref<QwestCompleteViewController> questCompleteUI;
    engine::Ref<AchievementPanel> achievementPanel;  ///< the achievement toast, closed as the game resumes

    /// Developer keys: named buttons of the bindings, none when empty. The screenshot is at double size with
    /// `HDScreenshots`; the halt stops the game and its sound without a panel, and a second press lets it go on. A
    /// game already paused is not halted.
    std::string ScreenshotKey;
    bool HDScreenshots = false;
    std::string PauseKey;

    /// Raised by `Pause` before the game stops: counters save on it.
    engine::Event<> OnPausePanelOpen;
    /// Raised when the player has confirmed leaving for the menu.
    engine::Event<> OnExitInMenu;

    static void Describe(engine::Fields<UIGame>& fields);

    /// The registered one, or null.
    static UIGame* Instance();
    /// Whether the win or lose panel has been shown in this game scene.
    static bool IsCompleted();

    void Pause();
    void Resume();
    /// Asks first; on yes, leaves for the menu.
    void ExitInMenu();

    /// Once a scene: pauses, opens the win or lose panel and, on a win, raises the level's stars and unlocks the
    /// next level.
    void Complete(bool won, int starsCount);
    void Win() { Complete(true, 2); }
    void Loose() { Complete(false, 0); }

    void SetProgress(float value);
    void SetHP(float value);
    /// Seconds as "mm:ss.f".
    void SetTime(double seconds);
    void SetScore(int score);

private:
    void OnCreate() override;
    void OnFrame() override;
    void LeaveForMenu();

    bool halted = false;  ///< by the developers' halt key
};

/// "mm:ss.f": minutes and seconds of a time, with tenths.
std::string TimerText(double seconds);

}  // namespace game
