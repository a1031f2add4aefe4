#pragma once

namespace game {

/// Pausing for menus, dialogs and result views: the time scale goes to 0 and the game world's sounds are muted.
class GameplayUtils {
public:
    /// The time scale is 0.
    static bool OnPause();
    /// Remembers the time scale when it is above 0, so that a second pause keeps the first one's.
    static void PauseGame();
    /// Unmutes and restores the remembered time scale (1 before any pause), paused or not.
    static void ResumeGame();
};

}  // namespace game
