/*
 * Holds an axis at the last value given to `SetAxis`, starting from 0 when enabled and releasing
 * it when disabled.
 */
#include "game/input/touch/ControlButtonManager.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"

namespace game {

REGISTER_TYPE(ControlButtonManager);

void ControlButtonManager::Describe(engine::Fields<ControlButtonManager>& fields) {
    fields.Add("AxisName", &ControlButtonManager::AxisName);
    fields.Operation("SetAxis", &ControlButtonManager::SetAxis);
}

void ControlButtonManager::OnEnable() {
    SetAxis(0);
}

void ControlButtonManager::OnDisable() {
    value = 0;
    engine::App().Input().ReleaseAll(this);
}

void ControlButtonManager::SetAxis(float newValue) {
    value = newValue;
    // `this` marks the source of the write, which is what `ReleaseAll` is given in `OnDisable`.
    engine::App().Input().SetAxis(AxisName, value, this);
}

}  // namespace game
