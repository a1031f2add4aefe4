#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/runtime/Host.h"

namespace engine {
class Object;
}
namespace game {
class BaseNPC;
class Player;
}  // namespace game

namespace autoplay {

struct SessionSettings {
    std::filesystem::path SaveFolder;
    bool Draw = false;
    glm::ivec2 Size{1280, 720};
    uint64_t Seed = 1;
};

/// The real game, headless, on a save folder of its own, at a steady 60 frames a second of game clock. It is played
/// only as a player plays it: keys, the mouse and clicks on what is on screen.
class Session {
public:
    static constexpr float kFrame = 1.0f / 60;

    explicit Session(SessionSettings settings);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Starts the program anew on the same save folder, in the content's first scene.
    void Launch();
    /// Closes it as the window closing does.
    void Close();
    bool Running() const { return host != nullptr; }

    engine::Host& Host() const { return *host; }
    engine::World& World() const;
    engine::Application& App() const { return host->Application(); }
    void SetDrawing(bool on);

    /// One frame: a sixtieth of a second of game clock, or, at the wall's pace, as long as the last one took and at
    /// most 60 a second, as the program itself runs.
    void Frame();
    void Frames(int count);
    void SetWallPace(bool on) { wallPace = on; }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    /// Frames until `condition` holds or `seconds` pass; whether it held.
    bool WaitFor(const std::function<bool()>& condition, float seconds);
    int64_t FramesPlayed() const { return framesPlayed; }
    /// Told the wall-clock seconds of each frame as it ends.
    std::function<void(double seconds)> AfterFrame;

    // The player's hands.
    void Hold(engine::Key key, bool down);
    void ReleaseAll();
    void Tap(engine::Key key);
    void MoveMouse(glm::vec2 pixels);
    /// Frees the mouse if play has it, moves it onto the widget (a path, or the name of the first one shown) at a
    /// fraction of its size and clicks; false when the widget is not on screen.
    bool Click(std::string_view path, glm::vec2 at = {0.5f, 0.5f});

    // What the player sees.
    std::string SceneName() const;
    bool Shown(std::string_view path) const;
    /// The widget at a path, or the first one shown of a name, as `Click` finds it.
    engine::Object* Widget(std::string_view path) const;
    /// An offer or an advert over the game holds it until it is answered: turns the offer down or closes the
    /// advert, as a player on his way would. Whether one was up.
    bool TurnDown();
    game::Player* Hero() const;
    bool InVehicle() const;
    /// The living person nearest `from`, within `range`, by the distance as `weigh` weighs it (as it is without one).
    game::BaseNPC* NearestPerson(const engine::Vec3& from, float range,
                                 const std::function<float(const game::BaseNPC&, float distance)>& weigh = {}) const;

    // Steering, as a player's eye and thumb do it.
    /// Moves the mouse a frame's worth towards looking along `yaw` and `pitch` (degrees); whether it is near.
    bool LookTowards(float yaw, float pitch);
    /// The camera's yaw and pitch, degrees.
    glm::vec2 View() const;
    /// Looks towards a point and walks (or sprints) at it for a frame; whether it is within `reach`.
    bool WalkTowards(const engine::Vec3& target, float reach, bool sprint);
    /// In a vehicle: holds the keys that steer to a point at about `speed` km/h for a frame.
    bool DriveTowards(const engine::Vec3& target, float reach, float speed);

    /// The settled route from a first start to the city: consent, the device check, `inTheMenu` (what the player
    /// does there first), the menu's Play; the seconds from launch to the menu and from Play to the city. Negative
    /// seconds for a place not reached.
    struct Arrival {
        double MenuSeconds = 0;
        double CitySeconds = -1;
    };
    Arrival LaunchIntoTheCity(const std::function<void()>& inTheMenu = {});
    /// From a running menu, Play, until the city is in and has played and drawn its first frame; the seconds it
    /// took, or a negative number.
    double PlayFromTheMenu();
    /// From wherever the program is on launch to the menu, answering what it asks, until the menu takes clicks; the
    /// seconds until it first showed, or a negative number.
    double ReachTheMenu();

private:
    SessionSettings settings;
    std::unique_ptr<engine::Host> host;
    std::array<bool, engine::kKeyCount> held{};
    int64_t framesPlayed = 0;
    bool drawing;
    bool wallPace = false;
    double lastFrameStart = 0;
};

/// Seconds of the wall clock since some fixed moment.
double WallSeconds();
/// The process's peak resident memory, and its memory now, in megabytes.
double PeakMegabytes();
double ResidentMegabytes();

}  // namespace autoplay
