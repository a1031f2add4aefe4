/*
 * Plays the game from outside as a player would, turning wishes such as "walk there" or "press
 * this button" into key and mouse events posted to an engine host that it owns. Launch builds the
 * host, and Frame is the one place where game time advances: waits, taps, clicks and steering all
 * come down to it. Steering works as a loop closed over frames, reading the hero, car or camera,
 * posting input, playing a frame and being called again until it reports arrival. The keys held
 * are remembered between calls, so what one step leaves pressed stays pressed for the next.
 */
#include "Session.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include <sys/resource.h>

#include "engine/input/InputEvent.h"
#include "engine/platform/Preferences.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace autoplay {
namespace {

using engine::Key;
using engine::Vec3;

/// Mouse pixels a frame at most, as a quick flick of the wrist.
constexpr float kFastestLook = 60;
/// Mouse pixels for each degree of turn still to go.
constexpr float kLookGain = 1.5f;

// The visits run on after a match, so `found` is tested at both levels to keep the first match in
// visiting order. Hidden objects and those without a Rect are passed over, as a bare name may
// occur more than once.
engine::Object* FirstShownNamed(const engine::World& world, std::string_view name) {
    engine::Object* found = nullptr;
    world.VisitRoots([&](engine::Object& root) {
        if (found) return;
        root.Visit(
            [&](engine::Object& object) {
                if (!found && object.Name == name && object.ActiveInHierarchy() && object.Get<engine::Rect>())
                    found = &object;
            },
            false);
    });
    return found;
}

}  // namespace

Session::Session(SessionSettings given) : settings(std::move(given)), drawing(settings.Draw) {}

Session::~Session() {
    Close();
}

// Any earlier host is closed first, so a session can be launched again. The new host has heard no
// keys, so the record of held ones is cleared without posting releases. One frame is played before
// returning.
void Session::Launch() {
    Close();
    engine::HostSettings host;
    host.Application.ContentRoots = {UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT};
    host.Application.Platform = engine::Platform();
    host.Application.Platform.Preferences =
        std::make_shared<engine::Preferences>(engine::Platform::SaveFile(settings.SaveFolder));
    host.Application.Platform.SaveFolder = settings.SaveFolder;
    host.Application.Seed = settings.Seed;
    host.Draw = settings.Draw;
    host.Size = settings.Size;
    this->host = std::make_unique<engine::Host>(std::move(host));
    this->host->SetDrawing(drawing);
    held = {};
    lastFrameStart = 0;
    this->host->Start();
    Frame();
}

// The world is told to quit while the host still stands, and only then is the host destroyed. A
// second call does nothing, which lets both Launch and the destructor call it.
void Session::Close() {
    if (!host) return;
    host->Application().World().Quit();
    host.reset();
}

// Valid only between Launch and Close, since it goes straight through the host.
engine::World& Session::World() const {
    return host->Application().World();
}

// Drawing can be turned on only if the settings asked for it at launch. Without a host the wish is
// kept, and Launch applies it.
void Session::SetDrawing(bool on) {
    drawing = on && settings.Draw;
    if (host) host->SetDrawing(drawing);
}

void Session::Frame() {
    float seconds = kFrame;
    if (wallPace) {
        // As the program's own loop: a frame is given the time since the last one began, at least a sixtieth of a
        // second, so that a slow frame lets as much game time pass as it took.
        const double since = WallSeconds() - lastFrameStart;
        if (since < kFrame) std::this_thread::sleep_for(std::chrono::duration<double>(kFrame - since));
        seconds = static_cast<float>(std::max<double>(kFrame, WallSeconds() - lastFrameStart));
        // After a launch there is no earlier frame to measure from, and `since` would span the
        // clock's whole count, so the first frame gets the fixed step.
        if (lastFrameStart == 0) seconds = kFrame;
    }
    const auto start = std::chrono::steady_clock::now();
    lastFrameStart = WallSeconds();
    host->Frame(seconds);
    ++framesPlayed;
    // The time told covers the host's frame alone, without the sleep before it. The count has
    // already gone up, so a callback that reads it finds this frame included.
    if (AfterFrame) AfterFrame(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void Session::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

// The condition is tested before each frame and once more after the last, so one that already
// holds costs no frame. The limit is counted in steps of kFrame, not in wall-clock time.
bool Session::WaitFor(const std::function<bool()>& condition, float seconds) {
    for (int frame = 0; frame * kFrame < seconds; ++frame) {
        if (condition()) return true;
        Frame();
    }
    return condition();
}

// Only changes are posted: steering code may ask for W on every frame, and the game hears one
// press until it is let go.
void Session::Hold(Key key, bool down) {
    bool& was = held[static_cast<size_t>(key)];
    if (was == down) return;
    was = down;
    App().Input().Post(engine::KeyEvent{key, down});
}

void Session::ReleaseAll() {
    for (size_t key = 0; key < held.size(); ++key) Hold(static_cast<Key>(key), false);
}

void Session::Tap(Key key) {
    Hold(key, true);
    Frame();
    Hold(key, false);
    Frame();
}

void Session::MoveMouse(glm::vec2 pixels) {
    App().Input().Post(engine::MouseMoveEvent{App().Input().MousePosition() + pixels, pixels});
}

// False means the widget is missing, hidden or has no Rect, and nothing was pressed. The wait's
// result is not looked at: after five seconds the click goes ahead. The widget is looked up after
// the wait, as the frames played there may change what is shown.
bool Session::Click(std::string_view path, glm::vec2 at) {
    // A player waits out a cover over the whole screen (the quality's, while the engine switches its level).
    WaitFor(
        [&] {
            return !Shown("QualityCover/Waiting/Cover") && !Shown("Interface/Waiting/Cover") &&
                   !Shown("Overlay/Waiting");
        },
        5);
    engine::Object* widget = Widget(path);
    if (!widget || !widget->ActiveInHierarchy() || !widget->Get<engine::Rect>()) return false;
    const bool captured = App().Input().CursorCaptured();
    // With the cursor captured, Alt goes down a frame ahead and stays down until the button is
    // released.
    if (captured) {
        Hold(Key::Alt, true);
        Frame();
    }
    const glm::vec2 where = widget->Get<engine::Rect>()->ScreenBounds().PointAt(at);
    App().Input().Post(engine::MouseMoveEvent{where, where - App().Input().MousePosition()});
    // The move, the press and the release each get a frame of their own, so that they don't fall
    // into one.
    Frame();
    Hold(Key::MouseLeft, true);
    Frame();
    Hold(Key::MouseLeft, false);
    Frame();
    if (captured) Hold(Key::Alt, false);
    return true;
}

// A path may lead to a hidden object, while a bare name finds only a shown one, so callers with
// paths must check for themselves.
engine::Object* Session::Widget(std::string_view path) const {
    return path.find('/') == std::string_view::npos ? FirstShownNamed(World(), path) : World().Find(path);
}

std::string Session::SceneName() const {
    const engine::Scene* scene = host ? World().ActiveScene() : nullptr;
    return scene ? scene->Name() : std::string();
}

bool Session::Shown(std::string_view path) const {
    const engine::Object* found = World().Find(path);
    return found && found->ActiveInHierarchy();
}

// Deals with one card a call and plays frames when it finds one, so pointers and positions read
// before a true result should be read again.
bool Session::TurnDown() {
    if (Shown("Dialog/Content/Card")) {
        Click("Dialog/Content/Card/Buttons/No");
    } else if (Shown("AdCard(Clone)/Card")) {
        Click("AdCard(Clone)/Card/Close");
    } else {
        return false;
    }
    Frames(15);
    return true;
}

game::Player* Session::Hero() const {
    if (SceneName() != "Game") return nullptr;
    game::PlayerManager* players = game::PlayerManager::Instance();
    return players ? players->Player.Get() : nullptr;
}

bool Session::InVehicle() const {
    const game::PlayerInteractionsManager* interactions =
        SceneName() == "Game" ? game::PlayerInteractionsManager::Instance() : nullptr;
    return interactions && interactions->inVehicle;
}

// Yaw is 0 along +z and 90 along +x; pitch is negative when looking up. The clamp keeps a forward
// vector rounded slightly past 1 from turning asin into NaN.
glm::vec2 Session::View() const {
    const engine::Camera* eye = engine::Camera::Main();
    if (!eye) return {0, 0};
    const Vec3 forward = eye->Owner().Forward();
    return {glm::degrees(std::atan2(forward.x, forward.z)),
            glm::degrees(-std::asin(std::clamp(forward.y, -1.0f, 1.0f)))};
}

// Posts one mouse move and plays no frame; the caller must. A turn of 20 degrees asks for 30
// pixels, while one of 90 would ask for 135 and is cut to 60. The answer tells of the view before
// this move.
bool Session::LookTowards(float yaw, float pitch) {
    const glm::vec2 now = View();
    const float turn = engine::DeltaAngle(now.x, yaw);
    const float tilt = pitch - now.y;
    // The mouse up looks up.
    MoveMouse({std::clamp(turn * kLookGain, -kFastestLook, kFastestLook),
               std::clamp(-tilt * kLookGain, -kFastestLook, kFastestLook)});
    return std::abs(turn) < 8 && std::abs(tilt) < 8;
}

// Plays one frame a call, except without a hero, when it returns false at once; a loop that counts
// frames must therefore check Hero() too.
bool Session::WalkTowards(const Vec3& target, float reach, bool sprint) {
    const game::Player* hero = Hero();
    if (!hero) return false;
    const Vec3 to = engine::Flat(target - hero->Position());
    const float distance = engine::Length(to);
    if (distance < reach) {
        Hold(Key::W, false);
        Hold(Key::Shift, false);
        Frame();
        return true;
    }
    const float yaw = glm::degrees(std::atan2(to.x, to.z));
    LookTowards(yaw, 12);
    const float off = std::abs(engine::DeltaAngle(View().x, yaw));
    // He stands and turns until within 50 degrees of the way, then walks, and sprints only when
    // nearly straight and over 6 units off, so he doesn't circle or overshoot the target.
    Hold(Key::W, off < 50);
    Hold(Key::Shift, sprint && off < 20 && distance > 6);
    Frame();
    return false;
}

// On arrival it returns true without playing a frame and leaves the keys as they were, so the next
// target can follow without a break; the caller releases them at the end.
bool Session::DriveTowards(const Vec3& target, float reach, float speed) {
    const game::PlayerInteractionsManager* interactions = game::PlayerInteractionsManager::Instance();
    game::DrivableVehicle* car = interactions ? interactions->LastDrivableVehicle.Get() : nullptr;
    if (!car || !InVehicle()) return false;
    const Vec3 to = engine::Flat(target - car->Position());
    if (engine::Length(to) < reach) return true;
    const float angle = engine::SignedAngle(engine::Flat(car->Forward()), to, engine::kUp);
    const float off = std::abs(angle);
    // Sharp turns are taken at 30 at most. Between `wanted` and 12 above it the car coasts: 40
    // degrees off at a speed of 50, S is held, as 50 is over 42; at 35 neither pedal is.
    const float wanted = off > 25 ? std::min(speed, 30.0f) : speed;
    Hold(Key::D, angle > 4);
    Hold(Key::A, angle < -4);
    Hold(Key::W, car->Speed() < wanted);
    Hold(Key::S, car->Speed() > wanted + 12);
    Frame();
    return false;
}

// Answers whichever scene is up, pass by pass, and gives the wall-clock seconds taken, or -1 after
// 5,400 passes. A pass plays at least one frame, and more when it clicks.
double Session::ReachTheMenu() {
    const double start = WallSeconds();
    int64_t menuFrom = -1;  // the frame the menu came in
    for (int frame = 0; frame < 60 * 90; ++frame) {
        const std::string scene = SceneName();
        if (scene == "Consent") {
            // The panel is there from the start, see-through until the consent asks for it: once accepted, the
            // next start goes on to the menu without it.
            const engine::Object* policy = World().Find("Interface/Policy");
            const auto* group = policy ? policy->Get<engine::CanvasGroup>() : nullptr;
            if (Shown("Interface/Policy/Card/Buttons/Accept") && (!group || group->Interactable)) {
                Frames(10);  // the buttons come out of their disabled tint
                Click("Interface/Policy/Card/Buttons/Accept");
            }
        } else if (scene == "PerformanceDetecting") {
            Click("PlayAnyway");
        } else if (scene == "Menu" && Shown("Interface/Main/Buttons/Play")) {
            if (menuFrom < 0) menuFrom = framesPlayed;
            // Play is there for the player once no cover lies over it: the quality's "Please wait" hides the
            // engine's switch to the stored level from the menu's second frame on.
            if (Shown("Privacy/Panel/Card/Buttons/Accept")) {
                Click("Privacy/Panel/Card/Buttons/Accept");
            } else if (framesPlayed > menuFrom + 2 && !Shown("Interface/Waiting/Cover")) {
                return WallSeconds() - start;
            }
        }
        Frame();
    }
    return -1;
}

// The clock starts after the click's own frames. -1 means that Play could not be clicked or the
// city did not come within 60 seconds of game time.
double Session::PlayFromTheMenu() {
    if (!Click("Interface/Main/Buttons/Play")) return -1;
    const double start = WallSeconds();
    if (!WaitFor([&] { return SceneName() == "Game"; }, 60)) return -1;
    // The scene comes in at the end of a frame, before its starts and its first step: the next frame runs them
    // and draws it.
    Frame();
    return WallSeconds() - start;
}

// The menu's time includes the launch. Whatever `inTheMenu` does is counted in neither figure, but
// it must leave Play on show for the click that follows.
Session::Arrival Session::LaunchIntoTheCity(const std::function<void()>& inTheMenu) {
    Arrival arrival;
    const double start = WallSeconds();
    Launch();
    const double launched = WallSeconds() - start;
    const double menu = ReachTheMenu();
    arrival.MenuSeconds = menu < 0 ? menu : launched + menu;
    if (menu < 0) return arrival;
    if (inTheMenu) inTheMenu();
    arrival.CitySeconds = PlayFromTheMenu();
    return arrival;
}

// `range` bounds the score, not the distance: with a weight of one half, someone 100 away scores
// 50 and passes a range of 80. On a tie the first one found stays.
game::BaseNPC* Session::NearestPerson(const Vec3& from, float range,
                                      const std::function<float(const game::BaseNPC&, float distance)>& weigh) const {
    game::BaseNPC* best = nullptr;
    float bestScore = range;
    for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>()) {
        const game::BaseStatusNPC* status = npc->StatusNpc.Get();
        if (!status || status->IsDead()) continue;
        const float distance = engine::Distance(npc->Position(), from);
        const float score = weigh ? weigh(*npc, distance) : distance;
        if (score < bestScore) {
            best = npc;
            bestScore = score;
        }
    }
    return best;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The process's high-water mark, which does not fall when memory is given back. Linux counts it in
// kilobytes, so 512,000 gives 500.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The second figure in statm is the resident pages: 25,600 pages of 4,096 bytes make 100 MB. If
// the file can't be read, the result is 0.
double ResidentMegabytes() {
    std::ifstream status("/proc/self/statm");
    long pages = 0, resident = 0;
    status >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace autoplay
