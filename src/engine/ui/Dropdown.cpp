/*
 * Runs a dropdown, whose rows exist only while its list is open, and a touch button that holds a
 * named input button down. Setting a value goes through `Change`, and picking a row sets the value
 * and then closes the list. `Open` and `Close` keep the rows, the list's active state and the
 * popup entry in step. The touch button tracks pointer ids, so several fingers can share it.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"

namespace engine {

REGISTER_TYPE(Dropdown);
REGISTER_TYPE(TouchButton);

void Dropdown::Describe(Fields<Dropdown>& fields) {
    fields.Extends<Selectable>();
    fields.Add("Options", &Dropdown::Options);
    fields.Add("Value", &Dropdown::Value);
    fields.Add("Label", &Dropdown::Label);
    fields.Add("List", &Dropdown::List);
    fields.Add("Item", &Dropdown::Item);
    fields.Add("OnValueChanged", &Dropdown::OnValueChanged);
    fields.Operation("SetValue", &Dropdown::SetValue);
    fields.Operation("SetValueSilently", &Dropdown::SetValueSilently);
    fields.Operation("Open", &Dropdown::Open);
    fields.Operation("Close", &Dropdown::Close);
}

void Dropdown::SetValue(int value) {
    Change(value, true);
}

void Dropdown::SetValueSilently(int value) {
    Change(value, false);
}

void Dropdown::Change(int value, bool tell) {
    // Of three options, 7 becomes 2 and -1 becomes 0. No options is a separate case because
    // clamping needs an upper bound that is not below the lower one.
    value = Options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(Options.size()) - 1);
    const bool changed = value != Value;
    Value = value;
    // Set before the early return, so that calling with the present value still refreshes the
    // label; `OnEnable` relies on this.
    if (Label) Label->Content = Options.empty() ? "" : Options[Value];
    if (!changed || !tell) return;
    // `Value` is already stored, so listeners that read it see the new one.
    ValueChanged.Raise(Value);
    Invoke(OnValueChanged, ValueOf(Value));
}

bool Dropdown::IsOpen() const {
    return List && List->Owner().ActiveSelf();
}

void Dropdown::Open() {
    // The check for an open list keeps a second call from adding another set of rows.
    if (!List || !Item || IsOpen() || !IsInteractable()) return;
    for (size_t i = 0; i < Options.size(); ++i) {
        Object& row = World().Instantiate(*Item, Item->Parent());
        row.Name = fmt::format("Option {}", i);
        if (Text* text = row.FindInChildren<Text>(true)) text->Content = Options[i];
        const int option = static_cast<int>(i);
        if (Toggle* toggle = row.Get<Toggle>()) {
            // The mark is set silently and before the listener is added, so that showing the
            // current option does not choose it.
            toggle->SetIsOnSilently(option == Value);
            // The toggle's new state is ignored: clicking the row that is already on turns it off,
            // which still chooses it and closes the list.
            toggle->ValueChanged.Add(this, [this, option](bool) { Choose(option); });
        } else if (Button* button = row.Get<Button>()) {
            button->Clicked.Add(this, [this, option] { Choose(option); });
        }
        row.SetActive(true);
        rows.emplace_back(row);
    }
    List->Owner().SetActive(true);
    App().State<Ui>().OpenPopup(*List, [this] { Close(); });
}

void Dropdown::Close() {
    // The member list is emptied before any row is destroyed, so a nested call to `Close` finds no
    // rows to destroy again. A row that has gone by other means tests false and is passed over.
    for (const Ref<Object>& row : std::exchange(rows, {})) {
        if (row) row->Destroy();
    }
    if (!List) return;
    List->Owner().SetActive(false);
    if (Ui* ui = App().FindState<Ui>()) ui->ClosePopup(*List);
}

void Dropdown::Choose(int option) {
    SetValue(option);
    Close();
}

void Dropdown::OnPointerClick(PointerEvent&) {
    if (IsOpen()) {
        Close();
    } else {
        Open();
    }
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    // Brings a stored value into range and fills the label without telling listeners.
    Change(Value, false);
}

void Dropdown::OnFrame() {
    Selectable::OnFrame();
    // Picks up `Value` or `Options` written directly. Such writes bypass the clamping in `Change`,
    // hence the range check before indexing.
    if (Label && !Options.empty() && Value >= 0 && Value < static_cast<int>(Options.size()) &&
        Label->Content != Options[Value]) {
        Label->Content = Options[Value];
    }
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Close();
}

void TouchButton::Describe(Fields<TouchButton>& fields) {
    fields.Extends<Selectable>();
    fields.Add("ButtonName", &TouchButton::ButtonName).Required();
    fields.Add("KeyLabel", &TouchButton::KeyLabel);
}

void TouchButton::OnPointerDown(PointerEvent& event) {
    Selectable::OnPointerDown(event);
    if (!IsInteractable()) return;
    holding.push_back(event.Id);
    App().Input().PressButton(ButtonName, this);
}

void TouchButton::OnPointerUp(PointerEvent& event) {
    Selectable::OnPointerUp(event);
    std::erase(holding, event.Id);
    // With two fingers down, lifting one leaves an id in the list and the button stays held; only
    // the last one releases it.
    if (holding.empty()) App().Input().ReleaseButton(ButtonName, this);
}

bool TouchButton::LooksPressed() const {
    // Also shows as pressed when the same input button is held by something other than this
    // control.
    return IsPressed() || (IsInteractable() && App().Input().GetButton(ButtonName));
}

void TouchButton::OnEnable() {
    Selectable::OnEnable();
    if (!KeyLabel) return;
    const std::string key = App().Input().KeyLabel(ButtonName);
    KeyLabel->Content = key;
    // With no key to name, the label's whole object is hidden.
    KeyLabel->Owner().SetActive(!key.empty());
}

void TouchButton::OnDisable() {
    Selectable::OnDisable();
    holding.clear();
    App().Input().ReleaseAll(this);
}

void TouchButton::OnPause(bool paused) {
    // Only going into a pause lets go of the button. Nothing is pressed again on return, so a
    // finger still down has to be put down anew.
    if (!paused) return;
    holding.clear();
    App().Input().ReleaseAll(this);
}

}  // namespace engine
