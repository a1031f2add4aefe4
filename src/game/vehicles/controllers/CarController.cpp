/*
 * Turns the driver's throttle and steering into forces on a car's body and wheels, and into gears,
 * sounds and lights. Init must run first: it collects the wheels and derives the wheelbase and
 * gear step that the rest relies on. OnStep then measures the forward speed and works through
 * braking, gears, engine pitch, push and wheel torques in that order, while OnFrame turns the
 * front wheels by the speed last measured. The functions in `car` hold the arithmetic and keep no
 * state, apart from the Gearbox. DeInit undoes the setup, and SimpleWheelController separately
 * lays the visible wheels over their colliders.
 */
#include "game/vehicles/controllers/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/World.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Player.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {

namespace {

/// The door animator's trigger that swings `door` open.
const char* DoorTrigger(VehicleDoor door) {
    // Any door other than the right one uses the left trigger.
    return door == VehicleDoor::RightDoor ? CarSpecific::kRightOpen : CarSpecific::kLeftOpen;
}

}  // namespace

REGISTER_TYPE(CarController);
REGISTER_TYPE(SimpleWheelController);

// Searches depth first and returns the first match, so a name deep under one child wins over the
// same name on a later sibling. The object itself is not tested; null means no such name below it.
engine::Object* FindNamed(engine::Object& object, const std::string& name) {
    for (const auto& child : object.Children()) {
        if (child->Name == name) return child.get();
        if (engine::Object* below = FindNamed(*child, name)) return below;
    }
    return nullptr;
}

namespace car {

float SpeedToNextGear(float maxSpeed) {
    // The speed one gear spans: the maximum less its lastGearOverallPercentage part, shared among
    // the other gears. If that part were 0.2 and there were 5 gears, a maximum of 100 would give
    // 80 / 4 = 20.
    return (maxSpeed + maxSpeed * -lastGearOverallPercentage) / (GearsCount - 1);
}

bool IsBraking(float throttle, float speedKmh) {
    // Braking means throttle against the motion. The cast drops the fraction, so below 1 km/h
    // either way the product is 0 and the car pulls away instead of braking: -1 at 0.9 is not
    // braking, -1 at 5 is.
    return throttle * static_cast<float>(static_cast<int>(speedKmh)) < 0;
}

bool MayDrive(float speedKmh, float throttle, float forwardLimit, float reverseLimit) {
    const float limit = speedKmh < 0 ? reverseLimit : forwardLimit;
    // Past the limit the throttle still counts when it works against the motion. At 120 with a
    // limit of 100, a throttle of 1 is refused and -1 is let through.
    return std::abs(speedKmh) < limit || (throttle < 0 && speedKmh > 0) || (throttle > 0 && speedKmh < 0);
}

WheelTorques WheelTorque(bool mayDrive, bool braking, float throttle, float engineTorque, float brakeTorque,
                         int wheelCount) {
    // Tested before the limit, so that a car going too fast can still brake.
    if (braking) return {0, brakeTorque};
    // At the limit the engine lets go: a torque left over from the last step would keep pushing.
    if (!mayDrive || wheelCount <= 0) return {0, 0};
    // The engine's torque is shared evenly: half throttle on 400 over 4 wheels puts 50 on each.
    return {throttle * engineTorque / static_cast<float>(wheelCount), 0};
}

float CoastForce(float mass, float speed, float deceleration, float dt) {
    if (dt <= 0) return 0;
    // The loss is capped at the speed there is, so the force stops the car and does not send it
    // backwards. With a mass of 1000, a speed of 0.05, a deceleration of 3 and a step of 0.02, the
    // cap picks 0.05 over 0.06 and the force is 2500 against the motion.
    const float slowing = std::min(std::abs(speed), deceleration * dt);
    return -std::copysign(mass * slowing / dt, speed);
}

float SteerAngle(float input, float maxAngle, float speedKmh, float topSpeed, float shareAtTop) {
    const float t = topSpeed > 0 ? std::clamp(std::abs(speedKmh) / topSpeed, 0.0f, 1.0f) : 0.0f;
    // The lock narrows in proportion to speed: with a maximum of 30 and a share of 0.5, full input
    // gives 30 standing, 22.5 at half the top speed and 15 at the top or beyond. Without a top
    // speed it stays full.
    return input * maxAngle * std::lerp(1.0f, shareAtTop, t);
}

namespace {
/// 0 at a corner's pace, 1 at a cruise, in proportion between.
float CruiseShare(float speedKmh) {
    return std::clamp((std::abs(speedKmh) - kCornerSpeed) / (kCruiseSpeed - kCornerSpeed), 0.0f, 1.0f);
}
}  // namespace

float SteerToward(float current, float input, float dt, float speedKmh) {
    // Outward means further from straight on the same side: from 0.5 to 1 is outward, from 0.5 to
    // 0.2 or to -1 is not. From dead straight any input is outward.
    const bool outward = current == 0 ? input != 0 : (input - current) * current > 0;
    const float in = std::lerp(kCornerSteerIn, kCruiseSteerIn, CruiseShare(speedKmh));
    // The times are for the whole way between straight and full, so this is the largest change in
    // one step: 0.5 seconds and a step of 0.02 allow 0.04.
    const float most = dt / (outward ? in : kSteerOutTime);
    const float next = current + std::clamp(input - current, -most, most);
    // Across to the other lock the wheels come straight first, at the letting-go rate.
    return !outward && next * current < 0 ? 0 : next;
}

float HandLock(float speedKmh, float wheelbase) {
    const float speed = speedKmh / 3.6f;
    // Below 0.1 m/s the bound is lifted, which also keeps the division below away from zero.
    if (speed * speed < 0.01f) return 90;
    const float pull = std::lerp(kCornerTurn, kCruiseTurn, CruiseShare(speedKmh));
    // A turn of radius r pulls sideways by speed squared over r, and the wheels need an angle
    // whose tangent is wheelbase over r. Were the allowed pull 5, then 10 m/s and a wheelbase of
    // 2.5 would give atan(0.125), about 7 degrees.
    return std::atan(pull * wheelbase / (speed * speed)) * engine::kRadToDeg;
}

void Gearbox::Shift(float throttle, float speed, float speedToNextGear, float timeout, float dt) {
    // The timer runs down even when the rest is skipped, so a pause off the throttle counts
    // towards the next shift.
    shiftGearTimer -= dt;
    if (shiftGearTimer > 0 || std::abs(throttle) < 0.2f || std::abs(speed) < 0.1f) return;
    const auto g = static_cast<float>(currGear);
    const float s = speedToNextGear;
    // The further through the gears and through the current gear's span, the slower the pull comes
    // back. With 5 gears, a span of 20, gear 2 and a speed of 30, this is 1 - 0.5 * (0.4 + 0.5) =
    // 0.55.
    float rate = 1 - 0.5f * (g / GearsCount + (speed - s * (g - 1)) / s);
    // Gear 0 serves for reverse: any backward motion that passes the tests above selects it.
    if (speed <= 0 && currGear != 0) {
        currGear = 0;
        rate = 1;
        shiftGearTimer = timeout;
    } else if (speed > s && currGear <= GearsCount - 1 && speed > s * g) {
        ++currGear;
        // Half the pull is lost at an upshift, as OnStep multiplies its force by this. It starts
        // to recover in earnest once the timer has run out, since the early return skips the last
        // line until then.
        gearEffect = 0.5f;
        shiftGearTimer = timeout;
    } else if (currGear >= 2 && s * (g - 1) > speed + 0.5f * s) {
        --currGear;
        shiftGearTimer = timeout;
    }
    gearEffect = std::lerp(gearEffect, 1.0f, std::clamp(std::abs(rate) * dt, 0.0f, 1.0f));
}

}  // namespace car

void CarController::Describe(engine::Fields<CarController>& fields) {
    fields.Extends<VehicleController>();
    fields.Add("ScratchParticles", &CarController::ScratchParticles);
    fields.Add("PullScale", &CarController::PullScale);
    fields.Add("TorqueScale", &CarController::TorqueScale);
    fields.Add("SteerScale", &CarController::SteerScale);
    fields.Add("StabilizationScale", &CarController::StabilizationScale);
    fields.Add("SteerAtTopSpeed", &CarController::SteerAtTopSpeed);
    fields.Add("CoastDeceleration", &CarController::CoastDeceleration);
}

float CarController::CalcMaxSpeed(bool isReverse) const {
    const float base = drivableVehicle ? drivableVehicle->MaxSpeed : 0;
    const float stat = player ? player->stats.GetPlayerStat(StatsList::DrivingMaxSpeed) : 1;
    // Reverse gets half the speed: 100 with a stat of 1.2 is 120 forward and 60 back. A stat of 0
    // or less is read as 1, so it cannot freeze the car.
    return (isReverse ? base * 0.5f : base) * (stat > 0 ? stat : 1);
}

bool CarController::AllWheelsGrounded() const {
    // Needed because all_of is true for an empty list, and a car without wheels would count as
    // grounded.
    if (wheels.empty()) return false;
    return std::all_of(wheels.begin(), wheels.end(), [](const engine::WheelCollider* w) { return w->IsGrounded(); });
}

void CarController::Init(DrivableVehicle& vehicle) {
    VehicleController::Init(vehicle);
    wheels.clear();
    steerWheels.clear();
    if (mainRigidbody) wheels = mainRigidbody->Owner().FindAllInChildren<engine::WheelCollider>(true);
    if (auto* steering = vehicle.FindInChildren<SteeringWheels>(true)) {
        for (auto& wheel : steering->Wheels) {
            if (wheel) steerWheels.push_back(wheel.Get());
        }
    }
    for (engine::WheelCollider* wheel : wheels) {
        // StopVehicle leaves the brakes on when a driver gets out; they are released here for the
        // next one.
        wheel->BrakeTorque = 0;
        wheel->MotorTorque = 0;
    }
    // Null when the vehicle carries another kind of specifics, which is why its uses below are
    // guarded.
    carSpecific = dynamic_cast<CarSpecific*>(vehicleSpecific.Get());
    vehicleStatus = vehicle.GetVehicleStatus();
    vehicleSound = vehicle.SoundsPrefab;
    engineSounds = vehicleSound ? vehicleSound->EngineSounds : decltype(engineSounds){};
    gearShiftSound = vehicleSound ? vehicleSound->GearShiftSound : nullptr;
    steer = 0;
    // Between the axles: the front wheels' and the back ones' places along the body.
    float front = -1000, back = 1000;
    for (const engine::WheelCollider* wheel : wheels) {
        const float along = mainRigidbody->Owner().InverseTransformPoint(wheel->Owner().Position()).z;
        front = std::max(front, along);
        back = std::min(back, along);
    }
    // With wheels at 1.5 and -1.4 this is 2.9. No wheels, or a single axle, gives a span below 0.5
    // and the fallback is used instead.
    wheelbase = front - back > 0.5f ? front - back : 2.5f;
    if (carSpecific) {
        // The car's own sounds replace those of the shared prefab, but only where it has some.
        if (!carSpecific->EngineSounds.empty()) engineSounds = carSpecific->EngineSounds;
        if (carSpecific->GearShiftSound) gearShiftSound = carSpecific->GearShiftSound;
        if (carSpecific->BrakeSound && BrakeAudioSource) {
            BrakeAudioSource->Clip = carSpecific->BrakeSound;
            BrakeAudioSource->Loop = true;
        }
        if (EngineAudioSource) EngineAudioSource->Pitch = StartPitch;
    }
    const float maxSpeed = CalcMaxSpeed(false);
    speedToNextGear = car::SpeedToNextGear(maxSpeed);
    // The least time between shifts, in seconds: a maximum of 100 with a gear step of 20 and 5
    // gears gives 1. A car with no speed gets the fixed value, as it has no gear step to divide
    // by.
    shiftGearTimeOut = speedToNextGear > 0 ? maxSpeed / (speedToNextGear * car::GearsCount) : 0.9f;
    inited = true;
}

void CarController::OnFrame() {
    if (!initialized) return;
    const float input = ReadInputs().Steer;
    // An autopilot or a test steers exactly; the player's hands are eased and bounded.
    const bool hands = !InputSource;
    steer = hands ? car::SteerToward(steer, input, World().Time().Delta(), speed) : input;
    float lock = SteerMaxAngle * SteerScale;
    // The hand lock only narrows what the car allows; SteerAngle then narrows it again by the
    // share of top speed.
    if (hands) lock = std::min(lock, car::HandLock(speed, wheelbase));
    const float angle = car::SteerAngle(steer, lock, speed, CalcMaxSpeed(false), SteerAtTopSpeed);
    for (engine::WheelCollider* wheel : steerWheels) wheel->SteerAngle = angle;
}

void CarController::OnStep() {
    VehicleController::OnStep();
    if (!initialized) {
        // Runs once after the driver has gone, as clearing the flag keeps later steps out.
        if (isBraking && BrakeAudioSource) {
            BrakeAudioSource->Stop();
            isBraking = false;
        }
        return;
    }
    const float dt = World().Time().Delta();
    const VehicleInputs inputs = ReadInputs();
    // Measured first, because braking, gears, pitch and the limits below all use it, as does
    // OnFrame until the next step.
    speed = mainRigidbody ? vehicle::ForwardSpeedKmh(mainRigidbody->Velocity(), mainRigidbody->Owner().Forward()) : 0;
    const float v = inputs.Throttle;
    const float h = inputs.Steer;
    // Judged by the raw throttle and not the engine's, so the brakes still work when the engine is
    // disabled.
    isBraking = car::IsBraking(v, speed);
    BrakeEffect();
    // A disabled engine counts as a released throttle, so such a car also coasts to a stop below.
    const float throttle = engineEnabled ? v : 0;
    ShiftGears(throttle);
    ProceedEnginePitchSound(throttle);
    if (!mainRigidbody) return;
    const bool mayDrive = car::MayDrive(speed, throttle, CalcMaxSpeed(false), CalcMaxSpeed(true));
    // The body is pushed only with all wheels down, so a car in the air or on two wheels does not
    // fly forward on its throttle.
    if (mayDrive && AllWheelsGrounded()) {
        const float stat = player ? player->stats.GetPlayerStat(StatsList::CarAcceleration) : 1;
        mainRigidbody->AddRelativeForce({0, 0,
                                         throttle * PullForce * PullScale * dt * gearbox.gearEffect *
                                             drivableVehicle->Acceleration * (stat > 0 ? stat : 1)});
    }
    const car::WheelTorques torques = car::WheelTorque(mayDrive, isBraking, throttle, EngineTorque * TorqueScale * dt,
                                                       kLockBrakeTorque, static_cast<int>(wheels.size()));
    // Let go, the engine holds the car back: left to itself it rolls to a stop rather than on down the street. In a
    // hard turn the tyres' scrub already slows it, and the pull is left out there, so that the tail may step out.
    if (std::abs(throttle) < car::kCoastThrottle && std::abs(h) < 0.5f && EnabledToExit()) {
        const float along = engine::Dot(mainRigidbody->Velocity(), mainRigidbody->Owner().Forward());
        mainRigidbody->AddRelativeForce({0, 0, car::CoastForce(mainRigidbody->Mass(), along, CoastDeceleration, dt)});
    }
    for (engine::WheelCollider* wheel : wheels) {
        wheel->MotorTorque = torques.Motor;
        wheel->BrakeTorque = torques.Brake;
    }
    // Backing up, the same steering turns the body the other way, so the added turn changes sign
    // with the speed.
    const float direction = speed < 0 ? -1.0f : 1.0f;
    mainRigidbody->AddRelativeTorque({0, h * direction * RotateForce * SteerScale * dt, 0});
    drivableVehicle->ApplyStabilization(dt * StabilizationForce * StabilizationScale);
}

void CarController::ShiftGears(float throttle) {
    gearbox.Shift(throttle, speed, speedToNextGear, shiftGearTimeOut, World().Time().Delta());
}

void CarController::ProceedEnginePitchSound(float throttle) {
    if (!mainRigidbody || !EngineAudioSource) return;
    const float dt = World().Time().Delta();
    // The pitch follows a smoothed speed that moves towards the true one by a share of dt each
    // step, so a jolt is not heard at once.
    averageSpeed = std::lerp(averageSpeed, speed, std::clamp(dt, 0.0f, 1.0f));
    const float o = carSpecific ? carSpecific->PitchOffset : 0;
    const int gear = gearbox.currGear;
    float min = 0;
    float target = 0;
    float max = 0;
    if (gear >= 2) {
        min = o + 0.45f;
        // Dividing by the gear makes the note drop on an upshift: with a gear step of 20 and no
        // offset, 40 is 1.0 in gear 2 and about 0.67 in gear 3.
        target = o + averageSpeed / (speedToNextGear * static_cast<float>(gear));
        max = o + 2;
    } else {
        min = o + 0.4f;
        // Gears 0 and 1 start from the idle note. With no offset and a step of 20, a speed of 10
        // gives 0.4 + 0.5 * 0.4 = 0.6. The absolute value lets reverse rise in the same way.
        target = min + (std::abs(averageSpeed) / speedToNextGear + o) * min;
        max = o + 1.5f;
    }
    bool wasReducing = false;
    if (std::abs(throttle) < 0.1f) {
        reducePitch = true;
    } else {
        // Remembers that the note had been falling, so that it climbs back gradually when the
        // throttle returns. Once it is within 0.01 of the target, it follows the speed directly
        // again.
        wasReducing = reducePitch;
        ProceedEngineSound(gear);
    }
    float& pitch = EngineAudioSource->Pitch;
    const float ease = std::clamp(5 * dt, 0.0f, 1.0f);
    if (isBraking) {
        reducePitch = true;
        pitch = std::lerp(pitch, min, ease);
    } else if (wasReducing) {
        pitch = std::clamp(std::lerp(pitch, target, ease), min, max);
        if (std::abs(pitch - target) <= 0.01f) reducePitch = false;
    } else if (reducePitch) {
        pitch = std::lerp(pitch, min, ease);
    } else if (AllWheelsGrounded()) {
        pitch = std::clamp(target, min, max);
    } else {
        // Off the ground the speed tells nothing about the engine, so the note drifts to half its
        // maximum.
        pitch = std::lerp(pitch, max * 0.5f, std::clamp(max * dt, 0.0f, 1.0f));
    }
}

void CarController::ProceedEngineSound(int gear) {
    if (!EngineAudioSource || engineSounds.empty()) return;
    const auto& wanted =
        engineSounds[static_cast<size_t>(std::clamp(gear, 0, static_cast<int>(engineSounds.size()) - 1))];
    if (EngineAudioSource->Clip != wanted) {
        if (gearShiftSound) {
            if (auto* points = World().FindOfType<PointSoundManager>()) {
                points->PlaySoundAtPoint(Position(), gearShiftSound, 1);
            }
        }
        EngineAudioSource->Clip = wanted;
        EngineAudioSource->Play();
    }
    // Restarts a clip that is already the right one but was stopped, as DeInit and Drowning do.
    if (!EngineAudioSource->IsPlaying()) EngineAudioSource->Play();
}

void CarController::BrakeEffect() {
    if (!carSpecific || carSpecific->Taillights.empty()) return;
    if (BrakeAudioSource) {
        // The squeal needs more than one gear step of speed and every wheel on the ground.
        // Comparing with IsPlaying keeps the sound from being started afresh at each step.
        const bool wanted = isBraking && std::abs(speed) > speedToNextGear && AllWheelsGrounded();
        if (BrakeAudioSource->IsPlaying() != wanted) {
            if (wanted) {
                BrakeAudioSource->Play();
            } else {
                BrakeAudioSource->Stop();
            }
        }
    }
    const auto& first = carSpecific->Taillights.front();
    // The first light stands for them all, so the others are touched only when the state changes.
    if (first && first->ActiveSelf() != isBraking) {
        for (auto& light : carSpecific->Taillights) {
            if (light) light->SetActive(isBraking);
        }
    }
}

void CarController::Particles(const engine::Contact& contact) {
    if (contact.Points.empty() || !ScratchParticles) return;
    const engine::Vec3 n = contact.Points.front().Normal;
    const engine::Vec3 r = contact.RelativeVelocity;
    // The part of the motion that slides along the surface. With a normal of (0, 1, 0) and a
    // velocity of (3, -4, 0) this is (3, 0, 0).
    const engine::Vec3 across = engine::Cross(engine::Cross(n, r), n);
    // Both vectors are normalized below, which needs a length; a straight knock has no sliding
    // part and leaves no scratch.
    if (engine::Length(across) < 1e-4f || engine::Length(r) < 1e-4f) return;
    const engine::Vec3 tangent = engine::Normalized(across);
    // The slide must be fast enough and also make up enough of the motion. In the example above it
    // is 3 in speed and 3 / 5 = 0.6 as a share.
    if (std::abs(engine::Dot(tangent, r)) <= minScratchVelocity ||
        engine::Dot(tangent, engine::Normalized(r)) <= normalizedImpactAngle) {
        return;
    }
    auto& pool = PoolManager::Instance();
    if (engine::Object* sparks = pool.GetFromPool(*ScratchParticles, contact.Points.front().Point,
                                                  engine::LookRotation(tangent + r, engine::kUp))) {
        pool.ReturnToPoolWithDelay(sparks, 1);
    }
}

void CarController::Animate(DrivableVehicle& vehicle) {
    if (!carSpecific || !carSpecific->CarAnimator || !vehicle.AnimateGetInOut) return;
    carSpecific->CarAnimator->SetBool(CarSpecific::kEnterInCar, true);
    carSpecific->CarAnimator->SetTrigger(DoorTrigger(vehicle.EnterDoor));
}

void CarController::DeInit(DeInitCallback callbackAfterDeInit) {
    // Must come before the wheel list is cleared, or there would be no wheels left to brake.
    StopVehicle(false);
    if (EngineAudioSource) EngineAudioSource->Stop();
    if (BrakeAudioSource) BrakeAudioSource->Stop();
    // Cleared before the door animation's wait, so that OnFrame and OnStep stop driving the car
    // while the door is still moving.
    initialized = false;
    wheels.clear();
    steerWheels.clear();
    engineEnabled = true;
    inited = false;
    if (carSpecific && carSpecific->CarAnimator && drivableVehicle && drivableVehicle->AnimateGetInOut) {
        carSpecific->CarAnimator->SetBool(CarSpecific::kEnterInCar, false);
        carSpecific->CarAnimator->SetTrigger(DoorTrigger(drivableVehicle->EnterDoor));
        const float wait = carSpecific->GetOutAnimationTime;
        // Captures nothing and takes what it needs as parameters: these are kept with the
        // suspended routine, whereas captures would be lost along with the lambda when DeInit
        // returns.
        auto later = [](CarController& self, float seconds, DeInitCallback callback) -> engine::Routine {
            co_await engine::Seconds(seconds);
            // Names the base version outright; an ordinary call would come back to this override
            // and start the animation again.
            self.VehicleController::DeInit(std::move(callback));
        };
        deInitRoutine = Start(later(*this, wait, std::move(callbackAfterDeInit)));
        return;
    }
    VehicleController::DeInit(std::move(callbackAfterDeInit));
}

void CarController::StopVehicle(bool inMoment) {
    // Only an immediate stop takes the speed away; otherwise the brakes slow the car from where it
    // is.
    if (inMoment && mainRigidbody) {
        mainRigidbody->SetVelocity(engine::kZero);
        mainRigidbody->SetAngularVelocity(engine::kZero);
    }
    // The motor lets go too: a brake alone against a held torque lets a car left under throttle drive off.
    for (engine::WheelCollider* wheel : wheels) {
        wheel->MotorTorque = 0;
        wheel->BrakeTorque = BrakeTorque;
    }
}

bool CarController::EnabledToExit() {
    // One wheel on the ground is enough, unlike AllWheelsGrounded. A car with no wheels listed, as
    // after DeInit, gives false.
    return std::any_of(wheels.begin(), wheels.end(), [](const engine::WheelCollider* w) { return w->IsGrounded(); });
}

void CarController::Drowning() {
    if (!inited) return;
    VehicleController::Drowning();
    if (EngineAudioSource) EngineAudioSource->Stop();
    for (engine::WheelCollider* wheel : wheels) {
        wheel->MotorTorque = 0;
        wheel->BrakeTorque = BrakeTorque;
    }
}

void CarController::OnHit(const engine::Vec3& point) {
    if (auto* points = World().FindOfType<PointSoundManager>()) points->PlaySoundAtPoint(point, "Hit");
}

void SimpleWheelController::Describe(engine::Fields<SimpleWheelController>& fields) {
    fields.Add("Wheel", &SimpleWheelController::Wheel);
    fields.Add("WheelModel", &SimpleWheelController::WheelModel);
    fields.Add("WheelModelName", &SimpleWheelController::WheelModelName);
    fields.Add("WheelPoint", &SimpleWheelController::WheelPoint);
    fields.Add("IsBikeWheel", &SimpleWheelController::IsBikeWheel);
}

void SimpleWheelController::OnCreate() {
    if (!Wheel) Wheel = Get<engine::WheelCollider>();
    if (!WheelModel && !WheelModelName.empty()) {
        // The named model may lie outside the wheel's own branch, so the search starts from the
        // vehicle, or from the topmost parent if there is none.
        engine::Object* root = &Owner();
        while (root->Parent() && !root->Get<DrivableVehicle>()) root = root->Parent();
        WheelModel = FindNamed(*root, WheelModelName);
    }
    // The last resort, also when the name was not found: the first child is taken as the model.
    if (!WheelModel && !Owner().Children().empty()) WheelModel = Owner().Children().front().get();
    if (Wheel) {
        startWheelRadius = Wheel->Radius;
        // The ceiling for Grow: a radius of 0.5 may swell to 0.7.
        maxWheelRadius = startWheelRadius * 1.4f;
    }
}

void SimpleWheelController::OnStep() {
    slowUpdate.ProceedOnFixedUpdate();
}

void SimpleWheelController::Grow() {
    if (!Wheel) return;
    const float dt = World().Time().Delta();
    if (Wheel->IsGrounded()) {
        // Back on the ground the wheel shrinks twice as fast as it grew, and stops at its starting
        // radius.
        if (Wheel->Radius > startWheelRadius) Wheel->Radius = std::max(startWheelRadius, Wheel->Radius - 2 * dt);
    } else if (Wheel->Radius < maxWheelRadius) {
        // In the air it grows by dt up to the ceiling: from 0.69 a step of 0.02 would reach 0.71
        // and is held at 0.7.
        Wheel->Radius = std::min(maxWheelRadius, Wheel->Radius + dt);
    }
}

void SimpleWheelController::ResetWheelCollider() {
    // A radius that OnCreate did not record is not written, as it would collapse the wheel.
    if (Wheel && startWheelRadius > 0) Wheel->Radius = startWheelRadius;
}

void SimpleWheelController::OnAfterFrame() {
    if (!Wheel || !WheelModel) return;
    engine::Vec3 position;
    engine::Quat rotation;
    Wheel->GetWorldPose(position, rotation);
    if (IsBikeWheel && WheelPoint) {
        const engine::Vec3 point = WheelPoint->Position();
        // A bike's wheel keeps to its mounting point sideways and lengthwise, and takes only its
        // height from the suspension.
        position = {point.x, position.y, point.z};
    }
    WheelModel->SetPosition(position);
    WheelModel->SetRotation(rotation);
}

}  // namespace game
