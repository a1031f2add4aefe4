#pragma once

#include <string>
#include <vector>

#include "engine/input/Key.h"

namespace engine {

struct ButtonBinding {
    std::string Name;
    std::vector<Key> Keys;
};

enum class MouseAxis { None, X, Y, Wheel };

struct AxisBinding {
    std::string Name;
    std::vector<Key> Negative;
    std::vector<Key> Positive;
    MouseAxis Mouse = MouseAxis::None;
    float MouseScale = 1;
};

/// Which keys and mouse motions write which virtual buttons and axes. A key may serve several names.
struct Bindings {
    std::vector<ButtonBinding> Buttons;
    std::vector<AxisBinding> Axes;
};

}  // namespace engine
