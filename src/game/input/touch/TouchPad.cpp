/*
 * Turns a finger's movement into axis values by polling. A pointer-down keeps a shared pointer
 * record, and each frame compares its position with the previous one through PadDelta and writes
 * the result. Release drops the record and zeroes the axes, whether the lift came as an event or
 * was noticed in the record.
 */
#include "game/input/touch/TouchPad.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"

namespace game {

REGISTER_TYPE(TouchPad);

void TouchPad::Describe(engine::Fields<TouchPad>& fields) {
    fields.Add("AxesToUse", &TouchPad::AxesToUse);
    fields.Add("Sensitivity", &TouchPad::Sensitivity);
    fields.Add("ControlType", &TouchPad::ControlType);
    fields.Add("HorizontalAxisName", &TouchPad::HorizontalAxisName);
    fields.Add("VerticalAxisName", &TouchPad::VerticalAxisName);
    fields.Order(-50);
}

void TouchPad::OnEnable() {
    // Measured only here, so a change of screen size counts from the next enabling.
    maxScreenSide = MaxScreenSide();
    Write({0, 0});
}

void TouchPad::OnDisable() {
    Release();
    // Must follow Release, which writes zeros in this object's name.
    engine::App().Input().ReleaseAll(this);
}

void TouchPad::OnPause(bool paused) {
    if (paused) Release();
}

void TouchPad::Release() {
    dragging = false;
    pointerData.reset();
    pointerDelta = {0, 0};
    Write({0, 0});
}

void TouchPad::OnPointerDown(engine::PointerEvent& event) {
    dragging = true;
    pointerData = event.Share();
    if (ControlType != ControlStyle::Absolute) {
        onDownPosition = event.Position;
        // Starting from the landing point keeps the first frame from measuring a jump from the
        // last touch.
        previousTouchPos = event.Position;
    }
}

void TouchPad::OnPointerUp(engine::PointerEvent& event) {
    // A newer finger replaces the record, so the lift of an older one is ignored.
    if (pointerData && pointerData->Id == event.Id) Release();
}

void TouchPad::OnFrame() {
    if (!dragging || !pointerData) return;
    // The record keeps the last place after the lift, so a lift that the pad did not hear still ends cleanly.
    const engine::Vec2 pointer = pointerData->Position;
    pointerDelta = PadDelta(ControlType, pointer, previousTouchPos, onDownPosition, maxScreenSide);
    // Stored only after the delta is taken; a finger that then rests gives zero in the Look and
    // Swipe styles.
    previousTouchPos = pointer;
    Write(pointerDelta);
    if (!pointerData->Down) Release();
}

void TouchPad::Write(engine::Vec2 axes) {
    lastInput = {UseX() ? axes.x : 0, UseY() ? axes.y : 0};
    engine::Input& input = engine::App().Input();
    if (UseX()) input.SetAxis(HorizontalAxisName, lastInput.x, this);
    if (UseY()) input.SetAxis(VerticalAxisName, lastInput.y, this);
}

}  // namespace game
