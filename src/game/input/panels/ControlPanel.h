#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/input/panels/ControlsType.h"

namespace engine {
class Image;
}

namespace game {

class Joystick;
class JoyPad;
class TouchPad;
class ControlButtonManager;

/// One on-screen control layout. The panel manager shows one at a time; opening and closing switch its widgets.
class ControlPanel : public engine::Component {
public:
    game::ControlsType ControlsType = game::ControlsType::None;

    static void Describe(engine::Fields<ControlPanel>& fields);

    virtual void OnOpen() {}
    virtual void OnClose() {}
};

/// A sub-panel with nothing of its own to switch; the panel manager does not list it.
class SubPanel : public ControlPanel {};

/// The on-foot layout: a movement stick, a look pad, and an aim pad that the fire area switches to.
class CharacterControlPanel : public ControlPanel {
public:
    engine::Ref<JoyPad> AimJoystick;
    engine::Ref<TouchPad> RotatePad;
    engine::Ref<Joystick> MoveJoystick;

    static void Describe(engine::Fields<CharacterControlPanel>& fields);

    void OnOpen() override;
    void OnClose() override;
};

/// The flying layout of the character.
class CharacterFlyControlPanel : public CharacterControlPanel {};

/// A car's or a motorcycle's layout: every stick and pad below it goes on and off with it.
class CarControlPanel : public ControlPanel {
public:
    void OnOpen() override;
    void OnClose() override;

private:
    void Switch(bool on);
};

/// A bicycle's layout: its sticks and the pedal axis, and the get-out button once the rider has got on.
class BikeControlPanel : public ControlPanel {
public:
    std::vector<engine::Ref<Joystick>> Joysticks;
    engine::Ref<ControlButtonManager> ButtonManager;
    engine::Ref<engine::Object> GetOutButton;
    float GetInAnimationLength = 1;  ///< seconds before the get-out button shows

    static void Describe(engine::Fields<BikeControlPanel>& fields);

    void OnOpen() override;
    void OnClose() override;

protected:
    void OnDisable() override;

private:
    engine::RoutineHandle showing;
};

/// A tank's layout. Its reload indicator is the tank gun's.
class TankControlPanel : public ControlPanel {
public:
    engine::Ref<engine::Image> ReloadIndicator;
    engine::Ref<engine::Object> GetOutButton;
    float GetInAnimationLength = 1;

    static void Describe(engine::Fields<TankControlPanel>& fields);
    /// Throws "TankControlPanel is not initialized" without one.
    static TankControlPanel& Instance();

    void OnOpen() override;
    void OnClose() override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnDisable() override;

private:
    engine::RoutineHandle showing;
};

/// A helicopter's layout.
class HelicopterControlPanel : public ControlPanel {
public:
    static constexpr float GetInAnimationLength = 5;

    engine::Ref<JoyPad> AimJoystick;
    engine::Ref<TouchPad> RotatePad;
    engine::Ref<Joystick> MoveJoystick;
    engine::Ref<engine::Image> ReloadIndicator;
    engine::Ref<engine::Object> GetOutButton;

    static void Describe(engine::Fields<HelicopterControlPanel>& fields);
    /// Throws "HelicopterControlPanel is not initialized" without one.
    static HelicopterControlPanel& Instance();

    void OnOpen() override;
    void OnClose() override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnDisable() override;

private:
    engine::RoutineHandle showing;
};

/// A mech's layout; the big-foot mech also turns on the spot with two buttons.
class MechControlPanel : public ControlPanel {
public:
    engine::Ref<JoyPad> AimJoystick;
    engine::Ref<TouchPad> RotatePad;
    engine::Ref<Joystick> MoveJoystick;
    engine::Ref<engine::Image> ReloadIndicator;
    engine::Ref<engine::Object> GetOutButton;
    engine::Ref<engine::Object> RotateRight;
    engine::Ref<engine::Object> RotateLeft;
    bool isBigFoot = false;
    float GetInAnimationLength = 1;

    static void Describe(engine::Fields<MechControlPanel>& fields);
    /// Throws "MechControlPanel is not initialized" without one.
    static MechControlPanel& Instance();

    void OnOpen() override;
    void OnClose() override;
    void EnableToSideRotationButtons(bool enable);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnDisable() override;

private:
    engine::RoutineHandle showing;
};

/// A panel of sub-panels, one shown at a time: the character's on foot (0) and flying (1).
class SubPanelsController : public ControlPanel {
public:
    std::vector<engine::Ref<engine::Object>> ControlPanels;
    int IndexForFirstPanel = 0;  ///< not read
    int currentPanelIndex = 0;

    static void Describe(engine::Fields<SubPanelsController>& fields);

    /// Opens the sub-panel shown now, so that its widgets are as it wants them.
    void OnOpen() override;
    /// Shows sub-panel `index`; the current one, or one out of range, changes nothing.
    void OnOpen(int index);
};

}  // namespace game
