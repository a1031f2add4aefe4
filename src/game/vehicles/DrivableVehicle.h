#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "game/foundation/pool/IInitable.h"
#include "game/input/panels/ControlsType.h"
#include "game/vehicles/VehicleList.h"

namespace engine {
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace game {

class DriverStatus;
class DrivableVehicle;
class DummyDriver;
class VehicleSpecific;
class VehicleStatus;

/// The points a vehicle's designer places: where drivers sit and where they get in and out.
struct VehiclePointsContainer {
    engine::Ref<engine::Object> TrafficDriverPosition;
    /// 0 the driver's (left) door, 2 the point of a forced exit, 4 a dead driver's; at least five.
    std::vector<engine::Ref<engine::Object>> EnterFromPositions;

    static void Describe(engine::Fields<VehiclePointsContainer>& fields);
};

/// Marks the child whose box stands for the whole vehicle, so that sensors find the vehicle from a collider.
class VehicleSource : public engine::Component {
public:
    static void Describe(engine::Fields<VehicleSource>& fields);

    DrivableVehicle* RootVehicle();

private:
    engine::Ref<DrivableVehicle> rootVehicle;
};

/// The root of everything the player can drive. While nobody drives it is a plain body, perhaps with a traffic
/// driver. Vehicles are pooled: `Init` and `DeInit` reset them on take and return.
class DrivableVehicle : public engine::Component, public IInitable {
public:
    static constexpr float kStopBrakeTorque = 100;

    engine::TemplateRef VehicleControllerPrefab;  ///< the driving controller the player's driving hangs under it
    engine::TemplateRef VehicleSpecificPrefab;
    float Acceleration = 1;
    float MaxSpeed = 100;  ///< km/h forward
    VehiclePointsContainer VehiclePoints;

    // Runtime.
    bool OnGround = false;
    bool DeepInWater = false;
    engine::Ref<DriverStatus> CurrentDriver;
    engine::Ref<game::DummyDriver> DummyDriver;

    static void Describe(engine::Fields<DrivableVehicle>& fields);

    engine::Rigidbody* MainRigidbody();
    VehicleStatus* GetVehicleStatus();
    VehicleSpecific* SpecificTemplate() const;
    bool DriverIsVulnerable();

    virtual VehicleType GetVehicleType() const { return VehicleType::Car; }
    virtual bool HasGPS() const { return true; }
    /// Called every step by whoever drives: a roll torque that keeps a grounded car upright.
    virtual void ApplyStabilization(float force);
    virtual void SetDummyDriver(game::DummyDriver* driver);
    void Init() override {}
    void DeInit() override;
    virtual void ConstraintsSetup(bool isIn);
    virtual void SteerStabilization(float steer);
    /// Brake torque 100 on every wheel.
    virtual void StopVehicle();
    virtual void OpenVehicleDoor(VehicleDoor door, bool isGettingIn);
    /// Whether the exit beside the driver's door is blocked.
    virtual bool IsDoorBlockedOffset(engine::LayerMask blockedLayerMask, engine::Object* driver, engine::Vec3& offset,
                                     bool horizontalCheckOnly);
    /// Back to the traffic driver or to the pool; an object of no pool is destroyed.
    void DestroyVehicle();

protected:
    void OnStep() override;
    std::vector<engine::WheelCollider*> AllWheels() const;

    engine::Ref<VehicleStatus> vehStatus;
    engine::Ref<engine::Rigidbody> mainRigidbody;
};

/// A car.
class DrivableCar : public DrivableVehicle {};

/// A car with a gun set.
class DrivableCarWithGuns : public DrivableCar {};

}  // namespace game
