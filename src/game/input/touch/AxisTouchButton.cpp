/*
 * Nudges a named input axis when its button is pressed and again when it is lifted. Each event
 * makes a single `Step` from the axis's current value, and the writes carry this component as
 * their source so that disabling can release them.
 */
#include "game/input/touch/AxisTouchButton.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"

namespace game {

REGISTER_TYPE(AxisTouchButton);

void AxisTouchButton::Describe(engine::Fields<AxisTouchButton>& fields) {
    fields.Add("axisName", &AxisTouchButton::axisName);
    fields.Add("axisValue", &AxisTouchButton::axisValue);
    fields.Add("responseSpeed", &AxisTouchButton::responseSpeed);
    fields.Add("returnToCentreSpeed", &AxisTouchButton::returnToCentreSpeed);
    fields.Order(-50);
}

void AxisTouchButton::OnEnable() {
    engine::App().Input().SetAxis(axisName, 0, this);
    for (AxisTouchButton* other : World().FindAllOfType<AxisTouchButton>()) {
        // With several others on the same axis, the last one found is kept.
        if (other != this && other->axisName == axisName) pairedWith = other;
    }
}

void AxisTouchButton::OnDisable() {
    pressed = false;
    engine::App().Input().ReleaseAll(this);
}

void AxisTouchButton::OnPause(bool paused) {
    // Pausing drops a held press the way disabling does; an idle button leaves the axis alone.
    if (paused && pressed) OnDisable();
}

void AxisTouchButton::OnPointerDown(engine::PointerEvent& /*event*/) {
    pressed = true;
    Step(axisValue);
}

void AxisTouchButton::OnPointerUp(engine::PointerEvent& /*event*/) {
    pressed = false;
    Step(0);
}

void AxisTouchButton::Step(float towards) {
    engine::Input& input = engine::App().Input();
    const float now = input.GetAxis(axisName);
    // At a speed of 3 and a frame of 0.02 seconds the change is at most 0.06, so a press from 0
    // towards -1 gives -0.06.
    input.SetAxis(axisName, engine::MoveTowards(now, towards, responseSpeed * World().Time().Delta()), this);
}

}  // namespace game
