#pragma once

#include <string>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Rigidbody;
}

namespace game {

class CameraCollision;
class Config;
class InputManager;
class MultiCamera;

/// The kinds of camera mode; the director keeps at most one mode of each.
enum class Type {
    ThirdPerson = 0,
    ThirdPersonVehicle = 1,
    RTS = 2,
    RPG = 3,
    LookAt = 4,
    Orbit = 5,
    Dead = 6,
    FPS = 7,
    Debug = 8,
    None = 9,
    Shop = 10,
    Fly = 11,
    ThirdPersonBig = 12,
};

/// Places the camera for one situation: chasing the hero, a vehicle, a flight, through the hero's eyes, round a
/// body. Each mode sits on its own object under the rig's root with its parameter table; the director activates one
/// at a time and calls it: `GameUpdate` each frame, `FixedStepUpdate` each physics step, `PostUpdate` after the frame.
class CameraMode : public engine::Component {
public:
    engine::Ref<engine::Object> Target;  ///< none: the director's target, taken at `Init`
    bool ShowTargetDummy = false;
    bool EnableLiveGUI = false;
    std::string DefaultConfiguration = "Default";

    static void Describe(engine::Fields<CameraMode>& fields);

    virtual game::Type Type() const = 0;
    /// Takes the camera stack, the input manager, the target and the collision; every activation starts here.
    virtual void Init();
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void SetCameraTarget(engine::Object* target);
    /// Cross-fades the table to that set; a set it lacks, or the current one, changes nothing.
    virtual void SetCameraConfigMode(const std::string& modeName);
    virtual void Reset() {}
    /// The target was put down somewhere else (revived, set out of a building): the view starts again where the
    /// target now is, looking the way it faces, and the director drops any blend from the old place.
    virtual void SnapToTarget() { snapped = true; }
    /// The target has got up where it fell. A chase mode whose view watched it lying, held in there by a wall, is
    /// reset behind it as an activation holds it when that view has more room to stand off it; any other view stays.
    virtual void ResetWhenHeldIn() {}
    /// The target is led somewhere on its own (walked to a car's door): a chase mode swings its view round behind
    /// it as it goes, for as long as it is told so every frame or step.
    virtual void SwingBehindTarget() {}
    /// Whether the view was started again since the director last asked; asking clears it.
    bool TakeSnap() { return std::exchange(snapped, false); }
    virtual void GameUpdate();
    virtual void FixedStepUpdate() {}
    virtual void PostUpdate() {}

    Config* Configuration() const { return config.Get(); }
    /// The point above the target that the camera falls back to when something is in the way.
    engine::Vec3 GetTargetHeadPos() const;
    void EnableCollision(bool status);
    void EnableOrthoCamera(bool status);
    bool IsOrthoCamera() const;
    void CreateTargetDummy();
    void UpdateTargetDummy();
    float GetZoomFactor() const;
    const engine::Vec3& CameraTarget() const { return cameraTarget; }
    /// The point a switch's blend keeps the camera in sight of, should something come between: the look-at point.
    virtual engine::Vec3 BlendLooksFrom() const { return cameraTarget; }
    /// The turn about the vertical from the view shown back to the player's own: none, unless the mode turns the
    /// view by itself, aside along a wall behind him.
    virtual engine::Quat OwnViewTurn() const { return engine::kIdentity; }
    float TargetDistance() const { return targetDistance; }

protected:
    MultiCamera& Cam() const { return *CameraStack; }
    float DeltaTime() const;
    /// Where the target is in the simulation: a body's own pose, which its drawn transform trails between steps.
    /// The chase modes sample it in their steps and draw their chase point between steps as bodies are drawn, so
    /// that the view holds still on a moving target.
    engine::Vec3 SimulatedTargetPosition() const;
    /// How far the frame has gone into the next step, 0 to 1.
    float StepFraction() const;
    /// The turning speed's factor from the settings.
    static float Sensitivity();
    /// `rotY` held within the table's pitch limits, "RotationYMin" to "RotationYMax" degrees (positive looks down).
    static float LimitPitch(float rotY, float minDegrees, float maxDegrees);

    engine::Ref<CameraCollision> collision;
    engine::Ref<game::InputManager> inputManager;
    engine::Ref<MultiCamera> CameraStack;
    engine::Ref<Config> config;
    engine::Vec3 cameraTarget{0};
    float targetDistance = 0;
    bool disableInput = false;
    engine::Ref<engine::Object> targetDummy;
    engine::Ref<engine::Rigidbody> targetBody;  ///< the body that moves the target, if one does

private:
    bool snapped = false;
};

}  // namespace game
