#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/runtime/Host.h"
#include "engine/scene/World.h"
#include "support/TempFolder.h"

namespace game {
class Player;
}  // namespace game

namespace support {

/// Plays the real content headless, with a fixed seed, a fake clock and a fresh save folder. A test may set the stage
/// through the world, then acts only as a player does, through keys, the mouse and touches.
class PlayTest : public testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    /// Starts in a scene, the content's first by default, and runs one frame so that it is in.
    void Launch(std::string_view scene = {}, bool draw = true);
    /// Starts in a scene that has the hero, as `Launch` does, and finds him: `hero` and `player` hold him then, and the
    /// test fails when he or his rules are missing.
    void LaunchWithHero(std::string_view scene, bool draw = true);
    /// Starts in a scene with its sound mixed into memory and the music and the interface's sounds turned down, so
    /// that the world's are heard alone, and lets it settle for a moment.
    void LaunchListening(std::string_view scene);
    /// The same save folder again, as a restart does: the window closed, then the game started anew.
    void Restart(std::string_view scene = {});
    /// The same save folder again after the game was ended without warning, as the system kills it in the
    /// background or it crashes: nothing hears it quit.
    void RestartAfterKill(std::string_view scene = {});
    /// Ends the game as closing its window does.
    void CloseWindow();

    engine::Application& App() const { return host->Application(); }
    engine::World& World() const { return App().World(); }
    engine::Host& GetHost() const { return *host; }
    /// The scene that is playing; empty before one is.
    std::string SceneName() const;
    /// Whether the privacy question is on screen: its panel shown and more than half faded in.
    bool PolicyAsked() const;

    void Frames(int count);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    /// The same without drawing the frames, for long waits; the next frame drawn shows where they led.
    void SecondsUndrawn(float seconds);
    /// Frames until `condition` holds or `seconds` pass; whether it held.
    bool WaitFor(const std::function<bool()>& condition, float seconds);
    /// Frames until the card the game shows while it settles its picture quality (a while after the start, and again
    /// when frames come slowly) is gone, so that pictures show play; whether it went within `seconds`.
    bool WaitUncovered(float seconds);

    void Press(engine::Key key);
    void Release(engine::Key key);
    /// Down for a frame, then up.
    void Tap(engine::Key key);
    void MoveMouse(glm::vec2 pixels);
    /// Degrees from the main camera's heading to `direction`, about the vertical; positive to the right.
    static float HeadingTo(const engine::Vec3& direction);
    /// Turns the camera with the mouse, as a player does, until it looks along `direction` (within 4 degrees), or
    /// 120 frames pass.
    void LookAlong(const engine::Vec3& direction);
    /// The same toward `point`, seen from where the camera stands as it turns; `within` degrees where the crosshair
    /// must fall on something narrow a few metres off.
    void LookAt(const engine::Vec3& point, float within = 4);
    /// The mouse to a point and a click there. In play the mouse looks, so Alt frees it first, as a player does.
    void ClickAt(glm::vec2 pixels);
    /// A click on a widget that is on screen, at a fraction of its width and height (its middle by default), then
    /// `settle` frames for what it opens to fade in.
    void Click(std::string_view path, glm::vec2 at = {0.5f, 0.5f}, int settle = 15);
    /// Pixels from the bottom-left corner.
    void Touch(int finger, glm::vec2 where);
    void Lift(int finger, glm::vec2 where);
    void Focus(bool focused);

    /// Sets the stage: the hero at `at`, facing `yaw` degrees from north, still; then `SettleAfterPutting` is played.
    void PutHeroAt(const engine::Vec3& at, float yaw);
    /// The same facing `toward`, about the vertical.
    void PutHeroAt(const engine::Vec3& at, const engine::Vec3& toward);

    /// A solid box put on the stage on `layer`, drawn in paving stone, so that pictures show what the hero meets.
    engine::Object& SolidBox(std::string name, std::string_view layer, const engine::Vec3& centre,
                             const engine::Vec3& size);

    /// Writes the last frame to "<UPDRAFT_SHOTS>/<test>-<name>.png" when UPDRAFT_SHOTS names a folder.
    void Screenshot(std::string_view name) const;
    /// The same for a frame seen from `eye` looking at `target`, the game held still while it is drawn and the view
    /// put back after.
    void ScreenshotFrom(const engine::Vec3& eye, const engine::Vec3& target, std::string_view name);

    void TearDown() override;

    TempFolder save;
    /// The size frames are drawn at; set it before `Launch`.
    glm::ivec2 ScreenSize{1280, 720};
    /// Set before `Launch`, the game's sound is mixed into memory, where `App().State<engine::Audio>().TakeMix()`
    /// hears it; otherwise it goes to the machine's device.
    bool Listening = false;
    /// The hero's object and his rules, once `LaunchWithHero` has found them.
    engine::Object* hero = nullptr;
    game::Player* player = nullptr;
    /// Seconds played after `PutHeroAt`, for the camera to come round behind him; none unless a fixture sets it.
    float SettleAfterPutting = 0;

private:
    void Make(std::string_view scene, bool draw);
    /// Moves the mouse until `heading`, in degrees as `HeadingTo` gives them, is within `within`.
    void TurnUntilAhead(const std::function<float()>& heading, float within = 4);

    std::unique_ptr<engine::Host> host;
    bool drawing = true;
};

}  // namespace support
