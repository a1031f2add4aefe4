#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "game/foundation/timers/SlowUpdateProc.h"
#include "game/vehicles/controllers/VehicleController.h"

namespace engine {
struct AudioClip;
class WheelCollider;
}  // namespace engine

namespace game {

class CarSpecific;
class VehicleSound;
class VehicleStatus;

/// The car's rules, apart from the world so that a test can call them.
namespace car {

inline constexpr int GearsCount = 6;
inline constexpr float lastGearOverallPercentage = 0.3f;

/// km/h between gears for a top speed: 0.14 of it.
float SpeedToNextGear(float maxSpeed);
/// The throttle works against the way the car rolls (under 1 km/h nothing counts).
bool IsBraking(float throttle, float speedKmh);
/// Whether the engine may push: under the limit, or pushing against the way it rolls.
bool MayDrive(float speedKmh, float throttle, float forwardLimit, float reverseLimit);

/// One wheel's torques for a step.
struct WheelTorques {
    float Motor = 0;
    float Brake = 0;
};
/// What each wheel gets: braking locks them, otherwise the engine's share; at the speed limit nothing drives them.
WheelTorques WheelTorque(bool mayDrive, bool braking, float throttle, float engineTorque, float brakeTorque,
                         int wheelCount);
/// Below this much throttle the foot is off it.
inline constexpr float kCoastThrottle = 0.05f;
/// Off the throttle, the engine's pull back on a car of `mass` kg rolling at `speed` m/s along its forward axis: a
/// force along that axis that slows it by `deceleration` m/s², and in this step of `dt` s no more than stops it. It
/// pulls on the body, not on the wheels, so that letting go in a hard turn does not lock the tyres into a spin.
float CoastForce(float mass, float speed, float deceleration, float dt);

/// Degrees of steering for an input: the full angle at rest, narrowing to `shareAtTop` of it at `topSpeed` (km/h),
/// so that a full lock at speed turns the car instead of rolling it.
float SteerAngle(float input, float maxAngle, float speedKmh, float topSpeed, float shareAtTop);

/// The player's own steering, keys or stick, is eased and bounded as a driver's hands would be. A key is all or
/// nothing, and taken as it stood it put the whole lock on at once, beyond what the tyres hold at speed: a tap of
/// 0.8 s at 40 km/h swung the car 25 degrees across the pavement into the shops. Up to `kCornerSpeed` km/h, a
/// corner's pace, a full press reaches the lock in `kCornerSteerIn` s and asks about what the tyres hold sideways,
/// `kCornerTurn` m/s², so that a street corner is taken as tightly as they allow; from `kCruiseSpeed` on it takes
/// `kCruiseSteerIn` s and asks well inside the grip, `kCruiseTurn`, so that a tap moves the car over by a lane and a
/// key held takes a bend; between, in proportion. Let go, the wheels are straight in `kSteerOutTime` s.
inline constexpr float kCornerSpeed = 25, kCruiseSpeed = 40;
inline constexpr float kCornerSteerIn = 0.35f, kCruiseSteerIn = 0.9f;
inline constexpr float kCornerTurn = 11, kCruiseTurn = 6;
inline constexpr float kSteerOutTime = 0.2f;
/// The steering after `dt` s of `input` from `current` (both -1..1) at `speedKmh`: towards a harder lock at the
/// turning-in rate, back towards straight at the quicker letting-go rate.
float SteerToward(float current, float input, float dt, float speedKmh);
/// Degrees of the player's full lock at `speedKmh` for axles `wheelbase` m apart: the angle that turns the car at the
/// sideways pull above; standing, a right angle (the car's own lock bounds it).
float HandLock(float speedKmh, float wheelbase);

/// The gear box, stepped once a physics step.
struct Gearbox {
    int currGear = 0;
    float gearEffect = 0;  ///< multiplies the pull; halved for a moment by each change up
    float shiftGearTimer = 0;

    /// `speedToNextGear` and `timeout` as the car computed them, `speed` in km/h.
    void Shift(float throttle, float speed, float speedToNextGear, float timeout, float dt);
};

}  // namespace car

/// The first of the object's descendants of that name, depth first: a part of a vehicle's model.
engine::Object* FindNamed(engine::Object& object, const std::string& name);

/// The car's driving controller: pull and wheel torque by a six-gear model, braking by reversing the throttle,
/// steering torque, anti-roll, brake lights, engine pitch and scratch sparks.
class CarController : public VehicleController {
public:
    static constexpr float SteerMaxAngle = 30;
    static constexpr float EngineTorque = 30000;
    static constexpr float PullForce = 800000;
    static constexpr float RotateForce = 1000;
    static constexpr float StabilizationForce = 3000000;
    static constexpr float IdleEnginePitch = 0.3f;
    static constexpr float BrakeTorque = 100;
    static constexpr float kLockBrakeTorque = 800000;
    static constexpr float normalizedImpactAngle = 0.7f;
    static constexpr float minScratchVelocity = 3;
    static constexpr float StartPitch = 0.7f;
    static constexpr float relativeSpeedForStrongHit = 30;

    engine::TemplateRef ScratchParticles;
    /// Designer scales on the constants above, so that each model can be tuned.
    float PullScale = 1;
    float TorqueScale = 1;
    float SteerScale = 1;
    float StabilizationScale = 1;
    /// The share of the steering angle left at the top speed.
    float SteerAtTopSpeed = 1;
    /// m/s² the engine brakes the car by while the throttle is let go; 0 lets it roll freely.
    float CoastDeceleration = 0;

    static void Describe(engine::Fields<CarController>& fields);

    int CurrentGear() const { return gearbox.currGear; }
    bool IsBraking() const { return isBraking; }
    const std::vector<engine::WheelCollider*>& WheelColliders() const { return wheels; }
    /// Forward (or, reversing, half) limit in km/h, with the player's stat.
    float CalcMaxSpeed(bool isReverse) const;

    game::VehicleType GetVehicleType() const override { return game::VehicleType::Car; }
    void Init(DrivableVehicle& vehicle) override;
    void Animate(DrivableVehicle& vehicle) override;
    void DeInit(DeInitCallback callbackAfterDeInit) override;
    void StopVehicle(bool inMoment) override;
    void Particles(const engine::Contact& contact) override;
    bool EnabledToExit() override;
    void Drowning() override;
    void OnHit(const engine::Vec3& point);

protected:
    void OnFrame() override;
    void OnStep() override;
    void ShiftGears(float throttle);
    void ProceedEnginePitchSound(float throttle);
    void ProceedEngineSound(int gear);
    void BrakeEffect();
    bool AllWheelsGrounded() const;

    std::vector<engine::WheelCollider*> wheels;
    std::vector<engine::WheelCollider*> steerWheels;
    engine::Ref<game::CarSpecific> carSpecific;
    engine::Ref<VehicleStatus> vehicleStatus;
    engine::Ref<VehicleSound> vehicleSound;
    /// The engine clips by gear and the gear change heard on this ride: the model's own where its interior has
    /// them, else the vehicle's sound set's.
    std::vector<std::shared_ptr<engine::AudioClip>> engineSounds;
    std::shared_ptr<engine::AudioClip> gearShiftSound;
    car::Gearbox gearbox;
    float speed = 0;
    float steer = 0;
    float wheelbase = 2.5f;  ///< metres from the front axle to the back
    float speedToNextGear = 14;
    float shiftGearTimeOut = 0.9f;
    float averageSpeed = 0;
    bool reducePitch = false;
    bool isBraking = false;
    bool inited = false;
    engine::RoutineHandle deInitRoutine;
};

/// Keeps a wheel's model on its collider, and lets a wheel in the air grow a little for a softer landing.
class SimpleWheelController : public engine::Component {
public:
    engine::Ref<engine::WheelCollider> Wheel;
    engine::Ref<engine::Object> WheelModel;
    /// The model's node to move when `WheelModel` is not set, found by name anywhere in the vehicle.
    std::string WheelModelName;
    engine::Ref<engine::Object> WheelPoint;
    bool IsBikeWheel = false;

    static void Describe(engine::Fields<SimpleWheelController>& fields);

    void ResetWheelCollider();

private:
    void OnCreate() override;
    void OnStep() override;
    void OnAfterFrame() override;
    void Grow();

    float startWheelRadius = 0;
    float maxWheelRadius = 0;
    SlowUpdateProc slowUpdate{[this] { Grow(); }, 0.1f};
};

}  // namespace game
