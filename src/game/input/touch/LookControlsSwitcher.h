#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"

namespace game {

class JoyPad;
class TouchPad;

/// A fire area: while a finger is on it the look pad is off and the aim pad follows that finger as a stick, and the
/// named buttons are held ("Aim" and "Fire"). Lifted, hidden or unfocused, all goes back.
class LookControlsSwitcher : public engine::Component,
                             public engine::PointerDownHandler,
                             public engine::PointerUpHandler {
public:
    engine::Ref<game::TouchPad> TouchPad;
    engine::Ref<game::JoyPad> JoyPad;
    std::vector<std::string> InputButtons{"Aim", "Fire"};

    static void Describe(engine::Fields<LookControlsSwitcher>& fields);

    /// The release: aim pad off and reset, look pad on, buttons up.
    void ResertLookControlsSwitcher();

    void OnPointerDown(engine::PointerEvent& event) override;
    void OnPointerUp(engine::PointerEvent& event) override;

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnPause(bool paused) override;

private:
    int finger = -1000;
    bool holding = false;
};

}  // namespace game
