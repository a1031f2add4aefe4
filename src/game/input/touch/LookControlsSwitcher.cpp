/*
 * Hands one finger from the look pad to the aim pad and holds a set of buttons meanwhile. Landing
 * swaps the pads and presses the buttons; the lift, a pause or disabling runs the one release
 * method that undoes it all.
 */
#include "game/input/touch/LookControlsSwitcher.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "game/input/touch/JoyPad.h"
#include "game/input/touch/TouchPad.h"

namespace game {

REGISTER_TYPE(LookControlsSwitcher);

void LookControlsSwitcher::Describe(engine::Fields<LookControlsSwitcher>& fields) {
    fields.Add("TouchPad", &LookControlsSwitcher::TouchPad);
    fields.Add("JoyPad", &LookControlsSwitcher::JoyPad);
    fields.Add("InputButtons", &LookControlsSwitcher::InputButtons);
    fields.Order(-50);
}

void LookControlsSwitcher::OnCreate() {
    if (!TouchPad) {
        engine::LogWarning("Can't find `TouchPad` for {}", Owner().Path());
    } else if (!JoyPad) {
        engine::LogWarning("Can't find `JoyPad` for {}", Owner().Path());
    } else {
        return;
    }
    // Reached when either pad is missing, as the swap needs both.
    SetEnabled(false);
}

void LookControlsSwitcher::OnPointerDown(engine::PointerEvent& event) {
    // While one finger holds the area, a second is ignored and cannot replace the stored id.
    if (holding || !TouchPad || !JoyPad) return;
    holding = true;
    finger = event.Id;
    TouchPad->SetEnabled(false);
    JoyPad->SetEnabled(true);
    // The event came to this area, so it is passed on by hand, after the pad has been enabled.
    JoyPad->OnPointerDown(event);
    for (const std::string& name : InputButtons) engine::App().Input().PressButton(name, this);
}

void LookControlsSwitcher::OnPointerUp(engine::PointerEvent& event) {
    if (holding && event.Id == finger) ResertLookControlsSwitcher();
}

void LookControlsSwitcher::OnDisable() {
    ResertLookControlsSwitcher();
}

void LookControlsSwitcher::OnPause(bool paused) {
    if (paused) ResertLookControlsSwitcher();
}

// Also runs when nothing is held or a link is missing, hence the checks on both pads.
void LookControlsSwitcher::ResertLookControlsSwitcher() {
    holding = false;
    if (JoyPad) {
        JoyPad->SetEnabled(false);
        JoyPad->ResetJoyPad();
    }
    if (TouchPad) TouchPad->SetEnabled(true);
    engine::App().Input().ReleaseAll(this);
}

}  // namespace game
