/*
 * Opens an SDL window with an OpenGL ES 3 context and turns SDL's events into the engine's own.
 * State holds the library, the window and the context; PumpEvents drains SDL's queue through
 * Translate, which posts to Input or raises the close flag, and then passes on the current size.
 * Positions leave here in drawable pixels counted from the bottom left, while SDL counts from the
 * top left.
 */
#include "engine/platform/Window.h"

#include <cstdlib>
#include <utility>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

constexpr glm::ivec2 kSmallestSize{320, 240};

// Call it right after the SDL call that failed, because the detail comes from SDL's last error.
[[noreturn]] void Fail(std::string_view what) {
    throw std::runtime_error(fmt::format("{} ({}).", what, SDL_GetError()));
}

// A variable that exists but is empty counts as not set.
bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

/// Starts and stops SDL, which also turns SIGTERM and SIGINT into quit events.
struct Video {
    Video() {
        // With nothing to find a desktop by, the Wayland library would only print a complaint of its own first.
        if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("XDG_RUNTIME_DIR") && !Set("SDL_VIDEODRIVER")) {
            throw std::runtime_error("No display: the game needs an X11 or Wayland desktop (DISPLAY is not set).");
        }
        // Otherwise SDL would also invent mouse events for each touch, and one tap would arrive
        // both as a touch and as a click.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // SDL 2 holds the screen saver off by default once video starts. This leaves it on until
        // something asks to keep the screen awake.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // The renderer calls the system's own GLES library, so the context must come from EGL.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        // Left to itself SDL settles for a driver that shows nothing.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland", SDL_HINT_DEFAULT);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) Fail("No display: the game needs an X11 or Wayland desktop");
        // SDL 2 can begin text input along with video, and an input method might then take key
        // presses meant for the game.
        SDL_StopTextInput();
    }
    ~Video() { SDL_Quit(); }
};

// Scancodes name a key's place on the board, not the letter printed on it: the key marked A on a
// French keyboard gives Key::Q.
std::optional<Key> KeyAt(SDL_Scancode code) {
    // Carries the distance from the start of a run over to Key: SDL_SCANCODE_C lies 2 past A, so
    // it gives Key::A plus 2. Key must therefore list its letters, Digit1 to Digit9 and F1 to F12
    // in SDL's order without gaps.
    const auto run = [code](Key first, SDL_Scancode firstCode) {
        return static_cast<Key>(static_cast<int>(first) + code - firstCode);
    };
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return run(Key::A, SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return run(Key::Digit1, SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return run(Key::F1, SDL_SCANCODE_F1);
    switch (code) {
        // SDL places 0 after 9, so it does not belong to the run that starts at 1.
        case SDL_SCANCODE_0: return Key::Digit0;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: return Key::Escape;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return Key::Shift;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return Key::Control;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return Key::Alt;
        default: return std::nullopt;
    }
}

std::optional<Key> MouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return Key::MouseLeft;
        case SDL_BUTTON_RIGHT: return Key::MouseRight;
        case SDL_BUTTON_MIDDLE: return Key::MouseMiddle;
        default: return std::nullopt;
    }
}

}  // namespace

struct Window::State {
    // Members are destroyed in reverse order, so the context goes first, then the window, and SDL
    // shuts down last. Keep this one at the top.
    Video Library;
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> Handle{nullptr, &SDL_DestroyWindow};
    std::unique_ptr<void, decltype(&SDL_GL_DeleteContext)> Context{nullptr, &SDL_GL_DeleteContext};
    bool CloseRequested = false;
    bool Captured = false;

    // On a dense display this can exceed the window's size in points. The floor of 1 spares
    // callers a zero size.
    glm::ivec2 Pixels() const {
        glm::ivec2 size;
        SDL_GL_GetDrawableSize(Handle.get(), &size.x, &size.y);
        return glm::max(size, 1);
    }

    /// From fractions of the window, measured from its top-left corner.
    glm::vec2 ToScreen(glm::vec2 fraction) const { return glm::vec2(fraction.x, 1 - fraction.y) * glm::vec2(Pixels()); }

    // The mouse is reported in window points, which need not be pixels. In a window of 800 by 600
    // points drawn at 1600 by 1200 pixels, position (200, 150) is the fraction (0.25, 0.25) and
    // becomes (400, 900), and a move of (10, 5) becomes (20, -10).
    MouseMoveEvent MouseMove(glm::vec2 position, glm::vec2 delta) const {
        glm::ivec2 points;
        SDL_GetWindowSize(Handle.get(), &points.x, &points.y);
        const glm::vec2 size = glm::max(points, 1);
        return {ToScreen(position / size), glm::vec2(delta.x, -delta.y) * glm::vec2(Pixels()) / size};
    }

    void ToggleFullscreen() const {
        // The desktop kind of fullscreen includes this flag's bit, so the test recognises it too.
        const bool fullscreen = SDL_GetWindowFlags(Handle.get()) & SDL_WINDOW_FULLSCREEN;
        SDL_SetWindowFullscreen(Handle.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    void Translate(const SDL_Event& event, Input& input);
};

void Window::State::Translate(const SDL_Event& event, Input& input) {
    switch (event.type) {
        // Only raises a flag, which nothing here lowers again; the window stays open until its
        // owner destroys it.
        case SDL_QUIT: CloseRequested = true; break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.Post(FocusEvent{true});
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.Post(FocusEvent{false});
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats are dropped, so a key held down gives one press and one release.
            if (const auto key = KeyAt(event.key.keysym.scancode); key && !event.key.repeat) {
                // F11 switches the window and is still posted to Input like other keys.
                if (key == Key::F11 && event.type == SDL_KEYDOWN) ToggleFullscreen();
                input.Post(KeyEvent{*key, event.type == SDL_KEYDOWN});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (const auto key = MouseButton(event.button.button)) {
                input.Post(KeyEvent{*key, event.type == SDL_MOUSEBUTTONDOWN});
            }
            break;
        case SDL_MOUSEMOTION:
            input.Post(MouseMove({event.motion.x, event.motion.y}, {event.motion.xrel, event.motion.yrel}));
            break;
        // The precise value keeps the fractions of a step that smooth wheels report.
        case SDL_MOUSEWHEEL: input.Post(WheelEvent{event.wheel.preciseY}); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // A laptop's touch pad reports fingers too, but it is the mouse.
            if (SDL_GetTouchDeviceType(event.tfinger.touchId) != SDL_TOUCH_DEVICE_DIRECT) break;
            // SDL's finger ids have 64 bits. The mask keeps the low 31, so the id fits an int and
            // is never negative: 2147483653 becomes 5. Finger positions are already fractions of
            // the window and need no division by its size.
            input.Post(TouchEvent{static_cast<int>(event.tfinger.fingerId & SDL_MAX_SINT32),
                                  ToScreen({event.tfinger.x, event.tfinger.y}), event.type != SDL_FINGERUP});
            break;
        default: break;
    }
}

Window::Window(const WindowSettings& settings) : state(std::make_unique<State>()) {
    // These attributes must be set before the window is created, since SDL chooses its pixel
    // format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
        SDL_GL_SetAttribute(channel, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    state->Handle.reset(SDL_CreateWindow(settings.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         settings.Size.x, settings.Size.y, flags));
    // If the window failed, the context stays null too, so the single check below covers both.
    if (state->Handle) state->Context.reset(SDL_GL_CreateContext(state->Handle.get()));
    if (!state->Context) Fail("No OpenGL ES 3: install a graphics driver, or Mesa's libegl-mesa0 and libgl1-mesa-dri");

    SDL_SetWindowMinimumSize(state->Handle.get(), kSmallestSize.x, kSmallestSize.y);
    // Wait for the display's refresh, but not for the next one when a frame is late.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
}

// Defined here because destroying the state needs its full type, which only this file has.
Window::~Window() = default;

void Window::PumpEvents(Input& input) {
    for (SDL_Event event; SDL_PollEvent(&event);) state->Translate(event, input);
    // Sent after the events, so a resize among them is seen in the same call.
    input.SetScreenSize(Size());
}

bool Window::CloseRequested() const {
    return state->CloseRequested;
}

glm::ivec2 Window::Size() const {
    return state->Pixels();
}

void Window::CaptureCursor(bool captured) {
    // The exchange stores the new wish and returns the old one, so SDL is called only on a change.
    // Relative mode hides the cursor and keeps reporting movement at the window's edge.
    if (std::exchange(state->Captured, captured) != captured) SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

void Window::SwapBuffers() {
    // May block until the display refreshes, depending on the swap interval the constructor
    // obtained.
    SDL_GL_SwapWindow(state->Handle.get());
}

}  // namespace engine
