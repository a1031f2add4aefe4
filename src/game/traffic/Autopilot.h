#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "game/foundation/pool/IInitable.h"
#include "game/foundation/timers/SlowUpdateProc.h"

namespace engine {
class AudioSource;
struct AudioClip;
class BoxCollider;
class NavAgent;
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace game {

class DrivableVehicle;
class HitEntity;
class BaseStatusNPC;

enum class Tactic { None = -1, Chase = 0, WaypointTour = 1 };
enum class Sensor { Front = 0, Right = 1, Left = 2, RightBlocking = 3, LeftBlocking = 4 };
inline constexpr int kSensorCount = 5;

/// What the five sensor boxes touched this step.
struct SensorFlags {
    bool frontS = false, rightS = false, leftS = false, rightBlockS = false, leftBlockS = false;
};

/// Throttle and steering after the sensors: a front contact slows to 95 % of the current speed, a blocking side
/// forbids steering towards it, a side contact nudges away. Speeds in km/h.
void ProceedSensors(const SensorFlags& sensors, float currentSpeedKmh, float& throttle, float& steer, float desired);
/// One step of backing out of a jam: about 2 s in reverse with full steering, then about 1 s forwards steering the
/// other way. Returns whether the manoeuvre is still under way after this step.
bool ProceedStack(float stepTime, float& stackTimer, float& stackSteerSign, float& throttle, float& steer);
/// Whether a body in a sensor counts: it closes in faster than its distance minus 5 m, or is within 5 m and not
/// pulling away. `closingSpeed` is its velocity minus ours along our forward axis.
bool SensorContactCounts(float closingSpeed, float distance);
/// The speed from which a car braking at `Autopilot::kApproachDeceleration` stops within `distance` metres, km/h. A
/// chaser slows so near a hero who stands: at full cruise it ran him down or shot past him, never letting its
/// officers out.
float ApproachSpeedKmh(float distance);
/// The fastest a chaser may go now, km/h, to take each turn of the way ahead at a speed it holds through the turn,
/// braking at `Autopilot::kApproachDeceleration` before it: a chaser that did not slow for them left the road at
/// the first corner of a chase. `from` is where the car is and `forward` its heading; `corners` are where the way
/// turns, in order (a first one at the car itself is skipped). Each turn is begun `cut` metres before its corner and
/// may run `Autopilot::kCornerRunWide` wide of the way out of it: the later it begins, the slower it is taken. Only
/// turns within `Autopilot::kCornerLookAhead` metres count; a straight way sets no bound (infinity).
float CornerSpeedKmh(const engine::Vec3& from, const engine::Vec3& forward, const std::vector<engine::Vec3>& corners,
                     float cut);
/// Where a chaser following its way steers for, from `from`: the way's next corner (`corners` in order, a first one
/// at the car itself skipped), moved off the inside of the turn the way makes there so that it passes `clearance`
/// metres from both legs of the turn. The way hugs the kerb's corner, which a car steered at it with its middle ran
/// its inner side over, into the trees and posts by the corner. The way's end, and a straight run, are not moved; a
/// corner whose moved point the car is already within `clearance` of gives way to the next.
engine::Vec3 CornerClearAim(const engine::Vec3& from, const std::vector<engine::Vec3>& corners, float clearance);
/// The speed a chase starts at, km/h: the cruise speed, at most the limit, but towards a target slower than
/// `Autopilot::MaxTargetVelocityToDrop` no faster than a car can stop from within `roomToStop` metres, unless it
/// already goes faster (`currentKmh`), which it keeps. Launched at its whole cruise speed beside a hero who stands,
/// a car would run him down before its chase began.
float ChaseLaunchSpeedKmh(float cruiseKmh, float currentKmh, float targetSpeedKmh, float roomToStop);

/// The driver of police, robot and armed chase cars: steers after the player with a navigation agent, avoids what
/// its sensors touch, backs out when stuck, and once close to a slow player stops and lets its passengers out.
class Autopilot : public engine::Component, public IInitable {
public:
    static constexpr const char* WaterAreaName = "Water";
    static constexpr float SteerMaxAngle = 30;
    static constexpr float RotateForce = 10000;
    static constexpr float PullForce = 300000;
    static constexpr float EngineTorque = 10000;
    static constexpr float BrakeTorque = 10;
    static constexpr float OnBrakeForceMultiplier = 3;
    static constexpr float StabilizationForce = 1000000;
    static constexpr float SpeedLimit = 100;
    static constexpr float CheckChaseDistance = 2;
    static constexpr float NavigatorToUseDistance = 30;
    static constexpr float TargetForwardShift = 5;
    static constexpr float SensorSizeVelocityFactor = 0.6f;
    static constexpr float MaxSensorVelocity = 50;
    static constexpr float MinSensorSize = 0;
    static constexpr float StackVelocity = 3;
    static constexpr float StackTimeToAction = 3;
    static constexpr float MaxTargetVelocityToDrop = 10;  ///< km/h below which the target counts as slow
    static constexpr float DropSpeed = 10;                ///< m/s of forward speed below which the officers get out
    static constexpr float ExitBlockedCheckFreq = 2;
    static constexpr float CheckDistance = 10;
    static constexpr float kPathSampleDistance = 50;
    static constexpr uint32_t kOfficerAreas = ~0U;  ///< every area of the mesh
    static constexpr float kSensorPeriod = 0.5f;
    static constexpr float kApproachDeceleration = 4;  ///< m/s² a chaser plans to brake at near a still player
    static constexpr float kCornerGrip = 7;            ///< m/s² sideways a chaser holds through a turn
    /// Metres before a turn's corner at which a chaser heading straight for whom it chases begins it.
    static constexpr float kCornerCut = 10;
    /// Metres a chaser may run wide of its line out of a turn: past that, on a street with cars parked along it,
    /// it ran onto them.
    static constexpr float kCornerRunWide = 1;
    static constexpr float kCornerLookAhead = 80;  ///< metres of the way ahead whose turns it brakes for
    /// Metres beyond its half-width a chaser keeps off the inner corner of a turn: its back wheels cut inside its
    /// front ones, and the trees and posts stand a little in from the kerb.
    static constexpr float kCornerMargin = 1;
    /// Wheel brake, N m, at full opposite throttle: the push along the car alone did not stop a heavy car in time
    /// for its drop, and it slid past the hero.
    static constexpr float kBrakeTorquePerThrottle = 5000;
    static constexpr float kDefaultWidth = 2;  ///< of a car without specifics, metres
    static constexpr float kDefaultHeight = 1.5f;
    static constexpr float kDefaultLength = 4.2f;
    /// Metres over the road of the lines a near chaser looks along to whom it chases: over the kerbs, which it
    /// mounts.
    static constexpr float kStraightLineLift = 0.6f;
    static constexpr std::array<float, kSensorCount> SensorsExpanders{2, 1, 1, 1, 1};
    static constexpr std::array<float, kSensorCount> SensorsShift{0, 0, 0, 3, 3};

    engine::Ref<engine::Object> Triggers;  ///< holds the sensor boxes
    engine::Ref<engine::NavAgent> NavMeshAgent;
    engine::LayerSet DropPassengersBlockingLayer{0};
    /// What a near chaser does not drive straight through to whom it chases: the houses. It keeps to its way round
    /// them instead.
    engine::LayerSet StraightBlockingLayer{0};
    bool DriverExit = false;
    bool DriverWasKilled = false;
    bool IsCopCar = true;
    float MaxDistanceToDrop = 20;

    static void Describe(engine::Fields<Autopilot>& fields);

    void InitChase(engine::Rigidbody& vehicleBody);
    void InitWaypointTour(std::vector<engine::Ref<engine::Object>> waypoints, engine::Rigidbody& vehicleBody);
    void Init(Tactic tactic, engine::Rigidbody* vehicleBody);
    void Init() override {}
    void DeInit() override;
    /// Stops, lets the passengers out and tells the listeners.
    void StopWorking();
    /// Gives the chase up where the car is: it brakes to a stop with its siren off and nobody gets out.
    void CallOff();
    /// Takes the chase up again after `CallOff`, siren and all; false when its officer is no longer in to drive.
    bool TakeUpChaseAgain(engine::Rigidbody& vehicleBody);
    /// Counts a police slot as this car's (the spawning takes one for it).
    void HoldCopSlot();
    /// Frees the police slot the car holds, if it still holds one: whichever of its ends comes first frees it, and
    /// only that one.
    void FreeCopSlot();
    bool HoldsCopSlot() const { return copSlot && *copSlot; }
    virtual void DropPassangers();
    virtual void DropedCopKillEvent();
    virtual void ChangeDropedCopKillEvent();
    void SetDestination(const engine::Vec3& point, float timeOut);
    void OnSensorStay(engine::Collider& otherCollider, Sensor sensor);
    void DropSensorsStatus() { flags = {}; }
    void SetBrakeTorque(float brakeTorque);
    void KeepNavigatorPlace();

    DrivableVehicle* Vehicle() const { return drivableVehicle.Get(); }
    engine::Rigidbody* Root() const { return rootBody.Get(); }
    bool IsWorking() const { return isWorking; }
    /// The officer it let out, while he lives on outside.
    BaseStatusNPC* Officer() const { return instanceDriver.Get(); }
    float CruiseVel() const { return cruiseVel; }
    const SensorFlags& Flags() const { return flags; }

    engine::Event<> DropPassengersEvent;
    engine::Event<engine::Object&> GetTargetEvent;
    /// Raised when a chase starts and when the driver is put away: the hooks a car's automatic guns arm and disarm by.
    engine::Event<> m_OnInit;
    engine::Event<> m_DeInit;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnStep() override;

    void ChaseStep(float step);
    void WaypointStep();
    void ThrottleFixedUpdate(float throttle, float step);
    void SteeringFixedUpdate(float steer, float step);
    void InitSensors();
    void UpdateSensorLengths();
    float CurrentSpeedKmh() const;
    void StopAgent(bool stop);
    /// Lets the passengers out where the car stands, unless the driver's door is blocked, their way on foot ends
    /// early, or there is water or the car is a tank; looks at most every `ExitBlockedCheckFreq` seconds.
    bool LetOutIfFree();
    float HalfWidth() const;
    float HalfLength() const;
    /// Whether a car-wide way from the car to `to` lies clear of `StraightBlockingLayer`.
    bool StraightLineClear(const engine::Vec3& to) const;

    double lastTimeSetDestination = -1e9;
    std::vector<engine::Ref<engine::Object>> waypoints;
    int waypointIndex = 0;
    Tactic tactic = Tactic::None;
    engine::Ref<engine::Rigidbody> target;
    int waterMask = 0;
    float wheelsKoef = 0.2f;
    engine::Ref<DrivableVehicle> drivableVehicle;
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    std::vector<engine::Ref<engine::WheelCollider>> steeringWheels;
    engine::Ref<engine::Rigidbody> rootBody;
    engine::Ref<engine::AudioSource> engineAudioSource;
    engine::Ref<BaseStatusNPC> instanceDriver;
    float speed = 0;
    std::optional<SlowUpdateProc> slowUpdateProc;
    float cruiseVel = 20;  ///< km/h
    SensorFlags flags;
    float stackTimer = 0;
    bool isStacked = false;
    bool isWorking = false;
    float exitBlockTime = 0;
    float stackSteerSign = 0;
    std::array<engine::Ref<engine::BoxCollider>, kSensorCount> sensors;
    engine::Listener<> officerDeath;  ///< on the dropped officer's death
    /// True while the car's police slot is taken; shared with the officer it let out, whose going frees it then.
    std::shared_ptr<bool> copSlot;
    engine::Random random;
};

/// The driver of a robot car: at the player the car turns into a hostile robot, which keeps the car's slot.
class TransformerAutopilot : public Autopilot {
public:
    static void Describe(engine::Fields<TransformerAutopilot>& fields);

    void DropPassangers() override;
    void ChangeDropedCopKillEvent() override;

    engine::Object* Transformer() const { return transformer.Get(); }

private:
    engine::Ref<engine::Object> transformer;
};

/// A sensor box of an autopilot: reports what stays in it.
class CollisionTrigger : public engine::Component {
public:
    Sensor SensorType = Sensor::Front;

    static void Describe(engine::Fields<CollisionTrigger>& fields);

private:
    void OnCreate() override;
    void OnFrame() override;
    void OnTriggerStay(engine::Collider& other) override;

    engine::Ref<game::Autopilot> autopilot;
};

/// A police car's lights, minimap marks and siren, on while its driver is in.
class PoliceSiren : public engine::Component, public IInitable {
public:
    static constexpr int ChangeMarkerWaitingFrame = 15;
    static constexpr float kFindDriverDelay = 0.2f;

    engine::Ref<engine::Object> BlueLight;
    engine::Ref<engine::Object> RedLight;
    engine::Ref<engine::Object> BlueMark;
    engine::Ref<engine::Object> RedMark;
    float ChangeLightTime = 0.5f;
    engine::Ref<engine::AudioSource> SirenAudioSource;
    std::shared_ptr<engine::AudioClip> SirenSound;

    static void Describe(engine::Fields<PoliceSiren>& fields);

    void Init() override;
    void DeInit() override;
    bool Working() const { return working; }

private:
    void OnCreate() override;
    void OnStep() override;
    engine::Routine InitDummyDriver();
    engine::Routine MarkRoutine();
    void ToggleLights();

    bool working = false;
    bool activeRedLight = false;
    bool activeRedMark = false;
    std::optional<SlowUpdateProc> slowUpdateProc;
    engine::Ref<engine::Component> currentDummyDriver;
};

/// Would send a chase driver who strayed too far back to its car; its start does nothing, so it never works.
class BotCarSaver : public engine::Component {
public:
    float MaxDistanceToTarget = 100;

    static void Describe(engine::Fields<BotCarSaver>& fields);
    void SetTarget() {}
    bool IsWorking() const { return isWorking; }

private:
    bool isWorking = false;
};

}  // namespace game
