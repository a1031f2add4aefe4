#pragma once

#include "game/camera/config/Config.h"
#include "game/camera/modes/ChaseCameraMode.h"
#include "game/camera/modes/ChaseRules.h"
#include "game/input/InputFilter.h"

namespace game {

/// The vehicle camera's table: sets "Default", "Bike", "Tank", "Helicopter".
class CarConfig : public Config {
public:
    std::string ClassName() const override { return "CarConfig"; }

protected:
    void LoadDefault() override;
};

/// The chase camera of the vehicles. It works out its pose in the physics steps, where the vehicle moves, through
/// moving averages, and after the frame puts the camera there (between the last two steps, as bodies are drawn).
/// It turns with the right stick, pulls back with speed, and some time after the stick is let go turns to the way
/// the vehicle goes once it goes fast enough, at a rising rate.
class VehicleCameraMode : public ChaseCameraMode {
public:
    bool LerpFromLastPos = true;
    bool dbgRing = false;
    int filterCount = 2;
    float filterCoef = 0;

    static void Describe(engine::Fields<VehicleCameraMode>& fields);

    game::Type Type() const override { return game::Type::ThirdPersonVehicle; }
    void Init() override;
    void FixedStepUpdate() override;
    void PostUpdate() override;
    /// Until its first step the look-at point is the vehicle's own origin, down in its floor or at the road: the
    /// head point above it stands in.
    engine::Vec3 BlendLooksFrom() const override { return stepped ? cameraTarget : GetTargetHeadPos(); }

    float RotX() const { return rotX; }
    float RotY() const { return rotY; }
    float RollbackDistance() const { return rollbackDistance; }
    bool FollowsTravel() const { return autoCameraVelocityTurn; }
    /// The vehicle's speed over the ground as the camera measures it, km/h.
    float TravelSpeed() const;
    float AutoRotSpeed() const { return autoRotSpeed; }
    /// The surface of the water the vehicle is sinking in: the camera stays over it, looking down at the vehicle
    /// going under, rather than following it into the murk. `kNoWater` when it is not in water.
    void KeepAboveWater(float surface) { waterSurface = surface; }
    static constexpr float kNoWater = -1000;
    static constexpr float kOverWater = 3.5f;       ///< metres the camera keeps over the surface
    static constexpr float kSinkViewDistance = 10;  ///< metres it stands off a sinking vehicle, over the water
    static constexpr float kSinkViewPitch = 32;     ///< degrees below the horizon it looks down at most

private:
    void UpdateTargetVelocity(float dt);
    void RotateCamera(float dt);
    void UpdateCollision(float dt);
    void UpdateDistance();
    void UpdateAutoReset(float dt);
    void UpdateFOV();
    void UpdateDir();
    engine::Vec3 GetOffsetPos() const;

    bool rotationInput = false;
    float rotationInputTimeout = 0;
    float rotX = 0;
    float rotY = 0;
    CollisionFollow follow;
    RoomToSeeHim room;
    float rollbackDistance = 0;
    bool stepped = false;  ///< a physics step has placed the camera since the activation
    engine::Vec3 targetPos{0};
    engine::Vec3 lastTargetPos{0};
    engine::Vec3 lastVehiclePos{0};  ///< where the vehicle itself was a step ago, which its speed is measured from
    engine::Vec3 springVelocity{0};
    float resetTimeout = 0;
    PositionFilter camPositionFilter{2, 0};
    PositionFilter camDirectionFilter{2, 0};
    PositionFilter targetFilter{2, 0};
    PositionFilter velocityFilter{2, 0};
    bool autoCameraVelocityTurn = false;
    float autoRotSpeed = 0;
    engine::Vec3 stepPosition{0};  ///< the pose of the step before the last, to draw between
    engine::Vec3 stepDirection{0};
    float waterSurface = kNoWater;
};

/// The flight camera's table: sets "Default" and "Glide".
class FlyConfig : public Config {
public:
    std::string ClassName() const override { return "FlyConfig"; }

protected:
    void LoadDefault() override;
};

/// Follows the hero on the rope and gliding: the third-person chase, with the turn from the right stick, a pull-back
/// with speed, and, once the stick is let go, a turn towards the flight's climb or dive and, when fast enough, its
/// heading, at a rate that grows each frame. Its table is built afresh at every activation.
class FlyCameraMode : public ChaseCameraMode {
public:
    bool LerpFromLastPos = true;
    bool dbgRing = false;

    static void Describe(engine::Fields<FlyCameraMode>& fields);

    game::Type Type() const override { return game::Type::Fly; }
    void Init() override;
    void GameUpdate() override;
    void FixedStepUpdate() override;
    void PostUpdate() override;

    float RotX() const { return rotX; }
    float RotY() const { return rotY; }
    float RollbackDistance() const { return rollbackDistance; }
    float AutoRotSpeed() const { return autoRotSpeed; }

private:
    void RotateCamera();
    void UpdateCollision();
    void UpdateDistance();
    void UpdateFOV();
    void UpdateDir();
    void UpdateAutoReset();
    engine::Vec3 GetOffsetPos() const;
    engine::Vec3 Drawn() const;
    bool Chases() const;

    bool rotationInput = false;
    float rotationInputTimeout = 0;
    float rotX = 0;
    float rotY = 0;
    CollisionFollow follow;
    float rollbackDistance = 0;
    engine::Vec3 targetPos{0};
    engine::Vec3 lastTargetPos{0};
    engine::Vec3 stepTargetPos{0};
    engine::Vec3 springVelocity{0};
    float resetTimeout = 0;
    PositionFilter targetFilter{10, 1};
    PositionFilter velocityFilter{10, 1};
    bool autoCameraVelocityTurn = false;
    float autoRotSpeed = 0;
};

/// The pitch (radians, positive up) of a velocity's direction; the horizontal for none.
float PitchOf(const engine::Vec3& velocity);

}  // namespace game
