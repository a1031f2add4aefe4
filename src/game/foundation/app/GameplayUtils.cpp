/*
 * Pauses the game through the world's time scale and the mute of the game sounds, and requests
 * screenshots under a timestamped name. The scale to return to is kept in application state
 * between PauseGame and ResumeGame. Pauses are not counted: one resume ends however many came
 * before it.
 */
#include "game/foundation/app/GameplayUtils.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/audio/SoundManager.h"

namespace game {
namespace {

/// The time scale to go back to, which belongs to the application that paused.
struct Pause {
    float CurrentTimeScale = 1;
};

engine::Time& Clock() {
    return engine::App().World().Time();
}

}  // namespace

bool GameplayUtils::OnPause() {
    return Clock().Scale() == 0;
}

void GameplayUtils::PauseGame() {
    // This must run before the scale is zeroed. Paused at 0.5, a second pause sees 0 and leaves
    // 0.5 stored for the resume.
    if (Clock().Scale() > 0) engine::App().State<Pause>().CurrentTimeScale = Clock().Scale();
    Clock().SetScale(0);
    SoundManager::instance().SetGameSoundMuted(true);
}

void GameplayUtils::ResumeGame() {
    SoundManager::instance().SetGameSoundMuted(false);
    Clock().SetScale(engine::App().State<Pause>().CurrentTimeScale);
}

std::filesystem::path GameplayUtils::PerformScreenshot(int superSize) {
    const int scale = std::max(superSize, 1);
    engine::Application& app = engine::App();
    const engine::Platform& platform = app.Platform();
    if (platform.SaveFolder.empty()) {
        engine::LogWarning("No folder to save a screenshot in");
        return {};
    }
    const glm::ivec2 screen(app.State<engine::Rendering>().ScreenSize());
    // The name gives the size of the enlarged image: a 1920x1080 screen at scale 2 is named
    // 3840x2160.
    const std::filesystem::path path =
        platform.SaveFolder / ScreenshotFileName(screen.x * scale, screen.y * scale, platform.Clock->LocalNow());
    app.State<engine::Rendering>().RequestScreenshot(path, scale);
    engine::LogInfo("Screenshot saved to location: {}", path.string());
    return path;
}

std::string ScreenshotFileName(int width, int height, const engine::DateTime& local) {
    // Hour 0 gives 11 % 12 + 1 = 12, and hour 13 gives 24 % 12 + 1 = 1.
    constexpr int kHoursOnTheDial = 12;
    // The 12-hour clock shows 12 for the hour after midnight and after noon.
    const int hour = (local.Hour + kHoursOnTheDial - 1) % kHoursOnTheDial + 1;
    constexpr int kCentury = 100;
    return fmt::format("screen-{}x{}-{:02}{:02}{:02}-{:02}{:02}{:02}.png", width, height, local.Year % kCentury,
                       local.Month, local.Day, hour, local.Minute, local.Second);
}

}  // namespace game
