#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/camera/CameraMode.h"
#include "game/vehicles/VehicleType.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace game {

class DrivableVehicle;
class Player;
class VehicleSpecific;

/// The interface a driver works a vehicle through. The player's driving controllers read the controls; traffic's
/// drivers implement the same inputs with their own logic.
struct VehicleInputs {
    float Throttle = 0;  ///< -1 full reverse or brake, 1 full ahead
    float Steer = 0;     ///< -1 left, 1 right
    float Climb = 0;     ///< helicopters: -1 down, 1 up
    float Lean = 0;      ///< two-wheelers: -1 back, 1 forward
    bool Jump = false;
    bool Fire = false;
    bool Fire2 = false;
    bool TurnLeft = false;  ///< mechs: a quarter turn
    bool TurnRight = false;
};

/// Turns a driver's input into forces on one vehicle. A pooled instance of the kind's template hangs under the vehicle
/// while the player drives it. `DeInit(callback)` ends the drive; the callback runs exactly once, when the controller
/// has finished (at once, or after a door clip), and only then may the controller go back to the pool.
class VehicleController : public engine::Component {
public:
    static constexpr float MagicConstant = 0.083f;
    using DeInitCallback = std::function<void()>;

    game::Type CameraModeType = game::Type::ThirdPersonVehicle;
    std::string ConfigName = "Default";
    game::VehicleType VehicleType = game::VehicleType::Car;
    engine::Ref<engine::AudioSource> EngineAudioSource;
    engine::Ref<engine::AudioSource> BrakeAudioSource;

    static void Describe(engine::Fields<VehicleController>& fields);

    bool IsInitialized() const { return initialized; }
    bool EngineEnabled() const { return engineEnabled; }
    DrivableVehicle* Vehicle() const { return drivableVehicle.Get(); }
    engine::Rigidbody* MainRigidbody() const { return mainRigidbody.Get(); }
    game::VehicleSpecific* Specific() const { return vehicleSpecific.Get(); }

    /// Where the input comes from: the controls unless a driver sets its own.
    virtual VehicleInputs ReadInputs() const;
    /// When set, read in place of the controls (a test or an autopilot).
    std::function<VehicleInputs()> InputSource;

    virtual game::VehicleType GetVehicleType() const { return VehicleType; }
    virtual void Init(DrivableVehicle& vehicle);
    virtual void Animate(DrivableVehicle& /*vehicle*/) {}
    void DeInit() {
        DeInit([] {});
    }
    virtual void DeInit(DeInitCallback callbackAfterDeInit);
    virtual void StopVehicle(bool /*inMoment*/) {}
    virtual void Particles(const engine::Contact& /*contact*/) {}
    virtual void EnableEngine();
    virtual void DisableEngine();
    virtual bool EnabledToExit() { return true; }
    virtual void DropFrom() {}
    /// Whether the rider has been thrown off (`DropFrom`) in this ride.
    virtual bool Thrown() const { return false; }
    virtual void Drowning();
    virtual void SetCameraFollowTarget(DrivableVehicle& vehicle);

protected:
    void OnStep() override;

    engine::Ref<game::Player> player;
    engine::Ref<engine::Rigidbody> mainRigidbody;
    engine::Ref<DrivableVehicle> drivableVehicle;
    engine::Ref<game::VehicleSpecific> vehicleSpecific;
    engine::Vec3 primordialCenterOfMass = engine::kZero;
    bool initialized = false;
    bool engineEnabled = true;
};

}  // namespace game
