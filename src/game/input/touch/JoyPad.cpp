/*
 * Turns a finger on the pad into values for one or two input axes. `OnPointerDown` keeps the
 * pointer and brings the base and thumb under it, then `OnFrame` follows that pointer, moves the
 * parts and writes the axes. Lift, pause and disabling go through `ResetJoyPad`, which restores
 * the rest positions captured in `OnCreate` and writes 0. `UsePad` takes the finger's motion,
 * `UseJoy` the thumb's offset from the base.
 */
#include "game/input/touch/JoyPad.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/ui/Rect.h"

namespace game {

REGISTER_TYPE(JoyPad);

void JoyPad::Describe(engine::Fields<JoyPad>& fields) {
    fields.Add("MovementRange", &JoyPad::MovementRange);
    fields.Add("Thumb", &JoyPad::Thumb);
    fields.Add("Base", &JoyPad::Base);
    fields.Add("AxesToUse", &JoyPad::AxesToUse);
    fields.Add("HorizontalAxisName", &JoyPad::HorizontalAxisName);
    fields.Add("VerticalAxisName", &JoyPad::VerticalAxisName);
    fields.Add("PadControlStyle", &JoyPad::PadControlStyle);
    fields.Add("UseJoy", &JoyPad::UseJoy);
    fields.Add("JoySensitivity", &JoyPad::JoySensitivity);
    fields.Add("JoySensitivityLimit", &JoyPad::JoySensitivityLimit);
    fields.Add("Multipler", &JoyPad::Multipler);
    fields.Add("UsePad", &JoyPad::UsePad);
    fields.Add("HideWhenIdle", &JoyPad::HideWhenIdle);
    fields.Order(-50);
}

void JoyPad::OnCreate() {
    InitializeComponents();
}

void JoyPad::InitializeComponents() {
    if (Thumb) thumbStartPosition = Thumb->Position;
    if (Base) baseStartPosition = Base->Position;
}

void JoyPad::OnEnable() {
    maxScreenSide = MaxScreenSide();
    ResetJoyPad();
}

void JoyPad::OnDisable() {
    // The reset writes zeros in this pad's name, so the release has to follow it; the other way
    // round the pad would have written to the axes again after letting go.
    ResetJoyPad();
    engine::App().Input().ReleaseAll(this);
}

void JoyPad::OnPause(bool paused) {
    if (paused) ResetJoyPad();
}

void JoyPad::ResetJoyPad() {
    ResetJoypadPosition();
    pointerData.reset();
    pointerDelta = {0, 0};
    Write({0, 0});
    ShowParts(!HideWhenIdle);
}

void JoyPad::ShowParts(bool shown) {
    if (Thumb) Thumb->Owner().SetActive(shown);
    if (Base) Base->Owner().SetActive(shown);
}

void JoyPad::ResetJoypadPosition() {
    if (Thumb) PlaceAnchored(*Thumb, thumbStartPosition);
    if (Base) PlaceAnchored(*Base, baseStartPosition);
}

void JoyPad::OnPointerDown(engine::PointerEvent& event) {
    // The shared event outlives this call, and `OnFrame` reads its position and `Down` state from
    // it.
    pointerData = event.Share();
    ShowParts(true);
    if (Thumb && Base) {
        const engine::Vec2 at = InParent(*Base, event.Position);
        PlacePivot(*Base, at);
        // Both parts get one point, so the offset starts at 0. This relies on their positions
        // being measured in the same space.
        PlacePivot(*Thumb, at);
    }
    if (PadControlStyle == ControlStyle::Absolute) {
        // Read after the thumb has been placed, so it is the new pivot on the screen, not the rest
        // position.
        onDownPosition = Thumb ? engine::Apply(Thumb->ToScreen(), PivotPoint(*Thumb)) : event.Position;
    } else {
        onDownPosition = event.Position;
    }
    // Without this the first frame's motion would be measured from where the previous touch ended.
    previousTouchPos = event.Position;
}

void JoyPad::OnPointerUp(engine::PointerEvent& event) {
    // The lift of another finger leaves the held one in control.
    if (pointerData && pointerData->Id == event.Id) ResetJoyPad();
}

void JoyPad::OnFrame() {
    if (!pointerData || (!UseJoy && !UsePad)) return;
    // Ends the touch even when no lift was delivered here.
    if (!pointerData->Down) {
        ResetJoyPad();
        return;
    }
    const engine::Vec2 pointer = pointerData->Position;
    engine::Vec2 offset{0, 0};
    if (Thumb && Base) {
        const engine::Vec2 base = PivotPoint(*Base);
        const engine::Vec2 at = InParent(*Thumb, pointer);
        // On an unused axis the thumb stays level with the base, which keeps that part of the
        // offset at 0.
        const engine::Vec2 thumb{UseX() ? at.x : base.x, UseY() ? at.y : base.y};
        PlacePivot(*Thumb, thumb);
        offset = thumb - base;
        // The base trails the thumb, never farther than the range, and keeps the range from the pad's edges.
        const float range = static_cast<float>(MovementRange);
        // With a range of 50, a base at 0 and the thumb at 80, the base moves to 80 - 50 = 30. The
        // offset was taken before the move, so it is 80 in this frame and 50 in the next if the
        // finger rests.
        const engine::Vec2 trailing = thumb + engine::ClampLength(-offset, range);
        engine::Vec2 kept = trailing;
        if (const engine::Rect* area = Get<engine::Rect>()) {
            const engine::Box box = area->Area();
            // The limits are in order only if the area is at least twice the range wide and high.
            kept = {engine::Clamp(trailing.x, box.Min.x + range, box.Max.x - range),
                    engine::Clamp(trailing.y, box.Min.y + range, box.Max.y - range)};
        }
        PlacePivot(*Base, kept);
    }

    engine::Vec2 delta{0, 0};
    if (UsePad) {
        delta = PadDelta(PadControlStyle, pointer, previousTouchPos, onDownPosition, maxScreenSide);
        pointerDelta = delta;
        previousTouchPos = pointer;
    }
    engine::Vec2 result = delta;
    // With both modes on, the stick's value steps in for frames whose pad delta is zero, so a
    // thumb held off centre still gives a value; otherwise the pad's delta is used alone.
    if (!UsePad || (UseJoy && delta == engine::Vec2(0))) {
        const float range = static_cast<float>(MovementRange);
        result = engine::Vec2{StickValue(offset.x, range, JoySensitivityLimit),
                              StickValue(offset.y, range, JoySensitivityLimit)} *
                 JoySensitivity;
    }
    Write(result * Multipler);
}

void JoyPad::Write(engine::Vec2 axes) {
    // An unused axis reads 0 in `value` and is not written at all, which leaves it to other
    // sources.
    value = {UseX() ? axes.x : 0, UseY() ? axes.y : 0};
    engine::Input& input = engine::App().Input();
    if (UseX()) input.SetAxis(HorizontalAxisName, value.x, this);
    if (UseY()) input.SetAxis(VerticalAxisName, value.y, this);
}

}  // namespace game
