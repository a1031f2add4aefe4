#pragma once

#include <variant>

#include <glm/vec2.hpp>

#include "engine/input/Key.h"

namespace engine {

// What a window, or a test in its place, reports. Positions are pixels from the bottom-left corner.

struct KeyEvent {
    Key Code;
    bool Down;
};

struct MouseMoveEvent {
    glm::vec2 Position;
    glm::vec2 Delta;
};

struct WheelEvent {
    float Notches;  ///< positive away from the player
};

/// A finger lands or moves (`Down`), or lifts.
struct TouchEvent {
    int Finger;  ///< 0 or more
    glm::vec2 Position;
    bool Down;
};

struct FocusEvent {
    bool Focused;
};

using InputEvent = std::variant<KeyEvent, MouseMoveEvent, WheelEvent, TouchEvent, FocusEvent>;

}  // namespace engine
