/*
 * Links virtual buttons and pointer events to actions: one component polls a virtual button each
 * frame and clicks a UI button, the other two turn a press or a lift into wired calls.
 */
#include "game/input/touch/InputButton.h"

#include "engine/core/Fields.h"
#include "engine/ui/Selectable.h"
#include "game/input/panels/Controls.h"

namespace game {

REGISTER_TYPE(InputButton);
REGISTER_TYPE(ButtonOnDown);
REGISTER_TYPE(ButtonOnUp);

void InputButton::Describe(engine::Fields<InputButton>& fields) {
    fields.Add("InputButtonName", &InputButton::InputButtonName).Required();
    fields.Add("button", &InputButton::button);
}

void InputButton::OnFrame() {
    // Asks for the press, not the held state, which would click again on every frame.
    if (!Controls::GetButtonDown(InputButtonName)) return;
    // Looked up at the press; with no button in either place the press is dropped.
    engine::Button* target = button ? button.Get() : Get<engine::Button>();
    if (target) target->Click();
}

void ButtonOnDown::Describe(engine::Fields<ButtonOnDown>& fields) {
    fields.Add("OnDownEvents", &ButtonOnDown::OnDownEvents);
}

void ButtonOnDown::OnPointerDown(engine::PointerEvent& /*event*/) {
    engine::Invoke(OnDownEvents);
}

void ButtonOnUp::Describe(engine::Fields<ButtonOnUp>& fields) {
    fields.Add("OnUpEvents", &ButtonOnUp::OnUpEvents);
}

void ButtonOnUp::OnPointerUp(engine::PointerEvent& /*event*/) {
    engine::Invoke(OnUpEvents);
}

}  // namespace game
