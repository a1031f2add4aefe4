#pragma once

#include <bitset>
#include <deque>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/Bindings.h"
#include "engine/input/InputEvent.h"
#include "engine/input/VirtualButton.h"

namespace engine {

/// A pointer is `Began` for one frame, then `Held`, then `Ended` or `Cancelled` for one frame, however quick the tap.
/// `Cancelled` means the player did not lift it (focus lost, cursor captured), so it clicks nothing.
enum class PointerPhase { Began, Held, Ended, Cancelled };

/// A finger on the screen, or the free mouse with its left button down.
struct Pointer {
    static constexpr int kMouse = -1;

    int Id = 0;
    PointerPhase Phase = PointerPhase::Began;
    glm::vec2 Position{0};  ///< pixels from the bottom-left corner
    glm::vec2 Delta{0};     ///< movement in this frame

    bool IsDown() const { return Phase == PointerPhase::Began || Phase == PointerPhase::Held; }
};

/// What the player is doing in this frame. Rules read named axes and buttons, which on-screen controls write and
/// which keys and the mouse write through the bindings; only the interface looks at pointers and keys.
class Input {
public:
    // Named axes and buttons. A name nobody writes reads 0 or false.

    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    /// True in the frame of the press; asked from a physics step, true in the first step after the press.
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    /// The value stays until rewritten. `holder` identifies the widget, usually its `this`.
    void SetAxis(std::string_view name, float value, const void* holder = nullptr);
    void PressButton(std::string_view name, const void* holder = nullptr);
    void ReleaseButton(std::string_view name, const void* holder = nullptr);
    /// Releases the holder's buttons and zeroes the axes it wrote last. A widget calls this when it is hidden.
    void ReleaseAll(const void* holder);

    void SetBindings(Bindings table);
    /// What to print on the control of a button ("Space") or axis ("A/D"); empty when unbound.
    std::string KeyLabel(std::string_view name) const;
    /// The key that drives an axis towards the sign of `direction`.
    std::string KeyLabel(std::string_view axis, float direction) const;

    // Pointers, mouse and keys.

    /// In the order they landed.
    std::span<const Pointer> Pointers() const { return pointers; }
    const Pointer* FindPointer(int id) const;
    /// Pixels by which two fingers closed in this frame (negative: spread). The wheel pinches too.
    float Pinch() const;
    /// Notches turned in this frame, positive away from the player.
    float Wheel() const { return wheel; }
    glm::vec2 MousePosition() const { return mousePosition; }

    bool GetKey(Key key) const { return keys[static_cast<std::size_t>(key)]; }
    bool GetKeyDown(Key key) const { return GetKey(key) && Changed(key); }

    /// Play asks for the cursor and menus give it back. A captured mouse drives its bindings; a free one is a finger.
    void RequestCursorCapture(bool wanted) { captureWanted = wanted; }
    /// Something that covers the game and must be clicked, as an advert, keeps the cursor free while it is up,
    /// whatever play asks for meanwhile; play's wish holds again when it goes.
    void HoldCursorFree(bool held) { cursorHeldFree = held; }
    /// False while Alt is held, the window has no focus or the cursor is held free, whatever was asked.
    bool CursorCaptured() const { return captured; }
    bool Focused() const { return focused; }

    glm::vec2 ScreenSize() const { return screenSize; }

    // For the main loop.

    void SetScreenSize(glm::vec2 pixels) { screenSize = pixels; }
    /// Takes effect in the next frame, or later if the same key or finger already changes in that one.
    void Post(const InputEvent& event) { queue.push_back(event); }
    void BeginFrame();
    void BeginStep();
    void EndStep();
    void EndFrame(bool paused);

private:
    struct VirtualAxis {
        float Written = 0;
        const void* Writer = nullptr;
        float Bound = 0;  ///< from keys and mouse
    };

    bool Changed(Key key) const { return changedKeys[static_cast<std::size_t>(key)]; }
    VirtualButton::Edges EdgesOf(std::string_view name) const;
    bool AnyDrives(const std::vector<Key>& bound) const;
    float MouseValue(MouseAxis axis) const;

    // Each answers false when the event must wait for the next frame.
    bool Apply(const KeyEvent& event);
    bool Apply(const MouseMoveEvent& event);
    bool Apply(const WheelEvent& event);
    bool Apply(const TouchEvent& event);
    bool Apply(const FocusEvent& event);
    bool UpdatePointer(int id, glm::vec2 position, bool down);

    void AgePointers();
    void UpdateCapture();
    void ApplyBindings();

    std::deque<InputEvent> queue;
    std::bitset<kKeyCount> keys;
    std::bitset<kKeyCount> changedKeys;
    std::bitset<kKeyCount> pressedWhileFree;  ///< so that the click which closes a menu does not fire a gun
    std::vector<Pointer> pointers;
    glm::vec2 screenSize{1280, 720};
    glm::vec2 mousePosition{0};
    glm::vec2 mouseDelta{0};
    float wheel = 0;
    bool captureWanted = false;
    bool cursorHeldFree = false;
    bool captured = false;
    bool focused = true;
    bool usingTouch = false;
    bool inStep = false;

    Bindings bindings;
    std::map<std::string, VirtualAxis, std::less<>> axes;
    std::map<std::string, VirtualButton, std::less<>> buttons;
};

}  // namespace engine
