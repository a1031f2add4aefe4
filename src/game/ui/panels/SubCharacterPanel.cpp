/*
 * Switches three touch widgets on or off as the layout opens and closes, through one helper that
 * passes over a reference left unset.
 */
#include "game/ui/panels/SubCharacterPanel.h"

#include "engine/core/Fields.h"
#include "game/input/touch/JoyPad.h"
#include "game/input/touch/Joystick.h"
#include "game/input/touch/TouchPad.h"

namespace game {
namespace {

// A template because the three widgets have unrelated declared types; all it needs of them is
// SetEnabled.
template <class T>
void Switch(const engine::Ref<T>& widget, bool on) {
    if (widget) widget->SetEnabled(on);
}

}  // namespace

REGISTER_TYPE(SubCharacterPanel);

void SubCharacterPanel::Describe(engine::Fields<SubCharacterPanel>& fields) {
    fields.Extends<ControlPanel>();
    fields.Add("AimJoystick", &SubCharacterPanel::AimJoystick);
    fields.Add("RotatePad", &SubCharacterPanel::RotatePad);
    fields.Add("MoveJoystick", &SubCharacterPanel::MoveJoystick);
}

void SubCharacterPanel::OnOpen() {
    // Set here as well as in OnClose, so the first opening, with no close before it, starts the
    // same way.
    Switch(AimJoystick, false);
    Switch(RotatePad, true);
    Switch(MoveJoystick, true);
}

void SubCharacterPanel::OnClose() {
    Switch(AimJoystick, false);
    Switch(RotatePad, false);
    Switch(MoveJoystick, false);
}

}  // namespace game
