#pragma once

#include "game/vehicles/DrivableVehicle.h"

namespace game {

class SlotsOnCar;
class SteeringWheels;

/// A car: anti-roll on the ground, door clips, and no entry while a door opens or the car is deep in water.
class DrivableCar : public DrivableVehicle {
public:
    bool HasEnterAnim = true;
    bool HasExitAnim = true;

    static void Describe(engine::Fields<DrivableCar>& fields);

    game::SteeringWheels* GetSteeringWheels() const { return steeringWheels.Get(); }
    bool DoorAnimationRunning() const { return whileDoorOpenLock; }

    bool HasEnterAnimation() const override { return HasEnterAnim; }
    bool HasExitAnimation() const override { return HasExitAnim; }
    /// A roll torque that levels the car by how much each wheel's spring is pressed and how far it sits off-centre.
    void ApplyStabilization(float force) override;
    /// On the ground when at least half the wheels are.
    void CheckLocationOnGround() override;
    void DeInit() override;
    bool IsAbleToEnter() override;
    void Drive(game::Player& driver) override;
    void OpenVehicleDoor(VehicleDoor door, bool isGettingIn) override;
    /// The rope pulls a parked car: its brakes let go first.
    void Drag(const engine::RaycastHit& hit, engine::Rigidbody& source) override;

protected:
    void OnCreate() override;
    void ReturnDoorSpecific();
    /// Stops the autopilot it carries, should it still be driving.
    void StopAutopilot();
    engine::Routine DoorAnimation(float halfTime);

    engine::Ref<game::SteeringWheels> steeringWheels;
    /// The interior shown while a door opens; entry waits for the first half of its clip.
    engine::Ref<VehicleSpecific> doorSpecific;
    bool whileDoorOpenLock = false;
};

/// The car a robot turns into: it always takes its driver, has no door clips and drives the rider's pose itself.
class DrivableCarForTransformer : public DrivableCar {
public:
    static constexpr float kDrowningDepth = -14;
    static constexpr float kDrowningDamage = 10;  ///< a second

    static void Describe(engine::Fields<DrivableCarForTransformer>& fields);

    bool HasEnterAnimation() const override { return false; }
    bool HasExitAnimation() const override { return false; }
    bool IsControlsPlayerAnimations() const override { return true; }
    void Init() override;
    bool IsAbleToEnter() override { return true; }

protected:
    void OnStep() override;
};

/// A car with fitted guns: while the player drives, its slots arm the guns and the fire buttons work them.
class DrivableCarWithGuns : public DrivableCar {
public:
    engine::Ref<game::SlotsOnCar> SlotsController;
    engine::TemplateRef SecondVehicleControllerPrefab;

    static void Describe(engine::Fields<DrivableCarWithGuns>& fields);

    void Drive(game::Player& driver) override;
    void GetOut() override;
    void DeInit() override;

private:
    void CheckCameraMode();
};

/// The roll torque of the anti-roll rule for one wheel: its spring's compression share times its lever.
float StabilizationTerm(float compression, float suspensionDistance, float lever);

}  // namespace game
