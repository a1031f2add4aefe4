/*
 * Owns the window or offscreen context, the painter and the application, and drives them frame by
 * frame. Frame passes input and screen size to the application, runs the world, then draws what
 * the world prepared; Run repeats that at a limited pace. Whether there is a painter decides if
 * anything is drawn, and the drawing switch can skip it for a while. The parts are made in the
 * order context, painter, application and must go in the reverse order.
 */
#include "engine/runtime/Host.h"

#include <chrono>
#include <thread>

#include "engine/assets/Assets.h"
#include "engine/assets/Texture.h"
#include "engine/core/Log.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Overlay.h"
#include "engine/render/scene/Rendering.h"
#include "engine/runtime/BindingsFile.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"

namespace engine {
namespace {

constexpr const char* kSettingsFile = "settings/application.yaml";

}  // namespace

Host::Host(HostSettings given) : settings(std::move(given)) {
    if (settings.Window) {
        window = std::make_unique<engine::Window>(*settings.Window);
    } else if (settings.Draw) {
        offscreen = std::make_unique<OffscreenContext>();
    }
    // The painter needs a graphics context, so it is made after one. With neither window nor Draw
    // it stays null, which the other methods check for.
    if (window || offscreen) painter = std::make_unique<Painter>();
    // This empties settings.Application; only the other settings may be read from here on.
    application = std::make_unique<engine::Application>(std::move(settings.Application));

    Assets& assets = application->Assets();
    if (assets.Exists(kSettingsFile)) {
        const Node& file = assets.Yaml(kSettingsFile);
        file.AllowKeys({"FirstScene", "Bindings"});
        if (const Node* scene = file.Find("FirstScene")) firstScene = scene->Text();
        if (const Node* bindings = file.Find("Bindings")) {
            // The entry is a reference to another file, which holds the table itself.
            application->Input().SetBindings(ReadBindings(assets.Yaml(assets.Require(*bindings))));
        }
    }
    application->Input().SetScreenSize(ScreenSize());
}

Host::~Host() {
    // Objects and assets let go of what the painter keeps for them while its context is still there.
    application.reset();
    // The window and offscreen context are members, so they are destroyed after this body and
    // outlast the painter.
    painter.reset();
}

void Host::Start(std::string_view scene) {
    const std::string name(scene.empty() ? std::string_view(firstScene) : scene);
    if (name.empty()) throw ContentError(kSettingsFile, "names no FirstScene");
    if (!application->World().SceneExists(name)) throw ContentError(name, "there is no such scene");
    application->World().LoadScene(name);
}

glm::ivec2 Host::ScreenSize() const {
    return window ? window->Size() : settings.Size;
}

// Events, screen size and focus are passed on before the world runs, so that its frame already
// works with them. Gathering is switched before it too, as the world's frame is what prepares the
// picture.
void Host::Frame(float seconds) {
    if (window) {
        window->PumpEvents(application->Input());
        window->CaptureCursor(application->Input().CursorCaptured());
    }
    application->Input().SetScreenSize(ScreenSize());
    FollowFocus();
    // What the world gathers and the interface draws are wasted on a frame that is not drawn.
    application->State<Rendering>().SetGathering(painter && drawing);
    if (Ui* ui = application->FindState<Ui>()) ui->SetDrawing(painter && drawing);
    application->World().Frame(seconds);
    if (painter && drawing) {
        FrameProfile* profile = application->World().Profile();
        // Lives to the end of the block, so its time includes the wait in Finish.
        const ProfileTimer timer(profile ? &profile->Draw : nullptr);
        Draw();
        // The rasteriser works behind the calls; a measured frame waits for its pixels.
        if (profile) painter->Finish();
    }
}

void Host::FollowFocus() {
    const bool now = application->Input().Focused();
    // Pause is called only when focus changes. As focused starts true, a host that begins without
    // focus pauses the world in its first frame.
    if (now == focused) return;
    focused = now;
    application->World().Pause(!now);
}

void Host::Draw() {
    const glm::ivec2 size = ScreenSize();
    FrameSettings frame{size.x, size.y};
    frame.Time = static_cast<float>(application->World().Time().RealNow());
    const Ui* ui = application->FindState<Ui>();
    Rendering& rendering = application->State<Rendering>();
    // One branch is a temporary, so the result is one as well; the reference keeps it alive until
    // the screenshot has been drawn.
    const Overlay& interface = ui ? ui->Overlay() : Overlay();
    rendering.Render(*painter, frame, interface);
    if (window) {
        painter->Present();
        window->SwapBuffers();
    }
    // Taking the request clears it, so it is served once. Frames that aren't drawn never get here
    // and leave it waiting.
    if (auto screenshot = rendering.TakeScreenshotRequest()) SaveScreenshot(*screenshot, frame, interface);
}

void Host::SaveScreenshot(const Rendering::ScreenshotRequest& request, FrameSettings frame, const Overlay& interface) {
    if (request.Scale > 1) {
        // Drawn again, larger, once the player has been shown the frame at its own size.
        frame.Width *= request.Scale;
        frame.Height *= request.Scale;
        frame.OverlayScale = static_cast<float>(request.Scale);
        application->State<Rendering>().Render(*painter, frame, interface);
    }
    // A failed save is logged and the game goes on.
    try {
        painter->Capture()->SavePng(request.File);
    } catch (const std::exception& error) {
        LogError("The screenshot could not be saved: {}", error.what());
    }
}

void Host::Run() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kShortestFrame = std::chrono::duration<double>(1.0 / Time::kFramesPerSecond);
    auto last = Clock::now();
    while (!CloseRequested() && !application->ExitRequested()) {
        const auto now = Clock::now();
        // Measured from the start of one frame to the start of the next, so the sleep is included;
        // the first frame gets nearly zero.
        Frame(static_cast<float>(std::chrono::duration<double>(now - last).count()));
        last = now;
        const auto spent = Clock::now() - now;
        // At 60 frames a second the shortest frame is about 16.7 ms: one that took 10 ms sleeps
        // for 6.7 more, and a longer one doesn't sleep.
        if (spent < kShortestFrame) std::this_thread::sleep_for(kShortestFrame - spent);
        if (!window) break;
    }
    application->World().Quit();
}

std::shared_ptr<Texture> Host::Capture() const {
    return painter ? painter->Capture() : nullptr;
}

const DrawStatistics* Host::Statistics() const {
    return painter ? &painter->Statistics() : nullptr;
}

}  // namespace engine
