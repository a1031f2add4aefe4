#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

namespace game {

/// Shows one panel of a screen at a time. A panel is an object with an animator whose flag "Open" plays its
/// entrance; one without a controller is shown and hidden by its switch alone. An audio source on the manager's
/// object is the click played on every change.
class MenuPanelManager : public engine::Component {
public:
    static constexpr const char* kOpen = "Open";

    /// Opened when the manager starts, and where `SwitchPanel` returns to.
    engine::Ref<engine::Animator> FirstOpen;

    static void Describe(engine::Fields<MenuPanelManager>& fields);

    /// Closes the open panel and opens `panel`. The open one again, or none, changes nothing.
    void OpenPanel(engine::Animator* panel);
    /// A panel button's toggle: opens `panel`, or goes back to `FirstOpen` when `panel` is open. Without a
    /// `FirstOpen` to go back to, or without a panel, nothing changes.
    void SwitchPanel(engine::Animator* panel);
    engine::Animator* GetCurrentPanel() const { return _currentPanelAnimator.Get(); }

    /// For wired calls: the panel's path from the manager's object ("Settings", "../Dialogs/Settings").
    void OpenPanelAt(const std::string& path);
    void SwitchPanelAt(const std::string& path);

    /// Prepares a new game: clears the progress, keeping the device settings, and has both shops reset themselves.
    void ResetSaves();
    /// Leaves the game.
    void ExitApplication();

private:
    void OnStart() override;

    engine::Animator* PanelAt(const std::string& path);
    static void Close(engine::Animator& panel);
    static void SetOpen(engine::Animator& panel, bool open);
    void PlayClick();

    engine::Ref<engine::Animator> _currentPanelAnimator;
};

}  // namespace game
