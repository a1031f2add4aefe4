#pragma once

#include "engine/scene/Layers.h"
#include "game/vehicles/controllers/VehicleController.h"

namespace game {

class DrivableHelicopter;

/// The helicopter's rules, apart from the world.
namespace heli {

/// One step of the climb: input with the climb builds it, input against it first brakes it to nothing, no input
/// lets it fade; held to the limit, and forced down at and above the ceiling.
float VerticalForce(float force, float input, float step, float brake, float limit, float height, float ceiling,
                    float dt);

/// Share of its tilt that a helicopter on the ground sheds in a second.
constexpr float kLevelRate = 3;

/// One step of a grounded helicopter toward level, its heading kept.
engine::Quat Levelled(const engine::Quat& rotation, float dt);

}  // namespace heli

/// Flies a helicopter: climb and sink, tilt and push, and the nose turns to where the camera looks. Inputs count only
/// once the cabin has opened and the rotor is fast enough.
class HelicopterController : public VehicleController {
public:
    static constexpr float GroundCheckRayDistance = 1;
    static constexpr float EnterInAnimationLength = 5;
    static constexpr float EvacuationForce = 2;
    static constexpr float MaximumHelicopterY = 600;
    static constexpr float kAirborneExitDelay = 2.7f;

    engine::LayerSet GroundLayerMask;
    float TiltAngleSpeed = 1;
    float MaxTiltAngle = 30;
    float VerticalMovementVelocity = 0.2f;
    float MaxVerticalVelocity = 20;
    int VerticalMovementBrakeForce = 6;
    float SideMovementForce = 0.5f;
    float MaximumSideForce = 25;
    float TorqueForce = 200000;
    float MaxBladesRotateSpeed = 20;
    float AvaibleToFlyBladesRotateSpeed = 10;
    float RigidbodyAngularDrag = 2;
    /// Seconds after entry before the controls answer: the cabin's clip.
    float EnterDelay = EnterInAnimationLength;

    static void Describe(engine::Fields<HelicopterController>& fields);

    bool IsGrounded() const { return isGrounded; }
    bool AvaibleToFly() const { return avaibleToFly; }

    game::VehicleType GetVehicleType() const override { return game::VehicleType::Copter; }
    void Init(DrivableVehicle& vehicle) override;
    void DeInit(DeInitCallback callbackAfterDeInit) override;
    void StopVehicle(bool inMoment) override;
    void Drowning() override;

protected:
    void OnStep() override;
    void VerticalControl(float input);
    void TiltControl(float xInput, float zInput);
    void Turning();
    void OpenCabine(bool getIn);
    engine::Routine Entering();
    engine::Routine Leaving(DeInitCallback callback, float wait);

    engine::Ref<DrivableHelicopter> currentHelicopter;
    bool isGrounded = true;
    bool avaibleToFly = false;
    float verticalForce = 0;
    float xTiltAngle = 0;
    float zTiltAngle = 0;
    float xForce = 0;
    float zForce = 0;
};

}  // namespace game
