/*
 * Drives the whole game from a test, frame by frame, through a Host that Make builds anew for each
 * launch or restart. Input helpers post events to the application's input, and the frames run
 * afterwards let the game act on them. Time passes only as frames are run, each of kFrame, so
 * waits are measured in played time and not by the clock. Tests launch first, since nearly
 * everything else needs the host, and TearDown quits whatever world is still there.
 */
#include "support/PlayTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Fakes.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/player/Player.h"

namespace support {

void PlayTest::Make(std::string_view scene, bool draw) {
    drawing = draw;
    engine::HostSettings settings;
    settings.Application.ContentRoots = {UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT};
    settings.Application.Platform = engine::Platform();
    // Preferences and save folder both come from save.Path(), and the restarts pass through here
    // too, so what one host saved there is what the next one finds.
    settings.Application.Platform.Preferences =
        std::make_shared<engine::Preferences>(engine::Platform::SaveFile(save.Path()));
    settings.Application.Platform.SaveFolder = save.Path();
    // Another draw of the same play, to look for what a rare one does; 1 unless UPDRAFT_SEED names another.
    const char* seed = std::getenv("UPDRAFT_SEED");
    settings.Application.Seed = seed && *seed ? std::strtoull(seed, nullptr, 10) : 1;
    settings.Draw = draw;
    settings.Size = ScreenSize;
    host = std::make_unique<engine::Host>(std::move(settings));
    // Audio has to be in place before the scene starts, and Listening is read nowhere else, so
    // setting it after a launch does nothing until the next Make.
    if (Listening) {
        host->Application().SetState(
            std::make_shared<engine::Audio>(engine::AudioSettings{.Output = engine::AudioOutput::Loopback}));
    }
    host->Start(scene);
    Frames(1);
}

void PlayTest::Launch(std::string_view scene, bool draw) {
    Make(scene, draw);
}

void PlayTest::LaunchWithHero(std::string_view scene, bool draw) {
    Launch(scene, draw);
    hero = World().Find("Hero");
    // A failed ASSERT returns from this function only. The calling test goes on, with hero or
    // player null, unless it checks for a fatal failure itself.
    ASSERT_NE(hero, nullptr) << "no hero in the scene " << SceneName();
    player = hero->Get<game::Player>();
    ASSERT_NE(player, nullptr) << "the hero has no Player";
}

void PlayTest::PutHeroAt(const engine::Vec3& at, float yaw) {
    hero->SetPosition(at);
    hero->SetRotation(engine::Euler(0, yaw, 0));
    // Without this the hero would carry the speed it had before the move into the time it is given
    // to settle.
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    Seconds(SettleAfterPutting);
}

void PlayTest::PutHeroAt(const engine::Vec3& at, const engine::Vec3& toward) {
    hero->SetPosition(at);
    // The two points must differ once flattened, or there is no direction to look in.
    hero->SetRotation(engine::LookRotation(engine::Normalized(engine::Flat(toward - at))));
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    Seconds(SettleAfterPutting);
}

// Ends the old game in the orderly way, through its run loop, and then builds a new one, drawn or
// not as the last was. Neither restart looks up hero and player again, so a test must find them
// anew before using them.
void PlayTest::Restart(std::string_view scene) {
    CloseWindow();
    Make(scene, drawing);
}

void PlayTest::RestartAfterKill(std::string_view scene) {
    // The host is dropped with no close request and no Quit, so whatever the game saves only on
    // quitting does not get that chance.
    host.reset();
    Make(scene, drawing);
}

void PlayTest::CloseWindow() {
    if (!host) return;
    // The game ends as the player's closing its window ends it: the run loop sees the close and raises quit.
    host->RequestClose();
    host->Run();
    host.reset();
}

void PlayTest::TearDown() {
    // A test may already have closed the window, which leaves no host to quit.
    if (host) host->Application().World().Quit();
    host.reset();
}

void PlayTest::Frames(int count) {
    for (int i = 0; i < count; ++i) host->Frame(kFrame);
}

void PlayTest::SecondsUndrawn(float seconds) {
    host->SetDrawing(false);
    Seconds(seconds);
    host->SetDrawing(true);
}

bool PlayTest::WaitFor(const std::function<bool()>& condition, float seconds) {
    // The condition is tried before each frame and once more after the last, so a wait of 0
    // seconds still tries it once and runs no frame.
    for (int frame = 0; frame * kFrame < seconds; ++frame) {
        if (condition()) return true;
        Frames(1);
    }
    return condition();
}

std::string PlayTest::SceneName() const {
    return World().ActiveScene() ? World().ActiveScene()->Name() : "";
}

bool PlayTest::PolicyAsked() const {
    const engine::Object* panel = World().Find("Interface/Policy");
    if (!panel || !panel->ActiveInHierarchy()) return false;
    const auto* group = panel->Get<engine::CanvasGroup>();
    // A panel that fades counts as asking only once it is more than half opaque.
    return group && group->Alpha > 0.5f;
}

bool PlayTest::WaitUncovered(float seconds) {
    return WaitFor(
        [&] {
            const engine::Object* cover = World().Find("QualityCover/Waiting/Cover");
            // A cover that does not exist counts as gone, so a scene without one returns true at
            // once.
            return !cover || !cover->ActiveInHierarchy();
        },
        seconds);
}

void PlayTest::Press(engine::Key key) {
    App().Input().Post(engine::KeyEvent{key, true});
}

void PlayTest::Release(engine::Key key) {
    App().Input().Post(engine::KeyEvent{key, false});
}

void PlayTest::Tap(engine::Key key) {
    Press(key);
    // The frame between keeps press and release apart, so the game sees the key held for one
    // frame; the second frame lets it see the release.
    Frames(1);
    Release(key);
    Frames(1);
}

void PlayTest::MoveMouse(glm::vec2 pixels) {
    App().Input().Post(engine::MouseMoveEvent{App().Input().MousePosition() + pixels, pixels});
}

float PlayTest::HeadingTo(const engine::Vec3& direction) {
    const engine::Camera* eye = engine::Camera::Main();
    const engine::Vec3 forward = engine::Normalized(engine::Flat(eye->Owner().Forward()));
    const engine::Vec3 to = engine::Normalized(engine::Flat(direction));
    // The signed angle about the up axis, from -180 to 180 degrees, and 0 when straight ahead.
    // With up along y, a forward of (0, 0, 1) and a direction of (1, 0, 0) cross to (0, 1, 0),
    // which gives 90.
    return std::atan2(engine::Dot(engine::Cross(forward, to), engine::kUp), engine::Dot(forward, to)) *
           engine::kRadToDeg;
}

void PlayTest::TurnUntilAhead(const std::function<float()>& heading, float within) {
    float gain = 2;  // pixels a degree; its sign is learnt from the first move
    // Gives up quietly after 120 frames, so a test that depends on the heading should check it
    // afterwards.
    for (int i = 0; i < 120 && std::abs(heading()) > within; ++i) {
        const float before = heading();
        // At a gain of 2, a heading of 10 degrees moves the mouse 20 pixels, while 45 would ask
        // for 90 and is held to 60.
        MoveMouse({std::clamp(before * gain, -60.0f, 60.0f), 0});
        Frames(1);
        // The turn went the wrong way, so the sign is flipped for the next move. The half degree
        // keeps small wobbles from flipping it.
        if (std::abs(heading()) > std::abs(before) + 0.5f) gain = -gain;
    }
}

void PlayTest::LookAlong(const engine::Vec3& direction) {
    TurnUntilAhead([&] { return HeadingTo(direction); });
}

void PlayTest::LookAt(const engine::Vec3& point, float within) {
    TurnUntilAhead([&] { return HeadingTo(point - engine::Camera::Main()->Owner().Position()); }, within);
}

void PlayTest::LaunchListening(std::string_view scene) {
    // Must come before Launch, whose Make reads it while building the host.
    Listening = true;
    Launch(scene);
    Seconds(1.5f);
    engine::Mixer& mixer = App().State<engine::Audio>().Mixer();
    mixer.Group(engine::Mixer::kMusic).Muted = true;
    mixer.Group(engine::Mixer::kSound).Muted = true;
}

void PlayTest::ClickAt(glm::vec2 pixels) {
    // With the cursor captured, Alt is held from a frame before the pointer moves until the click
    // is over. No frame follows its release here, so callers need to run one; Click does so
    // through `settle`.
    const bool captured = App().Input().CursorCaptured();
    if (captured) {
        Press(engine::Key::Alt);
        Frames(1);
    }
    // The event carries both the new position and the step from the old one, and gets a frame of
    // its own so that the pointer has arrived before the button goes down.
    App().Input().Post(engine::MouseMoveEvent{pixels, pixels - App().Input().MousePosition()});
    Frames(1);
    Press(engine::Key::MouseLeft);
    Frames(1);
    Release(engine::Key::MouseLeft);
    Frames(1);
    if (captured) Release(engine::Key::Alt);
}

void PlayTest::Click(std::string_view path, glm::vec2 at, int settle) {
    const engine::Object* widget = World().Find(path);
    // A hidden widget fails the test here instead of having the click land on whatever else is at
    // that spot.
    ASSERT_TRUE(widget && widget->ActiveInHierarchy()) << path << " is not on screen";
    ClickAt(widget->Get<engine::Rect>()->ScreenBounds().PointAt(at));
    Frames(settle);
}

void PlayTest::Touch(int finger, glm::vec2 where) {
    App().Input().Post(engine::TouchEvent{finger, where, true});
}

void PlayTest::Lift(int finger, glm::vec2 where) {
    App().Input().Post(engine::TouchEvent{finger, where, false});
}

void PlayTest::Focus(bool focused) {
    App().Input().Post(engine::FocusEvent{focused});
}

engine::Object& PlayTest::SolidBox(std::string name, std::string_view layer, const engine::Vec3& centre,
                                   const engine::Vec3& size) {
    engine::Object& box = World().Create(std::move(name));
    box.Layer = engine::LayerNamed(layer);
    box.SetPosition(centre);
    box.Add<engine::BoxCollider>().SetSize(size);
    // The look is a child's, scaled to the box, leaving the collider's own size as it was set.
    engine::Object& look = World().Create("Look");
    look.SetParent(&box, false);
    look.SetLocalScale(size);
    auto& renderer = look.Add<engine::MeshRenderer>();
    renderer.Mesh = World().GetAssets().Get<engine::Mesh>("builtin:Cube");
    renderer.Materials = {World().GetAssets().Get<engine::Material>("materials/playground/Paving.yaml")};
    return box;
}

void PlayTest::Screenshot(std::string_view name) const {
    // Pictures are written only when UPDRAFT_SHOTS names a folder; otherwise this does nothing,
    // and tests may call it freely.
    const char* folder = std::getenv("UPDRAFT_SHOTS");
    if (!folder || !*folder) return;
    const auto picture = host->Capture();
    if (!picture) return;
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::create_directories(folder);
    // A parameterised test's name has a slash before its parameter.
    std::string file = fmt::format("{}-{}.png", test->name(), name);
    // The slash would otherwise be taken for a folder: the test `Runs/0` with the name `start` is
    // saved as Runs-0-start.png.
    std::replace(file.begin(), file.end(), '/', '-');
    picture->SavePng(std::filesystem::path(folder) / file);
}

void PlayTest::ScreenshotFrom(const engine::Vec3& eye, const engine::Vec3& target, std::string_view name) {
    engine::Object& camera = game::CameraManager::Instance()->CameraStack->Owner();
    const engine::Vec3 was = camera.Position();
    const engine::Quat turned = camera.Rotation();
    // At a scale of 0 the one frame needed to draw from the new pose does not advance scaled time.
    // It runs whether or not pictures are being saved, so a test plays the same number of frames
    // either way.
    World().Time().SetScale(0);
    camera.SetPose(eye, engine::LookRotation(engine::Normalized(target - eye)));
    Frames(1);
    Screenshot(name);
    camera.SetPose(was, turned);
    World().Time().SetScale(1);
}

}  // namespace support
