#pragma once

#include <filesystem>
#include <string>

#include "engine/platform/Clock.h"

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
    /// Saves the next drawn frame, `superSize` times the screen's size (below 2 counts as 1), beside the save store
    /// as "screen-<width>x<height>-<yyMMdd-hhmmss>.png"; the path it will have is logged and returned. Without a
    /// folder to put it in, it is not taken, and the path is empty.
    static std::filesystem::path PerformScreenshot(int superSize = 1);
};

/// The file name of a screenshot of that many pixels taken at that local time, on the 12-hour clock.
std::string ScreenshotFileName(int width, int height, const engine::DateTime& local);

}  // namespace game
