/*
 * Turns pointer positions and set values into one bounded value and shows it through anchors.
 * FollowPointer converts a position to a fraction of the track, SetNormalised turns that into a
 * value, and every setter ends in Change, which bounds, stores, shows and then tells. Direction
 * enters only through Axis and Reversed, so the value itself runs from Min to Max whichever way
 * the slider faces.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Fields.h"
#include "engine/scene/Object.h"
#include "engine/ui/Rect.h"

namespace engine {

REGISTER_TYPE(Slider);

void Slider::Describe(Fields<Slider>& fields) {
    fields.Extends<Selectable>();
    fields.Add("Min", &Slider::Min);
    fields.Add("Max", &Slider::Max);
    fields.Add("Value", &Slider::Value);
    fields.Add("WholeNumbers", &Slider::WholeNumbers);
    fields.Add("Direction", &Slider::Direction);
    fields.Add("Fill", &Slider::Fill);
    fields.Add("Handle", &Slider::Handle);
    fields.Add("OnValueChanged", &Slider::OnValueChanged);
    fields.Operation("SetValue", &Slider::SetValue);
    fields.Operation("SetValueSilently", &Slider::SetValueSilently);
}

int Slider::Axis() const {
    return Direction == SliderDirection::LeftToRight || Direction == SliderDirection::RightToLeft ? 0 : 1;
}

// True where the start lies at the high end of the axis; y grows upwards, so that is TopToBottom.
bool Slider::Reversed() const {
    return Direction == SliderDirection::RightToLeft || Direction == SliderDirection::TopToBottom;
}

void Slider::SetValue(float value) {
    Change(value, true);
}

void Slider::SetValueSilently(float value) {
    Change(value, false);
}

// Equal bounds give 0, as there is no span to divide by.
float Slider::Normalised() const {
    return Approximately(Min, Max) ? 0 : InverseLerp(Min, Max, Value);
}

void Slider::SetNormalised(float fraction) {
    SetValue(LerpUnclamped(Min, Max, Clamp01(fraction)));
}

void Slider::Change(float value, bool tell) {
    // Ordering the bounds lets Min be above Max, for a slider that counts down.
    value = Clamp(value, std::min(Min, Max), std::max(Min, Max));
    if (WholeNumbers) value = Round(value);
    const bool changed = value != Value;
    Value = value;
    // Runs even when the value stays, since the bounds or the direction may have changed since the
    // last time.
    Show();
    if (!changed || !tell) return;
    ValueChanged.Raise(Value);
    Invoke(OnValueChanged, ValueOf(Value));
}

// Writes anchors on the slider's own axis only. At a quarter, LeftToRight fills 0 to 0.25 with the
// handle at 0.25; RightToLeft fills 0.75 to 1 with the handle at 0.75.
void Slider::Show() {
    const int axis = Axis();
    const float at = Reversed() ? 1 - Normalised() : Normalised();
    if (Fill) {
        Fill->AnchorMin[axis] = Reversed() ? at : 0;
        Fill->AnchorMax[axis] = Reversed() ? 1 : at;
    }
    if (Handle) Handle->AnchorMin[axis] = Handle->AnchorMax[axis] = at;
}

// Brings a value set directly in the field within bounds and shows it, raising no event.
void Slider::OnEnable() {
    Selectable::OnEnable();
    Change(Value, false);
}

// Asks IsInteractable on each event, so a drag stops having effect as soon as the slider is
// switched off.
void Slider::FollowPointer(const PointerEvent& event) {
    if (!IsInteractable()) return;
    // The track is the handle's parent, or the fill's, or the slider itself.
    const Rect* track = Get<Rect>();
    if (Handle && Handle->Owner().Parent())
        track = Handle->Owner().Parent()->Get<Rect>();
    else if (Fill && Fill->Owner().Parent())
        track = Fill->Owner().Parent()->Get<Rect>();
    if (!track) return;
    const int axis = Axis();
    const Box& area = track->Area();
    // May fall outside 0 to 1 when the pointer leaves the track; SetNormalised clamps it.
    const float along = InverseLerp(area.Min[axis], area.Max[axis], track->FromScreen(event.Position)[axis]);
    SetNormalised(Reversed() ? 1 - along : along);
}

void Slider::OnPointerDown(PointerEvent& event) {
    Selectable::OnPointerDown(event);
    FollowPointer(event);
}

void Slider::OnBeginDrag(PointerEvent& event) {
    FollowPointer(event);
}

void Slider::OnDrag(PointerEvent& event) {
    FollowPointer(event);
}

}  // namespace engine
