#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/foundation/pool/IInitable.h"
#include "game/foundation/timers/SlowUpdateProc.h"
#include "game/traffic/RoadMap.h"

namespace engine {
class AudioSource;
class BoxCollider;
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace game {

class DrivableVehicle;

/// What the lane-following driver decides in one frame.
struct DriveCommand {
    float throttle = 0;  ///< -1, 0 or 1
    bool braking = false;
    float steer = 0;  ///< -1 to 1, positive to the right
};

/// The speed a driver aims for, m/s: none while blocked; the cruise speed, kept within the next point's limit when
/// the car is within `kSpeedLimitDistance` of it.
/// Of two traffic cars that each stand in the other's look-ahead box, as opposite left turns meet in a crossing,
/// whether the first goes on while the second waits: the one that came into the city first, or, spawned at the same
/// moment, the one further west. Without it both would wait for ever.
bool GoesFirst(double initTime, const engine::Vec3& position, double otherInitTime, const engine::Vec3& otherPosition);

/// A car's way across a crossing: from the end of its lane, on along that lane's line to where the line of its next
/// lane meets it (a turn goes round that corner), to a little past the start of the next lane. Straight on, the
/// corner is the lane's end.
using CrossingWay = std::array<engine::Vec3, 3>;
CrossingWay WayAcross(const engine::Vec3& laneStart, const engine::Vec3& laneEnd, const engine::Vec3& nextStart,
                      const engine::Vec3& nextEnd, float pastNextStart);
/// Whether two ways across a crossing come within `clearance` metres of one another in the plane, so that cars
/// taking them at once would meet.
bool WaysMeet(const CrossingWay& way, const CrossingWay& otherWay, float clearance);

/// Where the line from `from` to `to` meets a walkers' crossing of `walks` (a link of the sidewalk map, from kerb to
/// kerb): the share of the way from `from`, of the meeting nearest `from` or, with `last`, nearest `to`; none when
/// it meets none.
std::optional<float> WalkersCrossingOn(const RoadMap& walks, const engine::Vec3& from, const engine::Vec3& to,
                                       bool last);

/// Whether a car at `at` on its way across a crossing has gone round the way's corner: it is nearer the way on from
/// the corner than the way in to it. Straight on, it has once it is past the lane's end.
bool RoundItsCorner(const CrossingWay& way, const engine::Vec3& at);

/// The lane a car takes to go round what stands in its own: the next one out, or from the kerb lane the one
/// inside it; 0 on a road of one lane each way.
int PassingLane(int line, int lineCount);

float CurrentCruiseVelocity(bool roadBlocked, float cruiseVelKmh, float distanceToPoint, float pointSpeedLimitKmh);
/// The heading towards the lane's end, bent back towards the lane line when the car has drifted off it.
/// `alignment` is the heading's agreement with the car's forward axis, halved while returning.
engine::Vec3 LaneHeading(const engine::Vec3& carPosition, const engine::Vec3& carForward, const engine::Vec3& startLine,
                         const engine::Vec3& target, float roadLineSize, float& alignment);
/// The heading through a crossing into the lane from `startLine` to `target`: at the point of the lane's line `lead`
/// metres on from the car, or from the lane's start while the car is short of it, so that it comes round onto the
/// line rather than being pulled at it across the crossing and swinging out past it to the kerb.
engine::Vec3 TurnHeading(const engine::Vec3& carPosition, const engine::Vec3& carForward, const engine::Vec3& startLine,
                         const engine::Vec3& target, float lead, float& alignment);
/// Throttle and braking for a desired and a current forward speed, m/s.
DriveCommand Throttle(float desiredSpeed, float speed);
/// Whether a car ahead drives the same way as a new one behind it, which then takes its speed. A car that has
/// driven a little never points exactly along its lane again, and launching the new one at full cruise into it
/// would be a crash.
bool SameWay(const engine::Vec3& forward, const engine::Vec3& otherForward);
/// A cruise speed of 20 % to 39 % of the car's top speed (by `percent`, 20 to 39), at most 100 km/h.
float CruiseVelocity(float maxSpeedKmh, int percent);

/// The invisible driver of a civilian car: follows the lanes of the car map with forces on the car's body and
/// wheels, keeps its cruise speed and the map's limits, stops behind whatever its look-ahead trigger meets (cars,
/// people, the red lights' pseudo-obstacles), honks while blocked, and takes its car away once the car has left
/// the active sectors and the camera's view.
class TrafficDriver : public engine::Component, public IInitable {
public:
    static constexpr float StabilizationForce = 1000000;
    static constexpr float ReturnToLineSpeed = 3;
    static constexpr float LineFollowAccuracy = 0.1f;
    static constexpr float SpeedAccuracy = 0.1f;
    static constexpr float MinSpeedValue = 0.2f;
    static constexpr float StayTimeout = 0.3f;
    static constexpr float CollideTriggerSpeedCoef = 1.2f;
    static constexpr float MinTriggerSize = 2;
    static constexpr float KlaxonTimeoutMin = 3;
    static constexpr float KlaxonTimeoutMax = 15;
    static constexpr float SpeedLimitDistance = 30;
    static constexpr float SpeedLimit = 100;
    static constexpr float OnBrakeForceMultiplier = 3;
    static constexpr float OnBrakeForceRate = 3;
    static constexpr float AccelerationImitationRate = 0.4f;
    static constexpr float MinPitch = 0.35f;
    static constexpr float MaxPitch = 1.1f;
    static constexpr const char* PseudoObstaclesLayerName = "TrafficPseudoObstacles";
    static constexpr float CalculateStartSpeedTime = 1;
    static constexpr float kKmhToMs = 0.2777778f;
    static constexpr float kNextPointDistance = 3;  ///< metres from a lane's end where the next segment starts
    static constexpr float kStayInitGrace = 2;      ///< seconds its spawn point keeps a new car alive
    static constexpr float kSlowUpdatePeriod = 0.5f;
    static constexpr float kTriggerLead = 0.51f;  ///< puts the look-ahead box just ahead of the seat
    static constexpr int kLeastCruisePercent = 20;
    static constexpr int kMostCruisePercent = 39;
    static constexpr float kSteerFadeSpeed = 1.2f;  ///< steering fades out at this share of the top speed
    /// Within about 6 degrees a car ahead goes the same way: cars on one lane never point exactly alike, and the
    /// one behind would start at its own speed rather than the leader's and run into it.
    static constexpr float kSameWayCosine = 0.995f;
    static constexpr float kStuckSpeed = 0.8f;      ///< m/s under which a car driving on is taken to stand
    static constexpr float kStuckSeconds = 3;       ///< it stands so long before it backs off
    static constexpr float kBackOffSeconds = 1.5f;  ///< it backs off so long
    static constexpr float kBackOffSpeed = 1.5f;    ///< m/s, at most, backing off
    static constexpr float kPassAfterSeconds = 2;   ///< it waits so long behind a car that nobody drives
    static constexpr float kStandingSpeed = 0.5f;   ///< m/s under which a car ahead stands
    static constexpr float kPassingHalfWidth = 1;   ///< metres off the lane's line a car going round takes up
    static constexpr float kAbreastLength = 3;      ///< metres before and past a standing car its lane is looked along
    static constexpr float kBodyHeight = 0.8f;      ///< metres above a car's origin its body is sure to be
    /// Metres between the ways of two cars in a crossing below which they would touch: a car's width and a little.
    static constexpr float kCrossingClearance = 2.5f;
    /// Metres past the start of its next lane a car's rear clears the crossing it came through.
    static constexpr float kCrossingClearedPast = 2.5f;
    /// Metres short of its lane's end a car's middle stands where a red light holds it, its nose before the walkers'
    /// crossing.
    static constexpr float kCrossingHoldBack = 7;
    /// Metres short of its lane's end a car's nose stops when it waits, where no walkers' crossing is marked.
    static constexpr float kCrossingNoseLine = 4.5f;
    static constexpr float kDefaultHalfLength = 2.2f;  ///< metres from a car's middle to its nose, not known better
    /// Metres from a walkers' crossing's middle line to its edges.
    static constexpr float kWalkersCrossingHalfWidth = 1.5f;
    /// Metres before the end of a lane, and past the start of the next, within which it looks for the walkers'.
    static constexpr float kWalkersCrossingReach = 12;
    /// Metres short of that line it aims to stop, and past it that it is taken to stand over it.
    static constexpr float kCrossingLineSlack = 0.5f;
    /// m/s² a car brakes at, at most, to stop before the walkers' crossing: one nearer it than that takes it to stop
    /// goes on.
    static constexpr float kHardBrake = 5;
    /// m/s² it slows at as it rolls up to where it waits.
    static constexpr float kHoldBrake = 2.5f;
    /// m/s under which a car ahead, past the line, leaves no room beyond the crossing for this one.
    static constexpr float kCrawlSpeed = 2;
    /// Metres along the next lane's line ahead of it that a car in a crossing steers for.
    static constexpr float kTurnLead = 6;
    /// Metres between cars standing one behind the other.
    static constexpr float kQueueGap = 1;

    engine::Ref<engine::Rigidbody> RootBody;
    engine::Ref<engine::Object> InitialPoint;
    engine::Ref<engine::AudioSource> EngineAudioSource;
    bool IsControlled = true;
    int pullForce = 300000;
    int engineTorque = 10000;
    int rotateForce = 10000;
    float brakeTorque = 50;
    int steerMaxAngle = 60;

    static void Describe(engine::Fields<TrafficDriver>& fields);

    void Init(std::shared_ptr<RoadMap> map, engine::Rigidbody& rb, engine::Object& initialPoint, int fromPoint,
              int toPoint, int line);
    void Init() override {}
    void DeInit() override;
    void DisableControll();
    /// While held it brakes and stands where it is, whatever the lights and the road ahead say: the hero walks to
    /// its door to take it, and a car that drove off as the light turned green would leave him on the road.
    void HoldForHero(bool hold) { heldForHero = hold; }
    bool HeldForHero() const { return heldForHero; }
    /// Hands the car to the traffic, which gives it back to the pool.
    void DestroyVehicle();

    bool RoadBlocked() const { return roadBlocked; }
    float CruiseVel() const { return cruiseVel; }
    int Line() const { return line; }
    const engine::Vec3& Target() const { return target; }
    const engine::Vec3& StartLine() const { return startLine; }
    DrivableVehicle* Vehicle() const { return drivableVehicle.Get(); }
    /// The car that stops this one now, if a car does.
    DrivableVehicle* BlockingVehicle() const { return blockingVehicle.Get(); }

private:
    void OnCreate() override;
    void OnFrame() override;
    void OnTriggerStay(engine::Collider& other) override;

    float CalcCurrentCruiseVel() const;
    /// Whether `car` is a traffic car that this one stops, and which must let this one go first. Two cars that meet
    /// nose to nose in a crossing would otherwise each wait for the other for good, a knot a player soon drives into.
    bool WaitsForMe(DrivableVehicle& car) const;
    /// Whether `car` stands where it is with no traffic or chasing driver to take it on: parked, left by its
    /// driver, or its driver dead at the wheel. Such a car is gone round, not waited for.
    static bool StandsUndriven(DrivableVehicle& car);
    /// Behind a car that stands undriven, after a while, it takes the next lane and goes round it. The hero leaves
    /// cars standing wherever he gets out, and shoots drivers at the wheel; without this one such car stops the
    /// street behind it for as long as it stands.
    void PassStandingCar(float dt);
    /// Whether `car` stands in `lane`, so that a car going round it there would run into it.
    static bool Reaches(const DrivableVehicle& car, const LaneEnds& lane);
    /// Whether it is in the crossing it last entered: past the end of the lane before, and its rear not yet past the
    /// start of the lane it turned into.
    bool InCrossing() const;
    /// A car whose way this one's, from the lane's end to the start of its next lane, would cross: one already in
    /// the crossing at the end of its lane, or one going in first from the other lane beside or ahead; null when
    /// there is none. Such a car goes first, and this one waits for it there: two that went in at once, abreast or
    /// from two sides, would turn into one another.
    DrivableVehicle* CrossingTakenBy() const;
    /// A car that stands or crawls where this one, going on, would have to stop on the walkers' crossing or in the
    /// crossing behind it: ahead in its lane past its line, or just beyond the crossing in the lane it goes on in.
    DrivableVehicle* NoRoomPast() const;
    /// Where the walkers' crossing before its lane's end lies, for where its nose stops short of it.
    void FindWalkersCrossing();
    /// Metres from its nose, along its lane, to where it stops short of the crossing at its lane's end.
    float ToNoseLine() const;
    /// The segment after the current one and the lane on it: chosen as the car comes up to a crossing, so that its
    /// way across is known before it goes in, else at the lane's end.
    void ChooseNextRoute();
    void SlowUpdate();
    engine::Routine CalculateSpeedForwardVehicles(float seconds);
    bool OnGround() const;

    int fromPoint = -1;
    int toPoint = -1;
    std::shared_ptr<RoadMap> m_Map;
    engine::Vec3 target{0};
    engine::Vec3 startLine{0};
    int line = 1;
    int nextFromPoint = -1;  ///< the segment after this one, and its lane
    int nextToPoint = -1;
    int nextLine = 1;
    bool nextChosen = false;
    int cameFrom = -1;  ///< the start of the segment before, and its lane: where it came into the crossing from
    int cameLine = 0;
    bool waitsToCross = false;
    bool goesOn = false;
    /// Metres short of its lane's end where its nose stops when it waits, before the walkers' crossing there.
    float noseLine = kCrossingNoseLine;
    /// Metres past the start of its next lane that it needs clear to leave the walkers' crossing there behind it.
    float roomPast = 0;
    float halfLength = kDefaultHalfLength;           ///< metres from the car's middle to its nose
    CrossingWay way{};                               ///< its way across the crossing it last went into
    engine::Ref<DrivableVehicle> crossingWaitedFor;  ///< the car in the crossing it waits for
    float cruiseVel = 20;                            ///< km/h
    engine::Ref<DrivableVehicle> drivableVehicle;
    std::vector<engine::Ref<engine::WheelCollider>> wheels;
    std::vector<engine::Ref<engine::WheelCollider>> steeringWheels;
    float speed = 0;
    float stayTimeout = 0;
    std::optional<SlowUpdateProc> slowUpdateProc;
    engine::Ref<engine::BoxCollider> trigger;
    float klaxonTimeout = KlaxonTimeoutMin;
    double initTime = 0;
    engine::Vec3 initPoint{0};
    bool roadBlocked = false;
    bool heldForHero = false;
    bool stuck = false;    ///< backing off from what it is pressed against
    float stuckTimer = 0;  ///< seconds it has stood while driving on, then of the backing off left
    float accelerationImitation = 1;
    float steer = 0;
    engine::Ref<DrivableVehicle> lastVehicle;
    engine::Ref<DrivableVehicle> blockingVehicle;
    engine::Ref<DrivableVehicle> passing;  ///< the standing car it goes round, which its box then ignores
    float waitedBehindStanding = 0;        ///< seconds it has stood behind `blockingVehicle` standing undriven
    engine::Ref<engine::Object> pseudoObsacleObject;
    bool calculateStartSpeed = false;
    float onBrakeForceMultiplier = OnBrakeForceMultiplier;
    /// From the seat to the car's nose, where the look-ahead box begins, so that it never lies inside its own car.
    float noseOffset = 0;
    engine::Random random;

    static inline int PseudoObstacleLayerNumber = -1;
};

}  // namespace game
