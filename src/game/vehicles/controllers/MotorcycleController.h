#pragma once

#include <optional>

#include "game/vehicles/controllers/CarController.h"

namespace game {

class RiderHands;

/// The two-wheelers' rules, apart from the world.
namespace bike {

/// The front wheel's steering: less of it the faster the bike goes, a quarter less at the top speed.
float SteerAngle(float steerInput, float steerAngle, float speedKmh, float maxSpeed);
/// The roll a rider leans into a turn: with the speed up to the first gear's, then the whole lean.
float LeanRoll(float speedKmh, float steerInput, float leanAngle, float maxSpeed, float speedToNextGear);
/// With the bars let go, the rider holds the heading he had, as a real one does by feel: the yaw rate (radians a
/// second about world up) that brings the bike back to `heldYaw` from `yaw` (degrees). Two wheels in line have
/// nothing of their own that keeps them straight, so without it the least sideways slip turns a fast bike off its
/// line.
float HeldYawRate(float yaw, float heldYaw);
/// Turns of a bicycle's cranks a second while its rider pushes the pedals: more the faster he rides, never a crawl.
float PedalTurns(float speedKmh);
/// Below this share of a full turn of the bars the rider counts as letting go.
inline constexpr float kBarsLetGo = 0.05f;

}  // namespace bike

/// The bars and fork of a two-wheeler, which the interior names (`Helm`): turned about their own upright with the
/// front wheel while someone rides, and put straight again when the ride ends.
class Handlebar {
public:
    /// Finds the bars in the vehicle's model; `steerAngle` is the front wheel's full angle, degrees.
    void Take(DrivableVehicle& vehicle, const VehicleSpecific* specific, float steerAngle);
    /// The front wheel's steering angle now, degrees.
    void Turn(float wheelAngle);
    void Release();
    engine::Object* Node() const { return helm.Get(); }

private:
    engine::Ref<engine::Object> helm;
    engine::Ref<RiderHands> hands;  ///< the rider's, while he holds the bars
    engine::Quat straight = engine::kIdentity;
    float multiplier = 1;  ///< the bars' angle for a degree of the wheel's
};

/// The motorcycle's controller: the car's gears and pitch, a rear wheel that drives, a front wheel that steers, and a
/// body that leans into turns. A hard knock or a landing on no wheel throws the rider.
class MotorcycleController : public CarController {
public:
    static constexpr float BikeMass = 500;
    static constexpr float DropSpeed = 15;
    static constexpr float MaxAngularSpeed = 2;
    static constexpr float kLeanAngle = 35;

    float EngineTorqueMoto = 1500;
    float SteerAngle = 40;
    float Brake = 2500;

    static void Describe(engine::Fields<MotorcycleController>& fields);

    game::VehicleType GetVehicleType() const override { return VehicleType::Motorbike; }
    void Init(DrivableVehicle& vehicle) override;
    void DeInit(DeInitCallback callbackAfterDeInit) override;
    /// Throws the rider off as a ragdoll, when getting out is possible.
    void DropFrom() override;
    bool Thrown() const override { return crashed; }

protected:
    void OnFrame() override;
    void OnStep() override;
    void OnAfterFrame() override;

    engine::WheelCollider* front = nullptr;
    engine::WheelCollider* rear = nullptr;
    float motorInput = 0;
    float steerInput = 0;
    float leanInput = 0;
    float maxSpeed = 180;
    bool crashed = false;
    bool reversing = false;
    float savedMass = 0;
    std::optional<float> heldHeading;  ///< degrees, while the rider lets go of the bars
    Handlebar handlebar;
};

/// The bicycle's controller: pedalled with the rider's stamina, it jumps off its rear wheel.
class BikeController : public VehicleController {
public:
    static constexpr float BikeMass = 500;
    static constexpr float DropSpeed = 14.8f;
    static constexpr float StaminaPerJump = 3;
    static constexpr float jumpForce = 160000;
    static constexpr float kMinStaminaToPedal = 10;
    /// The rider's animator's turns of the cranks a second; 0 while he coasts.
    static constexpr const char* kPedalSpeed = "PedalSpeed";

    float EngineTorque = 1500;
    float SteerAngle = 40;
    float Brake = 2500;

    static void Describe(engine::Fields<BikeController>& fields);

    game::VehicleType GetVehicleType() const override { return VehicleType::Bicycle; }
    void Init(DrivableVehicle& vehicle) override;
    void DeInit(DeInitCallback callbackAfterDeInit) override;
    void DropFrom() override;
    bool Thrown() const override { return crashed; }
    /// Jumps off the rear wheel when it is on the ground; true when it did.
    bool Jump();

protected:
    void OnFrame() override;
    void OnAfterFrame() override;
    void Pedal(float turnsPerSecond);

    engine::WheelCollider* front = nullptr;
    engine::WheelCollider* rear = nullptr;
    float maxSpeed = 180;
    bool crashed = false;
    bool jumpHeld = false;
    float savedMass = 0;
    Handlebar handlebar;
};

}  // namespace game
