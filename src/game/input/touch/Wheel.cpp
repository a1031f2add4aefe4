/*
 * Turns a finger's circular movement into a steering angle and an axis value. Landing places the
 * wheel so that its rim is under the finger, and each drag adds the change of the finger's angle
 * through Steer. Release ends the touch but keeps the angle, which OnStep then eases back to zero.
 * Show is the shared last step that rotates the picture and writes the axis.
 */
#include "game/input/touch/Wheel.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"
#include "game/input/touch/TouchAxes.h"

namespace game {

REGISTER_TYPE(Wheel);

void Wheel::Describe(engine::Fields<Wheel>& fields) {
    fields.Add("MovementRange", &Wheel::MovementRange);
    fields.Add("WheelImage", &Wheel::WheelImage).Required();
    fields.Add("MaxMinRotationAngle", &Wheel::MaxMinRotationAngle);
    fields.Add("WheelMoveSmoothness", &Wheel::WheelMoveSmoothness);
    fields.Add("horizontalAxisName", &Wheel::horizontalAxisName);
    fields.Order(-50);
}

void Wheel::OnEnable() {
    // The resting places are taken once, at the first enabling that has a picture, and Release
    // returns to them.
    if (!measured && WheelImage) {
        measured = true;
        if (const engine::Rect* own = Get<engine::Rect>()) startPos = own->Position;
        wheelStartPos = WheelImage->Position;
    }
    engine::App().Input().SetAxis(horizontalAxisName, 0, this);
}

void Wheel::OnDisable() {
    Release();
    // Release leaves the angle for OnStep to ease out; here it is dropped at once, and Show puts
    // the picture upright before the axis is let go.
    currWheelAngle = 0;
    Show();
    engine::App().Input().ReleaseAll(this);
}

void Wheel::OnPause(bool paused) {
    if (paused) Release();
}

void Wheel::OnPointerDown(engine::PointerEvent& event) {
    if (!WheelImage) return;
    finger = event.Id;
    const engine::Box screen = WheelImage->ScreenBounds();
    wheelRadius = screen.Height() / 2;
    const engine::Vec2 centre = screen.Center();
    const engine::Vec2 dir = engine::Normalized(event.Position - centre);
    // The centre is set one radius back from the finger, along the line from the old centre. With
    // the centre at (500, 300), a radius of 100 and a finger at (530, 340), the direction is (0.6,
    // 0.8) and the new centre (470, 260).
    tempWheelPos = event.Position - dir * wheelRadius;
    // The picture goes where the wheel now is, under the finger's rim.
    PlacePivot(*WheelImage, InParent(*WheelImage, tempWheelPos));
    isSteering = true;
    started = false;
    Steer(event.Position);
}

void Wheel::OnBeginDrag(engine::PointerEvent& event) {
    OnDrag(event);
}

void Wheel::OnDrag(engine::PointerEvent& event) {
    if (isSteering && event.Id == finger) Steer(event.Position);
}

void Wheel::OnPointerUp(engine::PointerEvent& event) {
    if (event.Id == finger) Release();
}

void Wheel::Steer(engine::Vec2 pixels) {
    // A finger right on the centre has no angle; that step is skipped rather than turned into a lasting NaN.
    const std::optional<float> angle = WheelAngle(pixels - tempWheelPos);
    if (!angle) return;
    // The first angle of a touch is only a reference, so taking hold makes a step of zero and does
    // not turn the wheel.
    if (!started) {
        started = true;
        angleOld = *angle;
    }
    currWheelAngle = TurnWheel(currWheelAngle, angleOld, *angle, MaxMinRotationAngle);
    // Updated even when TurnWheel dropped the step, so the next one is counted from the new end of
    // the range.
    angleOld = *angle;
    Show();
}

void Wheel::Release() {
    isSteering = false;
    started = false;
    finger = -1000;
    if (engine::Rect* own = Get<engine::Rect>()) PlaceAnchored(*own, startPos);
    if (WheelImage) PlaceAnchored(*WheelImage, wheelStartPos);
}

void Wheel::OnStep() {
    if (isSteering || currWheelAngle == 0) return;
    currWheelAngle =
        engine::LerpUnclamped(currWheelAngle, 0.0f, engine::Clamp01(World().Time().Delta() * WheelMoveSmoothness));
    Show();
}

void Wheel::Show() {
    if (WheelImage) WheelImage->Owner().SetLocalRotation(engine::Euler(0, 0, currWheelAngle));
    // With a limit of 540, 270 degrees gives 0.5; a limit of 0 gives 0 instead of a division by
    // zero.
    const float axis = MaxMinRotationAngle != 0 ? currWheelAngle / MaxMinRotationAngle : 0;
    engine::App().Input().SetAxis(horizontalAxisName, axis, this);
}

}  // namespace game
