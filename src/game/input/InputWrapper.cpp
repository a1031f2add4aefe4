/*
 * Forwards named button and axis queries to the application's input, keeping no state of its own.
 */
#include "game/input/InputWrapper.h"

#include "engine/scene/Application.h"

namespace game {

bool InputWrapper::GetButton(std::string_view key) {
    return engine::App().Input().GetButton(key);
}

float InputWrapper::GetAxis(std::string_view key) {
    return engine::App().Input().GetAxis(key);
}

bool InputWrapper::GetButtonDown(std::string_view name) {
    return engine::App().Input().GetButtonDown(name);
}

bool InputWrapper::GetButtonUp(std::string_view name) {
    return engine::App().Input().GetButtonUp(name);
}

float InputWrapper::GetZoom(std::string_view key) {
    const float axis = engine::App().Input().GetAxis(key);
    // The two sources are not added: the pinch counts only while the axis is exactly zero.
    return axis != 0 ? axis : engine::App().Input().Pinch();
}

}  // namespace game
