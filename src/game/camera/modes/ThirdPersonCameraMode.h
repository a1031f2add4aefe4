#pragma once

#include "engine/core/Ref.h"
#include "game/camera/CameraMode.h"
#include "game/camera/config/Config.h"
#include "game/camera/modes/ChaseRules.h"
#include "game/input/InputFilter.h"

namespace game {

/// The hero's camera table: sets "Default", "Crouch", "Aim", "Sprint", "Ragdoll", "MeleeAim", "WallClimb",
/// "BigFoot", "MechSpider", "SuperFly", "SuperFlySprint", "SuperFlyNearWalls".
class ThirdPersonConfig : public Config {
public:
    std::string ClassName() const override { return "ThirdPersonConfig"; }

protected:
    void LoadDefault() override;
};

/// The same table for big bodies, tuned apart by its own override.
class ThirdPersonConfigBIG : public ThirdPersonConfig {
public:
    std::string ClassName() const override { return "ThirdPersonConfigBIG"; }
};

/// What the aiming service tells the camera while auto-aim is on.
struct AutoAimState {
    bool UseAutoAim = false;
    engine::Ref<engine::Object> AutoAimTarget;
    engine::Vec3 TargetLocalOffset{0};
};

/// The hero's chase camera on foot: it turns with the look input, swings behind the hero who walks sideways, swings
/// back some time after the player stops turning it, pulls in before walls, and steers towards the auto-aim target
/// when an aim begins.
class ThirdPersonCameraMode : public CameraMode {
public:
    float AutoResetTimeout = 1;  ///< seconds without turning before the view swings back behind the target
    float AutoResetSpeed = 1;
    bool AutoReset = true;
    bool LerpFromLastPos = true;
    bool dbgRing = false;
    float AutoAimSensitivity = 1;  ///< per second
    float AutoAimDuration = 0.2f;  ///< seconds of steering for each aim press
    /// Written by the aiming service.
    AutoAimState AutoAim;

    static void Describe(engine::Fields<ThirdPersonCameraMode>& fields);

    game::Type Type() const override { return game::Type::ThirdPerson; }
    void Init() override;
    void OnActivate() override;
    void Reset() override;
    /// Also taken by itself when the target moves farther in one step than anything but a teleport can.
    void SnapToTarget() override;
    void ResetWhenHeldIn() override;
    void SwingBehindTarget() override;
    void GameUpdate() override;
    void FixedStepUpdate() override;
    void PostUpdate() override;
    /// Back by the turn aside along a wall: that turn is the wall's, and steering him by it would send him along
    /// the wall, or swerve his flight past a trunk, where the player looked elsewhere.
    engine::Quat OwnViewTurn() const override;

    float RotX() const { return rotX; }
    float RotY() const { return rotY; }
    const engine::Vec3& ChasePoint() const { return targetPos; }
    const CollisionFollow& Collision() const { return follow; }

protected:
    /// The table of its own class on its object.
    virtual Config* FindTable() const;

    void RotateCamera(engine::Vec2 input);
    void UpdateFollow();
    void UpdateDistance();
    void UpdateFOV();
    void UpdateDir();
    void UpdateAutoReset(engine::Vec3& dir);
    void SwingBehind();
    engine::Vec3 GetOffsetPos() const;
    /// `camera` brought in along the line from the look-at point until a ray from that point meets nothing solid.
    engine::Vec3 InSightOfTheLookAt(const engine::Vec3& camera) const;
    /// "TargetOffset", or none.
    engine::Vec3 Offset() const;
    void UpdateYRotation();
    void UpdateAutoAim();
    void UpdateCollision();
    /// The view behind the target as it now stands, nothing carried over, free to turn at once.
    void StartAgain();

private:
    /// The chase point as drawn this frame: between its last two steps.
    engine::Vec3 Drawn() const;

    bool rotationInput = false;
    float rotationInputTimeout = 0;
    bool hasRotated = false;
    float rotX = 0;
    float rotY = 0;
    float targetVelocity = 0;
    CollisionFollow follow;
    RoomToSeeHim rooms;
    float turnAside = 0;  ///< radians the view stands turned from the player's own, along a wall behind him
    engine::Vec3 targetPos{0};
    engine::Vec3 lastTargetPos{0};
    engine::Vec3 stepTargetPos{0};  ///< the chase point of the step before the last
    engine::Vec3 lastSample{0};     ///< where the target was at the last step
    engine::Vec3 springVelocity{0};
    float activateTimeout = 0;
    float resetTimeout = 0;
    float swingBehindTimeout = 0;  ///< seconds left of the swing round behind the target it was last told of
    PositionFilter targetFilter{10, 1};
    float currentAutoAimDuration = 0;
    bool currentAutoAimPerformed = false;
};

/// The same camera for big bodies and vehicles that ask for it.
class ThirdPersonCameraModeBIG : public ThirdPersonCameraMode {
public:
    game::Type Type() const override { return game::Type::ThirdPersonBig; }

protected:
    Config* FindTable() const override;
};

}  // namespace game
