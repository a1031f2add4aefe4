#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/foundation/pool/IInitable.h"
#include "game/vehicles/VehicleList.h"

namespace engine {
class Animator;
struct AudioClip;
class Renderer;
class WheelCollider;
}  // namespace engine

namespace game {

class DrivableVehicle;

/// A model's own data and interior: driver skeletons, body sizes and the constants traffic drives it with. It is a
/// pooled template hung under the driving controller, or under the vehicle while a door opens.
class VehicleSpecific : public engine::Component {
public:
    VehicleList Name = VehicleList::None;
    engine::Ref<engine::Object> Skeleton;
    engine::Ref<engine::Object> SkeletonDead;
    engine::Vec3 DriverStatusPosition = engine::kZero;
    engine::Vec3 DriverStatusRotation = engine::kZero;  ///< degrees
    engine::Ref<engine::Object> PlayerOnlySkeleton;
    engine::Ref<engine::Object> PlayerOnlyDeadSkeleton;
    engine::Vec3 PlayerDriverStatusPosition = engine::kZero;
    engine::Vec3 PlayerDriverStatusRotation = engine::kZero;  ///< degrees
    bool ShowDriverStatusesPoint = false;
    float MaxLength = 3;
    float MaxHeight = 2;
    float MaxWidth = 2.5f;
    bool HasRadio = true;
    float forceGetOutAnimationLength = 3;
    int PullForce = 300000;
    int EngineTorque = 10000;
    int RotateForce = 10000;
    float BrakeTorque = 50;
    int SteerMaxAngle = 60;
    engine::Vec3 ArrowPosOffset = engine::kZero;
    /// A two-wheeler's bars and fork: the node of the vehicle's model that turns with the front wheel, and how far
    /// it turns at the wheel's full steering angle, degrees.
    std::string Helm;
    float HelmAngle = 40;
    /// Where the rider's right hand closes on the bars, in the `Helm` node's own axes; the left grip mirrors it.
    /// Zero leaves his hands where his riding clip puts them.
    engine::Vec3 HelmGrip = engine::kZero;

    static void Describe(engine::Fields<VehicleSpecific>& fields);

    /// Hung under `vehicle` (or its controller) for its use there.
    virtual void AttachTo(DrivableVehicle& vehicle) { (void)vehicle; }
};

/// A car's interior: the door animator, brake lights and engine sounds. The animator is the car's to use while the
/// interior hangs under it: its clips swing the car's own `DoorFL` and `DoorFR`.
class CarSpecific : public VehicleSpecific, public IInitable {
public:
    static constexpr const char* kLeftOpen = "LeftOpen";
    static constexpr const char* kRightOpen = "RightOpen";
    static constexpr const char* kEnterInCar = "EnterInCar";

    engine::Ref<engine::Animator> CarAnimator;
    float GetOutAnimationTime = 3;  ///< seconds of the door clip
    float PitchOffset = 0;
    std::vector<engine::Ref<engine::Object>> Taillights;
    std::shared_ptr<engine::AudioClip> GearShiftSound;
    std::vector<std::shared_ptr<engine::AudioClip>> EngineSounds;
    std::shared_ptr<engine::AudioClip> BrakeSound;
    std::vector<engine::Ref<engine::Renderer>> m_Renderers;

    static void Describe(engine::Fields<CarSpecific>& fields);

    /// Tints the interior like the player's last vehicle.
    void Init() override;
    /// Lends the door animator to the car's doors.
    void AttachTo(DrivableVehicle& vehicle) override;
    /// Closes the car's doors again and takes the animator back.
    void DeInit() override;
};

/// A helicopter's cabin and its door clip. Like a car's interior, its animator swings the doors of the helicopter
/// it hangs under.
class HelicopterSpecific : public VehicleSpecific, public IInitable {
public:
    static constexpr const char* kOpen = "Open";
    static constexpr const char* kEnterIn = "EnterIn";

    engine::Ref<engine::Animator> CabinAnimator;
    float GetOutAnimationTime = 2;

    static void Describe(engine::Fields<HelicopterSpecific>& fields);

    void Init() override {}
    /// Lends the cabin animator to the helicopter's doors.
    void AttachTo(DrivableVehicle& vehicle) override;
    /// Shuts the doors again and takes the animator back.
    void DeInit() override;
};

/// A model's engine clips, by gear, and its gear change.
class VehicleSound : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> GearShiftSound;
    std::vector<std::shared_ptr<engine::AudioClip>> EngineSounds;

    static void Describe(engine::Fields<VehicleSound>& fields);
};

/// The wheels that steer.
class SteeringWheels : public engine::Component {
public:
    std::vector<engine::Ref<engine::WheelCollider>> Wheels;

    static void Describe(engine::Fields<SteeringWheels>& fields);
};

}  // namespace game
