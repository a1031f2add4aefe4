/*
 * Drives two-wheelers through a front and a rear wheel collider, turning the rider's input into
 * steering, motor torque and brake torque each frame. Physics may not roll the body, so the roll
 * is set after the frame: a lean for the motorcycle, upright for the bicycle. Init saves the mass
 * and changes the rigidbody's mass, rotation locks and spin limit; DeInit undoes this and leaves
 * the brakes on, so the two belong in pairs. The helpers for finding wheels, braking and turning
 * the bars serve both controllers, and a throw sets a flag that cuts throttle and steering until
 * the next Init.
 */
#include "game/vehicles/controllers/MotorcycleController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/World.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/RiderHands.h"
#include "game/vehicles/VehicleSpecific.h"

namespace game {

REGISTER_TYPE(MotorcycleController);
REGISTER_TYPE(BikeController);

namespace bike {

float SteerAngle(float steerInput, float steerAngle, float speedKmh, float maxSpeed) {
    // The share stops at 1, so going over the top speed takes away no more steering. With 40
    // degrees and a top speed of 180, full input gives 40 at rest, 35 at 90 and 30 from 180 up. A
    // top speed of zero or less skips the division and leaves the full angle.
    const float share = maxSpeed > 0 ? std::min(1.0f, std::abs(speedKmh) / maxSpeed) : 0;
    return steerAngle * steerInput * (1 - 0.25f * share);
}

float LeanRoll(float speedKmh, float steerInput, float leanAngle, float maxSpeed, float speedToNextGear) {
    // With a lean of 35 and a top speed of 180, full steering at 18 km/h gives a roll of -3.5
    // degrees; above speedToNextGear it is -35 at once. OnAfterFrame eases the body towards the
    // result, which smooths that jump. Steering and roll have opposite signs.
    if (speedKmh <= speedToNextGear && maxSpeed > 0) return -(speedKmh * leanAngle * steerInput) / maxSpeed;
    return -(leanAngle * steerInput);
}

float PedalTurns(float speedKmh) {
    // A turn of the cranks a second at 15 km/h, in the gear a city bicycle rides in.
    constexpr float kKmhPerTurn = 15;
    // At 30 km/h this gives 2 turns; anything under 15 km/h gives 1, and from 37.5 km/h it stays
    // at 2.5. A standstill gives 1 as well, so the caller passes 0 itself when nobody pedals.
    return std::clamp(std::abs(speedKmh) / kKmhPerTurn, 1.0f, 2.5f);
}

float HeldYawRate(float yaw, float heldYaw) {
    // A second's correction for every radian off, as a rider's hands give it.
    constexpr float kHold = 10;
    // The rate shrinks with the error: 2 degrees off gives about 0.35 radians a second, and no
    // error gives no turn, so the bike settles on its line.
    return engine::DeltaAngle(yaw, heldYaw) * engine::kDegToRad * kHold;
}

}  // namespace bike

namespace {

/// Keeps the heading the rider had when he let go of the bars, while a wheel is on the ground; `held` is that
/// heading, or none while he steers.
void HoldHeading(engine::Rigidbody& body, float steerInput, bool grounded, std::optional<float>& held) {
    const float yaw = engine::EulerAngles(body.BodyRotation()).y;
    // Steering or leaving the ground forgets the heading, so the next hold starts from wherever
    // the bike points then instead of swinging it back to an old line.
    if (std::abs(steerInput) > bike::kBarsLetGo || !grounded) {
        held.reset();
        return;
    }
    if (!held) held = yaw;
    const engine::Vec3 spin = body.AngularVelocity();
    // Only the spin about world up is replaced; the other two axes keep what the physics gave
    // them.
    body.SetAngularVelocity({spin.x, bike::HeldYawRate(yaw, *held), spin.z});
}

}  // namespace

namespace {

/// The front wheel is the first that steers; the rear, any other.
void FindWheels(DrivableVehicle& vehicle, engine::WheelCollider*& front, engine::WheelCollider*& rear) {
    // Cleared first, so a wheel that isn't found stays null, which the callers test for. If no
    // steering wheel is listed, front stays null and the last wheel found becomes the rear.
    front = nullptr;
    rear = nullptr;
    auto* steering = vehicle.FindInChildren<SteeringWheels>(true);
    for (engine::WheelCollider* wheel : vehicle.Owner().FindAllInChildren<engine::WheelCollider>(true)) {
        if (steering && !steering->Wheels.empty() && steering->Wheels.front().Get() == wheel) {
            front = wheel;
        } else {
            rear = wheel;
        }
    }
}

float StatOf(const Player* player, StatsList stat) {
    // Used as a multiplier, so no player, or a stat of zero or less, counts as 1 and can't wipe
    // out the top speed or the push.
    const float value = player ? player->stats.GetPlayerStat(stat) : 1;
    return value > 0 ? value : 1;
}

void BrakeTorques(engine::WheelCollider* front, engine::WheelCollider* rear, float motorInput, bool reversing,
                  float brake) {
    if (!front || !rear) return;
    // Both wheels get a value in each case, so no brake is left over from the frame before. With a
    // brake of 2500, coasting drags each wheel with 100; a pull of -0.5 while rolling forwards
    // gives the rear 1250 and the front 250; driving or reversing frees both.
    if (std::abs(motorInput) <= 0.05f) {
        front->BrakeTorque = rear->BrakeTorque = brake / 25;
    } else if (motorInput < 0 && !reversing) {
        front->BrakeTorque = std::abs(motorInput) / 5 * brake;
        rear->BrakeTorque = brake * std::abs(motorInput);
    } else {
        front->BrakeTorque = rear->BrakeTorque = 0;
    }
}

}  // namespace

void Handlebar::Take(DrivableVehicle& vehicle, const VehicleSpecific* specific, float steerAngle) {
    // Bars still held from an earlier call are straightened before their rest rotation is read
    // below; otherwise a turned pose would be taken for straight.
    Release();
    if (!specific || specific->Helm.empty()) return;
    helm = FindNamed(vehicle.Owner(), specific->Helm);
    if (!helm) return;
    straight = helm->LocalRotation();
    // With a HelmAngle of 30 and a wheel angle of 40 the factor is 0.75, so a wheel at 20 degrees
    // turns the bars 15. A steering angle of zero would divide by zero, so the factor is then 1.
    multiplier = steerAngle != 0 ? specific->HelmAngle / steerAngle : 1;
    // His hands go to the grips, and turn with the bars.
    auto* interactions = PlayerInteractionsManager::Instance();
    game::Player* rider = interactions ? interactions->Player() : nullptr;
    engine::Animator* body = rider ? rider->FindInChildren<engine::Animator>() : nullptr;
    // A grip at zero means no hands are placed; the bars still turn with the wheel.
    if (!body || specific->HelmGrip == engine::kZero) return;
    hands = body->Get<RiderHands>();
    // Release lets go but doesn't remove this component, so it is added once and found again on
    // later rides.
    if (!hands) hands = &body->Owner().Add<RiderHands>();
    hands->Hold(*helm, specific->HelmGrip);
}

void Handlebar::Turn(float wheelAngle) {
    // Always worked out from the rest rotation, not the present one, so the angles don't add up
    // from frame to frame.
    if (helm) helm->SetLocalRotation(straight * engine::Euler(0, wheelAngle * multiplier, 0));
}

void Handlebar::Release() {
    // The references are cleared below, so a second call, or one before any Take, does nothing.
    if (helm) helm->SetLocalRotation(straight);
    helm = nullptr;
    if (hands) hands->LetGo();
    hands = nullptr;
}

void MotorcycleController::Describe(engine::Fields<MotorcycleController>& fields) {
    fields.Extends<CarController>();
    fields.Add("EngineTorque", &MotorcycleController::EngineTorqueMoto);
    fields.Add("SteerAngle", &MotorcycleController::SteerAngle);
    fields.Add("Brake", &MotorcycleController::Brake);
}

void MotorcycleController::Init(DrivableVehicle& vehicle) {
    CarController::Init(vehicle);
    crashed = false;
    if (mainRigidbody) {
        // Must be read before SetMass, or DeInit would give back the riding mass instead of the
        // body's own.
        savedMass = mainRigidbody->Mass();
        // Keeps the physics from toppling the bike sideways; OnAfterFrame sets the roll instead,
        // and DropFrom frees it.
        mainRigidbody->SetRotationLocks(engine::kLockZ);
        mainRigidbody->SetMass(BikeMass);
        mainRigidbody->MaxAngularVelocity = MaxAngularSpeed;
    }
    FindWheels(vehicle, front, rear);
    handlebar.Take(vehicle, Specific(), SteerAngle);
    maxSpeed = vehicle.MaxSpeed * StatOf(player.Get(), StatsList::DrivingMaxSpeed);
}

void MotorcycleController::OnFrame() {
    if (!initialized || !drivableVehicle) return;
    const float dt = World().Time().Delta();
    const VehicleInputs inputs = ReadInputs();
    if (drivableVehicle->DeepInWater) {
        motorInput = 0;
        DisableEngine();
        return;
    }
    leanInput = inputs.Lean;
    if (!crashed) {
        motorInput = inputs.Throttle;
        // The share of the gap to the input closed this frame. With a frame of 0.02 s it is 0.08
        // at rest and 0.06 at top speed, and five times that once the steering is released, so the
        // bars centre faster than they turn. The clamp below stops a long frame from overshooting.
        float t = dt * 4 * (1 - 0.25f * std::abs(speed) / std::max(1.0f, maxSpeed));
        if (inputs.Steer == 0) t *= 5;
        steerInput = std::lerp(steerInput, inputs.Steer, std::clamp(t, 0.0f, 1.0f));
        // A pull back counts as reversing only once the bike has all but stopped going forwards;
        // until then the same input brakes.
        reversing = motorInput < 0 && mainRigidbody &&
                    engine::Dot(mainRigidbody->Velocity(), mainRigidbody->Owner().Forward()) < 0.1f;
    } else {
        motorInput = steerInput = 0;
        reversing = false;
    }
    if (!front || !rear || !mainRigidbody) return;
    speed = vehicle::ForwardSpeedKmh(mainRigidbody->Velocity(), mainRigidbody->Owner().Forward());
    front->SteerAngle = bike::SteerAngle(steerInput, SteerAngle, speed, maxSpeed);
    handlebar.Turn(front->SteerAngle);
    const bool grounded = front->IsGrounded() || rear->IsGrounded();
    if (speed <= maxSpeed && !reversing) {
        const float push =
            inputs.Throttle > 0 && grounded
                ? drivableVehicle->Acceleration * StatOf(player.Get(), StatsList::CarAcceleration) * inputs.Throttle
                : 0;
        // The gear scales the wheel's torque between a tenth and double: at full throttle a
        // gearEffect of 0.5 gives 750 of the 1500.
        rear->MotorTorque =
            EngineTorqueMoto * std::clamp(motorInput, 0.0f, 1.0f) * std::clamp(gearbox.gearEffect, 0.1f, 2.0f);
        constexpr float kPushForce = 1000;
        mainRigidbody->AddForce(mainRigidbody->Owner().Forward() * push * kPushForce);
    } else if (!reversing) {
        // Over the top speed the motor gives nothing and the push is skipped too, so the bike
        // slows back to its limit by itself.
        rear->MotorTorque = 0;
    }
    // Backing up uses a quarter of the torque, -375 at full pull, and stops driving from 10 km/h.
    if (reversing) rear->MotorTorque = std::abs(speed) < 10 ? motorInput * EngineTorqueMoto * 0.25f : 0;
    ShiftGears(motorInput);
    ProceedEnginePitchSound(motorInput);
    isBraking = motorInput < -0.05f && !reversing;
    BrakeTorques(front, rear, motorInput, reversing, Brake);
    // The input is negative here, so this force points backwards and adds to the wheel brakes; in
    // the air it is left out.
    if (isBraking && grounded) mainRigidbody->AddForce(mainRigidbody->Owner().Forward() * motorInput * Brake);
    BrakeEffect();
}

void MotorcycleController::OnStep() {
    VehicleController::OnStep();
    if (!initialized || !mainRigidbody) return;
    if (!crashed) {
        // Skipped after a crash, so that a thrown bike can spin freely.
        HoldHeading(*mainRigidbody, steerInput, (front && front->IsGrounded()) || (rear && rear->IsGrounded()),
                    heldHeading);
    }
    if (std::abs(leanInput) > 0.5f) {
        const bool grounded = (front && front->IsGrounded()) || (rear && rear->IsGrounded());
        // Turns the bike about its own sideways axis, nose up or down, with more force in the air
        // than on a wheel.
        mainRigidbody->AddRelativeTorque({leanInput * (grounded ? 2000.0f : 5000.0f), 0, 0});
    }
}

void MotorcycleController::OnAfterFrame() {
    if (!initialized || !mainRigidbody || !drivableVehicle) return;
    const bool grounded = (front && front->IsGrounded()) || (rear && rear->IsGrounded());
    // In the air or upside down the roll is left as it is, so the bike isn't twisted onto its
    // wheels.
    if (!grounded || engine::Dot(mainRigidbody->Owner().Up(), engine::kUp) <= 0) return;
    // The body's roll is locked in the physics: the rider leans it into the turn here.
    const float target = bike::LeanRoll(speed, steerInput, kLeanAngle, maxSpeed, speedToNextGear);
    const engine::Vec3 angles = engine::EulerAngles(mainRigidbody->BodyRotation());
    // Closes four times the frame's length of the gap: 8 percent in a frame of 0.02 s.
    const float roll = engine::LerpAngle(angles.z, target, std::clamp(4 * World().Time().Delta(), 0.0f, 1.0f));
    mainRigidbody->MoveRotation(engine::Euler(angles.x, angles.y, roll));
}

void MotorcycleController::DropFrom() {
    auto* interactions = PlayerInteractionsManager::Instance();
    if (!interactions || !interactions->IsPossibleGetOut() || !IsActiveAndEnabled() || !initialized) return;
    // Set before the rider is taken off, so Thrown() already answers true while he gets out.
    crashed = true;
    if (mainRigidbody) mainRigidbody->SetRotationLocks(engine::kLockNone);
    interactions->GetOutFromVehicle(true);
}

void MotorcycleController::DeInit(DeInitCallback callbackAfterDeInit) {
    if (mainRigidbody) {
        mainRigidbody->SetCenterOfMass(primordialCenterOfMass);
        mainRigidbody->ResetInertiaTensor();
        // Zero means no mass was ever saved, and the body then keeps the one it has.
        if (savedMass > 0) mainRigidbody->SetMass(savedMass);
        mainRigidbody->SetRotationLocks(engine::kLockNone);
        mainRigidbody->MaxAngularVelocity = engine::kInfinity;
    }
    motorInput = 0;
    if (rear) rear->MotorTorque = 0;
    // The parked bike is held by both brakes. This has to come before the wheel pointers are
    // cleared.
    if (front) front->BrakeTorque = Brake;
    if (rear) rear->BrakeTorque = Brake;
    front = rear = nullptr;
    handlebar.Release();
    CarController::DeInit(std::move(callbackAfterDeInit));
}

void BikeController::Describe(engine::Fields<BikeController>& fields) {
    fields.Extends<VehicleController>();
    fields.Add("EngineTorque", &BikeController::EngineTorque);
    fields.Add("SteerAngle", &BikeController::SteerAngle);
    fields.Add("Brake", &BikeController::Brake);
}

void BikeController::Init(DrivableVehicle& vehicle) {
    VehicleController::Init(vehicle);
    crashed = false;
    if (mainRigidbody) {
        savedMass = mainRigidbody->Mass();
        mainRigidbody->SetRotationLocks(engine::kLockZ);
        mainRigidbody->SetMass(BikeMass);
        mainRigidbody->MaxAngularVelocity = 2;
    }
    FindWheels(vehicle, front, rear);
    // The last DeInit left the brakes on; they are freed here for the new ride.
    if (front) front->BrakeTorque = 0;
    if (rear) rear->BrakeTorque = 0;
    handlebar.Take(vehicle, Specific(), SteerAngle);
    maxSpeed = vehicle.MaxSpeed * StatOf(player.Get(), StatsList::DrivingMaxSpeed);
}

bool BikeController::Jump() {
    if (!rear || !rear->IsGrounded() || !mainRigidbody) return false;
    if (player) player->stats.stamina.SetAmount(-StaminaPerJump);
    // Pushes along the bike's own up, so a bike with its nose raised jumps backwards as well as
    // upwards.
    mainRigidbody->AddForce(mainRigidbody->Owner().Up() * jumpForce);
    return true;
}

void BikeController::OnFrame() {
    if (!initialized || !mainRigidbody || !front || !rear) return;
    const float dt = World().Time().Delta();
    const VehicleInputs inputs = ReadInputs();
    // The ride starts once he sits on the saddle: pedalled or jumped during his lift onto it, it would go off under
    // him.
    const auto* interactions = PlayerInteractionsManager::Instance();
    const bool mounting = interactions && interactions->inVehicle && !interactions->sitInVehicle;
    const bool cut = crashed || mounting;
    if (inputs.Jump && !jumpHeld && !cut) Jump();
    // Stored even while input is cut, so a button held since mounting doesn't set off a jump once
    // he sits; it must be let go and pressed again.
    jumpHeld = inputs.Jump;
    float motorInput = cut ? 0 : inputs.Throttle;
    const float steerInput = cut ? 0 : inputs.Steer;
    const bool reversing =
        motorInput < 0 && engine::Dot(mainRigidbody->Velocity(), mainRigidbody->Owner().Forward()) < 0;
    if (player) {
        CharacterStat& stamina = player->stats.stamina;
        // Pedalling costs one stamina a second and not pedalling runs its recovery. The choice is
        // made before the cut-off below, so a tired rider who keeps the throttle held goes on
        // draining and must let go to recover.
        if (motorInput <= 0) {
            stamina.DoFixedUpdate();
        } else {
            stamina.SetAmount(-dt);
        }
        if (stamina.Current <= kMinStaminaToPedal && motorInput > 0) motorInput = 0;
    }
    if (std::abs(inputs.Lean) > 0.3f && motorInput > 0) mainRigidbody->AddRelativeTorque({inputs.Lean * 5000, 0, 0});
    const float speed = vehicle::ForwardSpeedKmh(mainRigidbody->Velocity(), mainRigidbody->Owner().Forward());
    front->SteerAngle = steerInput * SteerAngle;
    handlebar.Turn(front->SteerAngle);
    if (speed > maxSpeed) {
        rear->MotorTorque = 0;
    } else if (!reversing) {
        rear->MotorTorque = EngineTorque * std::clamp(motorInput, 0.0f, 1.0f);
    } else {
        // Backwards he pushes with a fifth of the torque, -300 at full pull, and only below 10
        // km/h.
        rear->MotorTorque = std::abs(speed) < 10 ? motorInput * EngineTorque / 5 : 0;
    }
    BrakeTorques(front, rear, motorInput, reversing, Brake);
    Pedal(motorInput > 0 ? bike::PedalTurns(speed) : 0);
}

void BikeController::Pedal(float turnsPerSecond) {
    auto* animator = player ? player->Get<engine::Animator>() : nullptr;
    if (animator) animator->SetFloat(kPedalSpeed, turnsPerSecond);
}

void BikeController::OnAfterFrame() {
    if (!initialized || !mainRigidbody) return;
    if (!(front && front->IsGrounded()) && !(rear && rear->IsGrounded())) return;
    const engine::Vec3 angles = engine::EulerAngles(mainRigidbody->BodyRotation());
    // Pitch and yaw stay with the physics while the roll is put to zero: the bicycle doesn't lean
    // into turns as the motorcycle does.
    mainRigidbody->MoveRotation(engine::Euler(angles.x, angles.y, 0));
}

void BikeController::DropFrom() {
    auto* interactions = PlayerInteractionsManager::Instance();
    if (!interactions || !interactions->IsPossibleGetOut() || !initialized) return;
    crashed = true;
    if (mainRigidbody) mainRigidbody->SetRotationLocks(engine::kLockNone);
    interactions->GetOutFromVehicle(true);
}

void BikeController::DeInit(DeInitCallback callbackAfterDeInit) {
    if (mainRigidbody) {
        mainRigidbody->SetRotationLocks(engine::kLockNone);
        mainRigidbody->SetCenterOfMass(primordialCenterOfMass);
        mainRigidbody->ResetInertiaTensor();
        if (savedMass > 0) mainRigidbody->SetMass(savedMass);
        mainRigidbody->MaxAngularVelocity = engine::kInfinity;
    }
    if (rear) rear->MotorTorque = 0;
    if (front) front->BrakeTorque = Brake;
    if (rear) rear->BrakeTorque = Brake;
    front = rear = nullptr;
    handlebar.Release();
    // With the wheels cleared OnFrame returns before it reaches Pedal, so without this the
    // animator would keep its last crank speed.
    Pedal(0);
    VehicleController::DeInit(std::move(callbackAfterDeInit));
}

}  // namespace game
