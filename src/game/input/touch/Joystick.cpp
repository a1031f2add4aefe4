/*
 * Turns one finger into two axis values. A pointer-down stores the finger's id and, unless the
 * stick is static, moves both parts under it; later drags with that id go through Follow, which
 * clamps the thumb, sends its offset through the response curve and hands the result to Write. A
 * lift, drag end, pause, enabling or disabling ends in ResetJoyStick, which forgets the finger and
 * puts the parts back.
 */
#include "game/input/touch/Joystick.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "engine/ui/Rect.h"

namespace game {

REGISTER_TYPE(Joystick);

namespace {
// Stored while no finger is followed, so drag and lift events with other ids are ignored.
constexpr int kNoFinger = -1000;
}

void Joystick::Describe(engine::Fields<Joystick>& fields) {
    fields.Add("DebugLog", &Joystick::DebugLog);
    fields.Add("MovementRange", &Joystick::MovementRange);
    fields.Add("Thumb", &Joystick::Thumb).Required();
    fields.Add("Base", &Joystick::Base).Required();
    fields.Add("StaticPosition", &Joystick::StaticPosition);
    fields.Add("InputModefaer", &Joystick::InputModefaer);
    fields.Add("axesToUse", &Joystick::axesToUse);
    fields.Add("horizontalAxisName", &Joystick::horizontalAxisName);
    fields.Add("verticalAxisName", &Joystick::verticalAxisName);
    // Writes its axes before the camera and the input slots read them in the frame.
    fields.Order(-50);
}

void Joystick::OnCreate() {
    // These are the places ResetJoyStick returns to, so they must be taken before the first reset.
    if (Thumb) thumbStartPosition = Thumb->Position;
    if (Base) baseStartPosition = Base->Position;
}

void Joystick::OnEnable() {
    ResetJoyStick();
}

void Joystick::OnDisable() {
    ResetJoyStick();
    // Comes after the reset, whose Write sets the axes again in this object's name.
    engine::App().Input().ReleaseAll(this);
}

void Joystick::OnPause(bool paused) {
    if (paused) ResetJoyStick();
}

void Joystick::ResetJoyStick() {
    finger = kNoFinger;
    if (Thumb) PlaceAnchored(*Thumb, thumbStartPosition);
    if (Base) PlaceAnchored(*Base, baseStartPosition);
    Write({InputModefaer.Evaluate(0), InputModefaer.Evaluate(0)});
}

void Joystick::OnPointerDown(engine::PointerEvent& event) {
    if (!Thumb || !Base) return;
    // The latest finger to land takes over; events of an earlier one no longer match.
    finger = event.Id;
    if (StaticPosition) {
        Follow(event.Position);
        return;
    }
    // The point is worked out in the base's parent and used for the thumb too, so both need the
    // same parent. With the pivots together the offset is zero, and no axis is written until a
    // drag.
    const engine::Vec2 at = InParent(*Base, event.Position);
    PlacePivot(*Base, at);
    PlacePivot(*Thumb, at);
}

void Joystick::OnBeginDrag(engine::PointerEvent& event) {
    OnDrag(event);
}

void Joystick::OnDrag(engine::PointerEvent& event) {
    if (event.Id == finger) Follow(event.Position);
}

void Joystick::OnPointerUp(engine::PointerEvent& event) {
    if (event.Id == finger) ResetJoyStick();
}

void Joystick::OnEndDrag(engine::PointerEvent& event) {
    if (event.Id == finger) ResetJoyStick();
}

void Joystick::Follow(engine::Vec2 pixels) {
    if (!Thumb || !Base) return;
    const engine::Vec2 base = PivotPoint(*Base);
    const engine::Vec2 at = InParent(*Thumb, pixels);
    // An unused axis takes the base's own coordinate, so the thumb cannot leave the base that way.
    // With both axes, a range of 100 and a finger 150 right and 200 up, the offset of length 250
    // is cut to (60, 80), and the curve is read at 0.6 and 0.8.
    const engine::Vec2 wanted{UseX() ? at.x : base.x, UseY() ? at.y : base.y};
    const engine::Vec2 offset = engine::ClampLength(wanted - base, static_cast<float>(MovementRange));
    PlacePivot(*Thumb, base + offset);
    const engine::Vec2 mapped = ThroughCurve(offset, static_cast<float>(MovementRange), InputModefaer);
    if (DebugLog) {
        const engine::Vec2 raw = offset / static_cast<float>(std::max(MovementRange, 1));
        engine::LogInfo("({:.3f}, {:.3f}) -> ({:.3f}, {:.3f})", raw.x, raw.y, mapped.x, mapped.y);
    }
    Write(mapped);
}

void Joystick::Write(engine::Vec2 axes) {
    value = {UseX() ? axes.x : 0, UseY() ? axes.y : 0};
    engine::Input& input = engine::App().Input();
    if (UseX()) input.SetAxis(horizontalAxisName, value.x, this);
    if (UseY()) input.SetAxis(verticalAxisName, value.y, this);
}

}  // namespace game
