#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/platform/Window.h"
#include "engine/render/Painter.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Application.h"

namespace engine {

class OffscreenContext;
class Texture;

struct HostSettings {
    ApplicationSettings Application;
    /// With a window, frames are shown and the player is read; without one they are drawn offscreen at `Size`.
    std::optional<WindowSettings> Window;
    glm::ivec2 Size{1280, 720};
    /// Off for runs that only simulate.
    bool Draw = true;
};

/// Runs an application's frames, in a window or headless, and draws them. The content's "settings/application.yaml"
/// names the first scene and the key bindings.
class Host {
public:
    /// Throws std::runtime_error that says what is missing (a display, GLES 3).
    explicit Host(HostSettings settings);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    engine::Application& Application() const { return *application; }

    /// Loads a scene, the content's first one by default, by the end of the next frame.
    void Start(std::string_view scene = {});
    /// One frame of `seconds`: the player's input, the world, the picture.
    void Frame(float seconds);
    /// Off, frames go on without being drawn, as for a test that waits a long while; on by default.
    void SetDrawing(bool on) { drawing = on; }
    /// Frames at the window's pace, at most 60 a second, until it is closed or the game asks to exit; then quit is
    /// raised. Without a window it runs one frame, or none once closed.
    void Run();
    /// What the window's close button does, for a host without a window (or with one): `Run` ends before its next
    /// frame, raising quit.
    void RequestClose() { closeRequested = true; }
    bool CloseRequested() const { return closeRequested || (window && window->CloseRequested()); }

    glm::ivec2 ScreenSize() const;
    /// The last frame's picture; null without drawing.
    std::shared_ptr<Texture> Capture() const;
    /// Of the last frame.
    const DrawStatistics* Statistics() const;
    /// Has the painter time each pass of a drawn frame (see `Painter::TimePasses`).
    void TimeDrawPasses(bool on) {
        if (painter) painter->TimePasses(on);
    }

private:
    void Draw();
    void SaveScreenshot(const Rendering::ScreenshotRequest& request, FrameSettings frame, const Overlay& interface);
    void FollowFocus();

    HostSettings settings;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<OffscreenContext> offscreen;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<engine::Application> application;
    std::string firstScene;
    bool focused = true;
    bool drawing = true;
    bool closeRequested = false;
};

}  // namespace engine
