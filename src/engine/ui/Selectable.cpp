/*
 * Keeps widgets' press state, look and click results. The pointer handlers hold a list of the
 * pointers on a widget, and OnFrame eases the tint and scale towards what Wanted and LooksPressed
 * give at that moment, so a change of state needs no redraw call. Button and Toggle add what a
 * click does. A toggle with a group asks it before changing, and the group calls back into the
 * other toggles to put them off.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine {

REGISTER_TYPE(Button);
REGISTER_TYPE(Toggle);
REGISTER_TYPE(ToggleGroup);

void Selectable::Describe(Fields<Selectable>& fields) {
    fields.Add("Interactable", &Selectable::Interactable);
    fields.Add("Target", &Selectable::Target);
    fields.Add("NormalColour", &Selectable::NormalColour);
    fields.Add("PressedColour", &Selectable::PressedColour);
    fields.Add("DisabledColour", &Selectable::DisabledColour);
    fields.Add("PressedScale", &Selectable::PressedScale);
    fields.Add("FadeSeconds", &Selectable::FadeSeconds);
    fields.Operation("SetInteractable", &Selectable::SetInteractable);
}

// Climbs from the owner to the root. Disabled groups are passed over, and one with
// IgnoreParentGroups still has its own say before it ends the climb.
bool Selectable::IsInteractable() const {
    if (!Interactable) return false;
    for (const Object* at = &Owner(); at; at = at->Parent()) {
        const CanvasGroup* group = at->Get<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        if (!group->Interactable) return false;
        if (group->IgnoreParentGroups) break;
    }
    return true;
}

Graphic* Selectable::Shown() const {
    return Target ? Target.Get() : Get<Graphic>();
}

Color Selectable::Wanted() const {
    if (!IsInteractable()) return DisabledColour;
    return LooksPressed() ? PressedColour : NormalColour;
}

void Selectable::OnPointerDown(PointerEvent& event) {
    if (IsInteractable() && std::find(pressing.begin(), pressing.end(), event.Id) == pressing.end()) {
        pressing.push_back(event.Id);
    }
}

// Does not ask IsInteractable: a widget switched off while held must still let go of the pointer,
// or it would look pressed when switched on again.
void Selectable::OnPointerUp(PointerEvent& event) {
    std::erase(pressing, event.Id);
}

void Selectable::OnEnable() {
    if (Graphic* shown = Shown()) shown->StateTint = Wanted();
}

// Forgets the pointers still down, so that the widget does not come back pressed.
void Selectable::OnDisable() {
    pressing.clear();
    if (Rect* rect = Get<Rect>()) rect->VisualScale = 1;
}

void Selectable::OnFrame() {
    // A fade time of 0 makes a full step, which also avoids dividing by it.
    const float step = FadeSeconds > 0 ? World().Time().RealDelta() / FadeSeconds : 1;
    // Closes a share of the remaining gap, so the tint slows as it nears: a frame of 0.02 s with a
    // fade of 0.08 s closes a quarter.
    if (Graphic* shown = Shown()) shown->StateTint = LerpUnclamped(shown->StateTint, Wanted(), Clamp01(step));
    if (Rect* rect = Get<Rect>()) {
        const float scale = LooksPressed() ? PressedScale : 1;
        // The scale moves evenly instead: at 0.96 the whole way is 0.04, and that same frame
        // covers 0.01.
        rect->VisualScale = MoveTowards(rect->VisualScale, scale, std::abs(1 - PressedScale) * Clamp01(step));
    }
}

void Button::Describe(Fields<Button>& fields) {
    fields.Extends<Selectable>();
    fields.Add("OnClick", &Button::OnClick);
    fields.Operation("Click", &Button::Click);
}

void Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    Clicked.Raise();
    Invoke(OnClick);
}

void Button::OnPointerClick(PointerEvent&) {
    Click();
}

void Toggle::Describe(Fields<Toggle>& fields) {
    fields.Extends<Selectable>();
    fields.Add("IsOn", &Toggle::IsOn);
    fields.Add("Checkmark", &Toggle::Checkmark);
    fields.Add("Group", &Toggle::Group);
    fields.Add("OnValueChanged", &Toggle::OnValueChanged);
    fields.Operation("SetIsOn", &Toggle::SetIsOn);
    fields.Operation("SetIsOnSilently", &Toggle::SetIsOnSilently);
}

void Toggle::SetIsOn(bool on) {
    Change(on, true);
}

void Toggle::SetIsOnSilently(bool on) {
    Change(on, false);
}

void Toggle::Change(bool on, bool tell) {
    // A refusal turns the request back into on, which for a lit toggle ends at the equality test
    // below without an event.
    if (Group && !Group->Changing(*this, on)) on = true;
    // Set before that test, so the checkmark is put right even when the value stays.
    if (Checkmark) Checkmark->SetActive(on);
    if (on == IsOn) return;
    IsOn = on;
    if (!tell) return;
    ValueChanged.Raise(IsOn);
    Invoke(OnValueChanged, ValueOf(IsOn));
}

void Toggle::OnPointerClick(PointerEvent&) {
    if (IsInteractable()) SetIsOn(!IsOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (Checkmark) Checkmark->SetActive(IsOn);
}

void ToggleGroup::Describe(Fields<ToggleGroup>& fields) {
    fields.Add("AllowSwitchOff", &ToggleGroup::AllowSwitchOff);
}

bool ToggleGroup::Changing(Toggle& toggle, bool on) {
    // A toggle that is already off may be set off again; refusing would make Change turn it on.
    if (!on) return AllowSwitchOff || switching || !toggle.IsOn;
    // Lets the nested calls through. With A on and B clicked, A's SetIsOn(false) comes back here
    // and is allowed only because of this flag; otherwise both would end up on.
    switching = true;
    for (Toggle* other : World().FindAllOfType<Toggle>(true)) {
        if (other != &toggle && other->Group == this && other->IsOn) other->SetIsOn(false);
    }
    switching = false;
    return true;
}

}  // namespace engine
