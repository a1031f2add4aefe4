#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace game {

/// The raw source of the camera kit's presets: the engine's named axes and buttons, which keys, the mouse and the
/// on-screen controls all write.
class InputWrapper {
public:
    static bool GetButton(std::string_view key);
    static float GetAxis(std::string_view key);
    static bool GetButtonDown(std::string_view name);
    /// The release of the button.
    static bool GetButtonUp(std::string_view name);
    /// Pixels two fingers closed by this frame, or the wheel.
    static float GetZoom(std::string_view key);
};

}  // namespace game
