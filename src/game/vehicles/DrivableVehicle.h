#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "game/foundation/pool/IInitable.h"
#include "game/foundation/timers/SlowUpdateProc.h"
#include "game/player/abilities/IDraggable.h"
#include "game/vehicles/VehicleList.h"
#include "game/vehicles/VehicleType.h"

namespace engine {
class NavObstacle;
class BoxCollider;
class Collider;
class Renderer;
class Rigidbody;
class WheelCollider;
struct Contact;
struct RaycastHit;
}  // namespace engine

namespace game {

class DriverStatus;
class DrivableVehicle;
class DummyDriver;
class HitEntity;
class Player;
class VehicleController;
class VehicleSpecific;
class VehicleStatus;
class VehicleSound;
class WaterSensor;

/// The points a vehicle's designer places: where its weight sits, where drivers sit and where they get in and out.
struct VehiclePointsContainer {
    engine::Ref<engine::Object> CenterOfMass;
    engine::Ref<engine::Object> DriverPosition;
    engine::Ref<engine::Object> TrafficDriverPosition;
    /// 0 the driver's (left) door, 1 the right side, 3 the point of a forced entry; at least five.
    std::vector<engine::Ref<engine::Object>> EnterFromPositions;
    engine::Ref<engine::Object> JumpOutPosition;

    static void Describe(engine::Fields<VehiclePointsContainer>& fields);
    /// The door point at `index`, or null when there is none.
    engine::Object* EnterPoint(size_t index) const;
};

/// Marks the child whose box stands for the whole vehicle, so that sensors find the vehicle from a collider.
class VehicleSource : public engine::Component {
public:
    static void Describe(engine::Fields<VehicleSource>& fields);

    engine::BoxCollider* SourceCollider();
    DrivableVehicle* RootVehicle();
    void SetRootVehicle(DrivableVehicle* vehicle) { rootVehicle = vehicle; }

private:
    engine::Ref<engine::BoxCollider> sourceCollider;
    engine::Ref<DrivableVehicle> rootVehicle;
};

/// Sends the contacts of a separate collider body of a vehicle to the vehicle, for the same sounds and damage.
class OnCollisionEnterRerouting : public engine::Component {
public:
    engine::Ref<DrivableVehicle> Reciever;

    static void Describe(engine::Fields<OnCollisionEnterRerouting>& fields);

private:
    void OnContactEnter(const engine::Contact& contact) override;
};

/// The collision arithmetic of a vehicle, apart from the world so that a test can call it.
namespace vehicle {

/// km/h along the body's forward: the velocity projected on it, times 3.6, signed.
float ForwardSpeedKmh(const engine::Vec3& velocity, const engine::Vec3& forward);
/// Health an impact costs: the projected speed (m/s) times `damagePerSpeed`, or nothing below `speedForImpact`.
float ImpactDamage(float impact, float speedForImpact, float damagePerSpeed);
/// Box inertia of a body of `mass` with bounds `size` (x, y, z), each component at least 0.001.
engine::Vec3 BoxInertia(float mass, const engine::Vec3& size);

}  // namespace vehicle

/// The root of everything the player can drive. While nobody drives it is a plain body, perhaps with a traffic driver;
/// `Drive` hangs the kind's pooled driving controller under it and `GetOut` gives that back once it has finished.
/// Vehicles are pooled: `Init` and `DeInit` reset them on take and return.
class DrivableVehicle : public engine::Component, public IInitable, public IDraggable {
public:
    static constexpr float MaxSpeedToEnter = 20;  ///< m/s
    static constexpr float MagicConstant = 0.083f;
    static constexpr float BrakeTorqueOnStart = 100;
    static constexpr float kStrongHitSpeed = 30;
    static constexpr float kLightHitSpeed = 7;
    static constexpr float kSmallDynamicHitSpeed = 2;
    static constexpr float AverageHumanHeight = 2;
    static constexpr float AverageHumanRadius = 0.2f;
    static constexpr float kWaterCheckPeriod = 0.5f;
    /// In water: the share of its weight the water holds up once it is under, the height of hull that takes to go
    /// under, the share of its weight that pulls its nose down from that far ahead, and the drag, per second.
    static constexpr float kWaterLift = 0.85f;
    static constexpr float kWaterHullHeight = 1.2f;
    static constexpr float kWaterNoseHeavy = 0.04f;
    static constexpr float kWaterNoseReach = 1.5f;
    static constexpr float kWaterDrag = 3;
    static constexpr float kVerySlowPeriod = 10;

    bool DebugLog = false;
    engine::Ref<engine::Object> VehicleSubstrateColider;
    engine::Ref<engine::Object> Wheels;
    engine::TemplateRef VehicleControllerPrefab;
    engine::TemplateRef VehicleSpecificPrefab;
    engine::Ref<VehicleSound> SoundsPrefab;
    engine::Ref<engine::Object> SimpleModel;
    bool CanUse = true;
    std::vector<engine::Ref<engine::Renderer>> m_Renderers;
    std::vector<engine::Color> m_Colors;
    bool Tuning = false;
    float Acceleration = 1;  ///< multiplies the pull
    float MaxSpeed = 100;    ///< km/h forward
    float DamagePerSpeed = 10;
    float SpeedForImpact = 7;  ///< m/s of projected impact below which nothing is hurt
    bool DamagingFromCollision = true;
    VehiclePointsContainer VehiclePoints;
    engine::Ref<game::WaterSensor> WaterSensor;
    float MaxAcceptableWaterHigh = 0.8f;
    float ToSitPositionLerpTic = 0.15f;
    float ExitRightMinDistance = 1.5f;
    float ExitLeftMinDistance = 1.5f;
    float ExitUpMinDistance = 3;

    // Runtime.
    bool OnGround = false;
    bool DeepInWater = false;
    bool AnimateGetInOut = true;
    /// The door the driver gets in or out by, for the door's clip.
    VehicleDoor EnterDoor = VehicleDoor::LeftDoor;
    float waterDepth = -1000;
    int m_ColorIndex = 0;
    engine::Ref<DriverStatus> CurrentDriver;
    engine::Ref<game::DummyDriver> DummyDriver;

    static void Describe(engine::Fields<DrivableVehicle>& fields);

    engine::Rigidbody* MainRigidbody();
    VehicleStatus* GetVehicleStatus();
    VehicleSource* GetVehicleSource() const { return vehicleSource.Get(); }
    VehicleSpecific* SpecificTemplate() const;
    /// The palette entry chosen on take, white when the palette is too short.
    engine::Color GetVehicleColor() const;
    /// km/h along the body's forward, signed.
    float Speed();
    bool DriverIsVulnerable();
    /// The attached driving controller, null while nobody drives.
    VehicleController* Controller() const { return controller.Get(); }
    bool IsTransformer() const { return isTransformer; }

    // The kind's operations, in their fixed order.
    virtual VehicleType GetVehicleType() const { return VehicleType::Car; }
    virtual bool HasExitAnimation() const { return true; }
    virtual bool HasEnterAnimation() const { return true; }
    /// The vehicle's own animator drives the rider.
    virtual bool IsControlsPlayerAnimations() const { return false; }
    virtual bool HasGPS() const { return true; }
    /// Called every step by whoever drives.
    virtual void ApplyStabilization(float force);
    virtual void OnDriverStatusDamageEvent(float damage, HitEntity* owner);
    virtual void CheckLocationOnGround();
    virtual void SetDummyDriver(game::DummyDriver* driver);
    void Init() override;
    void DeInit() override;
    virtual bool IsAbleToEnter();
    /// The rope yanks the vehicle by its main body at the point it holds.
    void Drag(const engine::RaycastHit& hit, engine::Rigidbody& source) override;
    /// Whether `point` is nearer the vehicle's left than its right.
    virtual bool PointOnTheLeft(const engine::Vec3& point);
    virtual void ConstraintsSetup(bool isIn);
    /// Hands the vehicle to the player: the controller comes from the pool, the quest hub hears of it.
    virtual void Drive(game::Player& driver);
    virtual void SteerStabilization(float steer);
    /// Lets the controller finish; once it has, it goes back to the pool and the quest hub hears of it.
    virtual void GetOut();
    virtual bool AddObstacle();
    virtual void RemoveObstacle();
    /// The walkways' carving round the vehicle while the hero walks to it, or null.
    engine::NavObstacle* Obstacle() const { return obstacle.Get(); }
    /// Brake torque 100 on every wheel.
    virtual void StopVehicle();
    virtual void OnCollisionSpecific(const engine::Contact& contact);
    virtual void OpenVehicleDoor(VehicleDoor door, bool isGettingIn);
    virtual engine::Vec3 GetExitPosition(bool toLeft);
    /// Whether the exit beside the driver's door is blocked, and where to put the driver instead.
    virtual bool IsDoorBlockedOffset(engine::LayerMask blockedLayerMask, engine::Object* driver, engine::Vec3& offset,
                                     bool horizontalCheckOnly);

    void ChangeSubstrate(bool isSubstrate);
    void ApplyCenterOfMass(engine::Object* point);
    void CalculateInertiaTensor();
    /// Forgets the driver and gives the status back to nobody's faction.
    /// Every vehicle of the application that has been in play and is not destroyed, pooled copies too, in the order
    /// they came: what looks for vehicles near a point walks these rather than the whole world.
    static const std::vector<DrivableVehicle*>& Made();
    /// Metres from the point to the nearest of its solid shapes (to its position while it has none): a car is
    /// near where its side is near, not its middle.
    float DistanceToBody(const engine::Vec3& point) const;
    /// The point of its solid shapes nearest to `point` (its position while it has none).
    engine::Vec3 ClosestBodyPoint(const engine::Vec3& point) const;

    void ResetDriver();
    /// Back to the traffic driver or to the pool; an object of no pool is destroyed.
    void DestroyVehicle();
    /// The contact handler, also reached through `OnCollisionEnterRerouting`.
    virtual void HandleContact(const engine::Contact& contact);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnStep() override;
    void OnContactEnter(const engine::Contact& contact) override { HandleContact(contact); }

    void Effects(const engine::Contact& contact);
    void DrowningDummyDriver();
    /// Lifts, tips and slows it while it lies in the water.
    void Wade(float dt);
    void VerySlowUpdate();
    /// The controller given back by `GetOut` (or pooled with the vehicle) finishes its release, once.
    void FinishRelease();
    /// Every wheel collider under the vehicle. They come with its template and stay with it, so they are found
    /// once: the cars ask for them in each physics step.
    const std::vector<engine::WheelCollider*>& AllWheels() const;

    mutable std::vector<engine::WheelCollider*> wheelColliders;
    mutable bool wheelsFound = false;
    engine::Ref<VehicleController> controller;
    engine::Ref<VehicleController> oldController;
    engine::Ref<VehicleStatus> vehStatus;
    bool statusWoken = false;  ///< its status was set up whole, by `Init` or by its first driver
    engine::Ref<engine::Rigidbody> mainRigidbody;
    engine::Ref<VehicleSource> vehicleSource;
    engine::Ref<engine::BoxCollider> boxSource;
    engine::Ref<engine::NavObstacle> obstacle;
    bool isTransformer = false;
    float hitTimer = 1;
    float waterCheckTimer = 0;
    /// One crash is one blow. A car striking a post or a wall with its corner swings round on it and strikes it
    /// again with its side a moment later; the physics hears two touches, the driver felt one crash. A further blow
    /// from the same thing within `kOneCrashTime` costs only what it has over the hardest blow of that crash.
    struct Crash {
        engine::Ref<engine::Object> with;
        double at = -1e9;
        float hardest = 0;
    };
    static constexpr double kOneCrashTime = 0.5;
    /// The damage `contact` adds to the crash it belongs to, noting it.
    float CrashDamage(const engine::Contact& contact, float damage);
    Crash lastCrash;
    SlowUpdateProc verySlowUpdateProc{[this] { VerySlowUpdate(); }, kVerySlowPeriod};
};

}  // namespace game
