#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace engine {

class Input;

struct WindowSettings {
    std::string Title;
    glm::ivec2 Size{1280, 720};
    bool Fullscreen = false;
};

/// A resizable window whose OpenGL ES 3 context is current while it lives. F11 switches to the full screen and back.
class Window {
public:
    /// Throws std::runtime_error that says what is missing.
    explicit Window(const WindowSettings& settings);
    ~Window();

    /// Posts what the player did since the last call.
    void PumpEvents(Input& input);
    /// Whether the window was closed or the process told to end.
    bool CloseRequested() const;

    /// In pixels.
    glm::ivec2 Size() const;
    void CaptureCursor(bool captured);
    void SwapBuffers();

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace engine
