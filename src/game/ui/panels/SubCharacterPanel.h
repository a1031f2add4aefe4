#pragma once

#include "engine/core/Ref.h"
#include "game/input/panels/ControlPanel.h"

namespace game {

class JoyPad;
class Joystick;
class TouchPad;

/// The control layout of a character other than the flying hero: a move stick and a look pad, with the aim pad off
/// until the aim button asks for it.
class SubCharacterPanel : public ControlPanel {
public:
    engine::Ref<JoyPad> AimJoystick;
    engine::Ref<TouchPad> RotatePad;
    engine::Ref<Joystick> MoveJoystick;

    static void Describe(engine::Fields<SubCharacterPanel>& fields);

    /// The aim pad off, the look pad and the move stick on.
    void OnOpen() override;
    /// All three off, so that a hidden layout moves and turns nothing.
    void OnClose() override;
};

}  // namespace game
