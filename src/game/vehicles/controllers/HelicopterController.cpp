/*
 * Turns a pilot's inputs into forces, tilt and yaw on a helicopter's rigid body, one physics step
 * at a time. Init opens the cabin and starts a timed routine that sets `initialized`; until then
 * OnStep leaves the flight controls alone. Each live step spins up the rotor, looks for ground
 * and, with the rotor fast enough, applies lift, then either tilt and yaw in the air or levelling
 * on the ground. Tilt angles and forces are kept between steps, so input builds them up and its
 * absence lets them fade. Water, StopVehicle and DeInit clear `initialized`, and DeInit hands the
 * vehicle back through a callback, after the cabin's closing wait if there is one.
 */
#include "game/vehicles/controllers/HelicopterController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/player/SurfaceSensor.h"
#include "game/vehicles/DrivableHelicopter.h"
#include "game/vehicles/VehicleSpecific.h"

namespace game {

REGISTER_TYPE(HelicopterController);

namespace heli {

float VerticalForce(float force, float input, float step, float brake, float limit, float height, float ceiling,
                    float dt) {
    // Braking by a share approaches zero without reaching it, so a force that rounds to 0.0 counts
    // as stopped. At 0.04 with input -1 and step 0.2 the force goes to -0.16; without the rounding
    // it would stay on the braking branch.
    const float rounded = std::round(force * 10) / 10;
    if (input != 0 && (input * force > 0 || rounded == 0)) {
        force += step * input;
    } else if (input != 0) {
        // With brake 6 and a step of 0.02 s this sheds 12%, so 10 becomes 8.8. The clamp keeps a
        // long step from carrying the force past zero.
        force = std::lerp(force, 0.0f, std::clamp(dt * brake, 0.0f, 1.0f));
    } else {
        force = std::lerp(force, 0.0f, std::clamp(dt, 0.0f, 1.0f));
    }
    force = std::clamp(force, -limit, limit);
    // Comes after the clamp so that the ceiling overrides any input. The result is stored by the
    // caller, so back below the ceiling a climb must first brake this downward force away.
    if (height >= ceiling) force = -limit;
    return force;
}

}  // namespace heli

// The ceiling, the ground ray's length and the airborne exit delay are compile-time constants and
// so are not among these tunable fields.
void HelicopterController::Describe(engine::Fields<HelicopterController>& fields) {
    fields.Extends<VehicleController>();
    fields.Add("GroundLayerMask", &HelicopterController::GroundLayerMask);
    fields.Add("TiltAngleSpeed", &HelicopterController::TiltAngleSpeed);
    fields.Add("MaxTiltAngle", &HelicopterController::MaxTiltAngle);
    fields.Add("VerticalMovementVelocity", &HelicopterController::VerticalMovementVelocity);
    fields.Add("MaxVerticalVelocity", &HelicopterController::MaxVerticalVelocity);
    fields.Add("VerticalMovementBrakeForce", &HelicopterController::VerticalMovementBrakeForce);
    fields.Add("SideMovementForce", &HelicopterController::SideMovementForce);
    fields.Add("MaximumSideForce", &HelicopterController::MaximumSideForce);
    fields.Add("TorqueForce", &HelicopterController::TorqueForce);
    fields.Add("MaxBladesRotateSpeed", &HelicopterController::MaxBladesRotateSpeed);
    fields.Add("AvaibleToFlyBladesRotateSpeed", &HelicopterController::AvaibleToFlyBladesRotateSpeed);
    fields.Add("RigidbodyAngularDrag", &HelicopterController::RigidbodyAngularDrag);
    fields.Add("EnterDelay", &HelicopterController::EnterDelay);
}

void HelicopterController::Init(DrivableVehicle& vehicle) {
    VehicleController::Init(vehicle);
    // Cleared after the base Init, so the controls stay dead until Entering sets it, whatever the
    // base left there.
    initialized = false;
    currentHelicopter = dynamic_cast<DrivableHelicopter*>(&vehicle);
    OpenCabine(true);
    Start(Entering());
}

engine::Routine HelicopterController::Entering() {
    co_await engine::Seconds(EnterDelay);
    // The vehicle can be gone by the end of the wait; the controls then stay off.
    if (!drivableVehicle) co_return;
    initialized = true;
    if (mainRigidbody) mainRigidbody->AngularDrag = RigidbodyAngularDrag;
}

void HelicopterController::OpenCabine(bool getIn) {
    auto* specific = dynamic_cast<HelicopterSpecific*>(vehicleSpecific.Get());
    if (!specific || !specific->CabinAnimator || !drivableVehicle || !drivableVehicle->AnimateGetInOut) return;
    // The direction is set before the trigger, so the animator already knows it when the trigger
    // is taken.
    specific->CabinAnimator->SetBool(HelicopterSpecific::kEnterIn, getIn);
    specific->CabinAnimator->SetTrigger(HelicopterSpecific::kOpen);
}

void HelicopterController::OnStep() {
    // Checked ahead of `initialized` because Drowning clears that flag: this way the sinking goes
    // on for every step spent in water.
    if (drivableVehicle && drivableVehicle->WaterSensor && drivableVehicle->WaterSensor->InWater()) Drowning();
    if (!initialized || !mainRigidbody || !currentHelicopter) return;
    VehicleController::OnStep();
    const float dt = World().Time().Delta();
    const VehicleInputs inputs = ReadInputs();
    const float x = inputs.Throttle;
    // Roll is opposite in sign to steering. Steer 1 gives -1 here, which TiltControl turns into a
    // negative roll and a push towards +x.
    const float z = -inputs.Steer;
    const float climb = inputs.Climb;
    // The rotor gains one unit a second, so from rest the default threshold of 10 takes ten
    // seconds.
    const float rotor = std::clamp(currentHelicopter->CurrentBladesRotateSpeed() + dt, 0.0f, MaxBladesRotateSpeed);
    currentHelicopter->SetBladesRotateSpeed(rotor);
    avaibleToFly = rotor >= AvaibleToFlyBladesRotateSpeed;
    const engine::Object& body = mainRigidbody->Owner();
    isGrounded = false;
    // The ray starts 0.2 above the body's origin and is 1 long, so ground up to 0.8 below the
    // origin counts, measured along the body's own down.
    for (const engine::RaycastHit& hit : engine::App().State<engine::Physics>().RaycastAll(
             {body.Position() + body.Up() * 0.2f, -body.Up()}, GroundCheckRayDistance,
             {GroundLayerMask.Mask, engine::QueryTriggers::Ignore})) {
        // Its own skids do not count as ground.
        if (hit.Body != mainRigidbody.Get()) isGrounded = true;
    }
    // In flight the lift force alone decides climb and sink, so zero force needs no pull to
    // balance. Below flying speed gravity takes over and the controls are skipped.
    mainRigidbody->SetUseGravity(!avaibleToFly);
    if (!avaibleToFly) return;
    // Runs on the ground too, or the helicopter could not take off.
    VerticalControl(climb);
    if (!isGrounded) {
        TiltControl(x, z);
        Turning();
    } else {
        xForce = zForce = xTiltAngle = zTiltAngle = 0;
        // Its tilt is let go, and the body follows it: set down at a slant, it comes level on its skids rather than
        // resting on one, nose or tail down, as it touched.
        const engine::Quat now = mainRigidbody->BodyRotation();
        mainRigidbody->MoveRotation(heli::Levelled(now, dt));
    }
}

namespace heli {

engine::Quat Levelled(const engine::Quat& rotation, float dt) {
    const float heading = engine::EulerAngles(rotation).y;
    // At 0.02 s a step this covers 6% of the way, so a 10 degree slant becomes 9.4.
    return engine::Slerp(rotation, engine::Euler(0, heading, 0), std::clamp(kLevelRate * dt, 0.0f, 1.0f));
}

}  // namespace heli

void HelicopterController::VerticalControl(float input) {
    verticalForce = heli::VerticalForce(verticalForce, input, VerticalMovementVelocity,
                                        static_cast<float>(VerticalMovementBrakeForce), MaxVerticalVelocity,
                                        mainRigidbody->BodyPosition().y, MaximumHelicopterY, World().Time().Delta());
    // Acceleration mode leaves mass out of it. The push follows the body's up, so a tilted
    // helicopter's lift leans with it.
    mainRigidbody->AddForce(mainRigidbody->Owner().Up() * verticalForce, engine::ForceMode::Acceleration);
}

void HelicopterController::TiltControl(float xInput, float zInput) {
    const float dt = World().Time().Delta();
    // Angles and forces grow per step: at the defaults, full input reaches 30 degrees in 30 steps.
    xTiltAngle = std::clamp(xTiltAngle + xInput * TiltAngleSpeed, -MaxTiltAngle, MaxTiltAngle);
    zTiltAngle = std::clamp(zTiltAngle + zInput * TiltAngleSpeed, -MaxTiltAngle, MaxTiltAngle);
    zForce = std::clamp(zForce + SideMovementForce * xInput, -MaximumSideForce, MaximumSideForce);
    xForce = std::clamp(xForce - SideMovementForce * zInput, -MaximumSideForce, MaximumSideForce);
    // Each axis fades by itself, so letting go of the throttle does not disturb a held roll.
    if (xInput == 0) {
        xTiltAngle = engine::LerpAngle(xTiltAngle, 0, dt);
        zForce = std::lerp(zForce, 0.0f, std::clamp(dt, 0.0f, 1.0f));
    }
    if (zInput == 0) {
        zTiltAngle = engine::LerpAngle(zTiltAngle, 0, dt);
        xForce = std::lerp(xForce, 0.0f, std::clamp(dt, 0.0f, 1.0f));
    }
    // The heading is read back from the body, so the yaw made by Turning survives when the tilt is
    // set outright.
    const float heading = engine::EulerAngles(mainRigidbody->BodyRotation()).y;
    const engine::Quat tilted = engine::Euler(xTiltAngle, heading, zTiltAngle);
    mainRigidbody->MoveRotation(tilted);
    // Pushing along the level heading keeps the nose-down tilt from driving the helicopter into
    // the ground.
    const engine::Quat flat = engine::Euler(0, heading, 0);
    mainRigidbody->AddForce(flat * engine::Vec3(xForce, 0, zForce), engine::ForceMode::Acceleration);
}

void HelicopterController::Turning() {
    auto* camera = CameraManager::Instance();
    if (!camera || !camera->CameraStack) return;
    const engine::Object& eye = camera->CameraStack->Owner();
    constexpr float kLookDistance = 100;
    const engine::Vec3 look = eye.Position() + eye.Forward() * kLookDistance;
    const engine::Object& body = mainRigidbody->Owner();
    const engine::Vec3 local = engine::Inverse(body.Rotation()) * (look - body.Position());
    const float length = engine::Length(local);
    if (length < 1e-3f) return;
    // The sine of the sideways angle to the look point: 30 degrees to the right gives 0.5, half of
    // TorqueForce.
    const float share = local.x / length;
    mainRigidbody->AddRelativeTorque({0, (share <= 0 ? -1.0f : 1.0f) * std::abs(share) * TorqueForce, 0});
}

void HelicopterController::Drowning() {
    VehicleController::Drowning();
    initialized = false;
    if (!currentHelicopter) return;
    const float dt = World().Time().Delta();
    // Capped at flying speed first, so the rotor starts to fail at once instead of running down
    // from its maximum.
    float rotor = std::min(currentHelicopter->CurrentBladesRotateSpeed(), AvaibleToFlyBladesRotateSpeed);
    if (rotor > 0) rotor -= dt;
    currentHelicopter->SetBladesRotateSpeed(rotor);
    if (!mainRigidbody) return;
    TiltControl(0, 0);
    // Full downward input first brakes any climb, then builds the sink up to its limit.
    VerticalControl(-1);
}

void HelicopterController::StopVehicle(bool /*inMoment*/) {
    initialized = false;
    if (currentHelicopter) {
        currentHelicopter->SetBladesRotateSpeed(
            std::min(currentHelicopter->CurrentBladesRotateSpeed(), AvaibleToFlyBladesRotateSpeed));
    }
}

void HelicopterController::DeInit(DeInitCallback callbackAfterDeInit) {
    // Stops a pending Entering from switching the controls on after the pilot has left. It must
    // come before Leaving is started below.
    StopRoutines();
    // Taken from the last ground check OnStep made, and true from then on even if the body has
    // since touched down.
    const bool airborne = !isGrounded;
    if (mainRigidbody && !airborne) {
        mainRigidbody->SetUseGravity(true);
        mainRigidbody->AngularDrag = 0.05f;
    }
    if (currentHelicopter) {
        if (airborne) {
            currentHelicopter->Evacuate(kAirborneExitDelay, EvacuationForce);
        } else {
            currentHelicopter->SetBladesRotateSpeed(
                std::min(currentHelicopter->CurrentBladesRotateSpeed(), AvaibleToFlyBladesRotateSpeed));
        }
    }
    initialized = false;
    xForce = zForce = xTiltAngle = zTiltAngle = 0;
    OpenCabine(false);
    auto* specific = dynamic_cast<HelicopterSpecific*>(vehicleSpecific.Get());
    // Without a cabin there is no clip to wait for, and the release must still come: it comes at once.
    const float wait = specific ? specific->GetOutAnimationTime : 0;
    // Each way out moves the callback on exactly once, hence the returns.
    if (wait <= 0) {
        currentHelicopter = nullptr;
        VehicleController::DeInit(std::move(callbackAfterDeInit));
        return;
    }
    // Put away with its pilot (pooled in flight), nothing is left to play the doors on: the release comes at once.
    if (!Owner().ActiveInHierarchy()) {
        currentHelicopter = nullptr;
        VehicleController::DeInit(std::move(callbackAfterDeInit));
        return;
    }
    Start(Leaving(std::move(callbackAfterDeInit), wait));
}

// The callback is taken by value so that the coroutine owns it across the wait.
engine::Routine HelicopterController::Leaving(DeInitCallback callback, float wait) {
    co_await engine::Seconds(wait);
    currentHelicopter = nullptr;
    VehicleController::DeInit(std::move(callback));
}

}  // namespace game
