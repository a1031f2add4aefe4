#pragma once

#include <array>
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/input/Input.h"
#include "game/input/InputFilter.h"

namespace game {

using InputArray = std::array<Input, kInputSlotCount>;

/// A preset: reads the raw sources and writes the input slots. Every preset sits on the input manager's object.
class GameInput : public engine::Component {
public:
    static void Describe(engine::Fields<GameInput>& fields);

    virtual InputPreset PresetType() const = 0;
    /// Reads the sources and writes the slots, once a frame.
    virtual void UpdateInput(InputArray& inputs) = 0;
    /// Whether every slot is cleared before each update, so that one not written reads as its default.
    virtual bool ResetInputArray() const { return true; }

    /// Stores the value while the slot is enabled.
    static void SetInput(InputArray& inputs, InputType type, const InputValue& value);

    /// The nearest solid point in the world under a screen point, as the camera sees it. False when the ray meets
    /// nothing; true with the zero vector when it meets only what the camera looks through or ignores.
    static bool FindWaypointPosition(engine::Vec2 mousePos, engine::Vec3& pos);
    /// What answers `FindWaypointPosition`: the camera rig, which knows its camera and what its collision looks
    /// through, installs it. Without one nothing is found.
    using WaypointFinder = std::function<bool(engine::Vec2, engine::Vec3&)>;
    static void SetWaypointFinder(WaypointFinder finder);

protected:
    InputFilter mouseFilter{10, 0.5f};
    InputFilter padFilter{10, 0.6f};
    float doubleClickTimeout = 0;
};

/// The preset the game plays with: it reads the virtual axes and buttons that the on-screen controls and the keys
/// write, through `Controls`.
class ThirdPersonInput : public GameInput {
public:
    static constexpr const char* HorizontalName = "Horizontal";
    static constexpr const char* VerticalName = "Vertical";
    static constexpr const char* HorizontalRName = "Horizontal_R";
    static constexpr const char* VerticalRName = "Vertical_R";
    static constexpr const char* MouseXName = "Mouse X";
    static constexpr const char* MouseYName = "Mouse Y";
    static constexpr const char* ResetName = "Reset";
    static constexpr const char* AimName = "Aim";
    static constexpr const char* FireName = "Fire";
    static constexpr const char* CrouchName = "Crouch";
    static constexpr const char* WalkName = "Walk";
    static constexpr const char* JumpName = "Jump";
    static constexpr const char* SprintName = "Sprint";
    static constexpr const char* JabName = "Jab";
    static constexpr const char* CrossName = "Cross";
    static constexpr const char* ShootRopeName = "ShootRope";
    static constexpr const char* FlyName = "Fly";
    static constexpr const char* ActionName = "Action";

    InputPreset PresetType() const override { return InputPreset::ThirdPerson; }
    void UpdateInput(InputArray& inputs) override;
};

/// A first-person preset over the plain key and axis input.
class FPSInput : public GameInput {
public:
    bool AlwaysAim = false;

    static void Describe(engine::Fields<FPSInput>& fields);

    InputPreset PresetType() const override { return InputPreset::FPS; }
    void UpdateInput(InputArray& inputs) override;
};

/// A preset driven from outside: its operations write slots directly, whether they are enabled or not, and what they
/// write stays valid from frame to frame.
class CustomInput : public GameInput {
public:
    static void Describe(engine::Fields<CustomInput>& fields);

    InputPreset PresetType() const override { return InputPreset::Custom; }
    void UpdateInput(InputArray&) override {}
    bool ResetInputArray() const override { return false; }

    void OnPan(engine::Vec2 value) { Write(InputType::Pan, value); }
    void OnZoom(float value) { Write(InputType::Zoom, value); }
    void OnRotate(engine::Vec2 value) { Write(InputType::Rotate, value); }
    void OnMove(engine::Vec2 value) { Write(InputType::Move, value); }
    void OnAim(bool value) { Write(InputType::Aim, value); }
    void OnFire(bool value) { Write(InputType::Fire, value); }
    void OnCrouch(bool value) { Write(InputType::Crouch, value); }
    void OnWalk(bool value) { Write(InputType::Walk, value); }
    void OnSprint(bool value) { Write(InputType::Sprint, value); }
    void OnJump(bool value) { Write(InputType::Jump, value); }
    void OnDie(bool value) { Write(InputType::Die, value); }
    /// Ignores its argument: the point under the mouse, when there is one, goes into the waypoint slot.
    void OnWaypoint(engine::Vec3 ignored);

private:
    void Write(InputType type, const InputValue& value);
};

}  // namespace game
