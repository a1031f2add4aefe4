#pragma once

#include <variant>

#include "engine/core/Math.h"
#include "game/input/InputType.h"

namespace game {

/// What a slot holds: nothing yet, a flag, a number, or a 2D or 3D vector.
using InputValue = std::variant<std::monostate, bool, float, engine::Vec2, engine::Vec3>;

/// One input slot. Readers look at `Value` only while `Valid`; the value stays when the slot is cleared.
struct Input {
    bool Valid = false;  ///< written since it was last cleared
    InputType Type = InputType::Pan;
    InputValue Value;
    bool Enabled = true;  ///< presets may write it only while on
};

}  // namespace game
