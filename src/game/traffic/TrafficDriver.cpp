#include "game/traffic/TrafficDriver.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleSpecific.h"

namespace game {
namespace {

float SignOf(float value) {
    return value < 0 ? -1.0f : 1.0f;
}

/// The distance in the plane from `point` to the segment from `a` to `b`.
float ToSegment(const engine::Vec3& point, const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec3 ab = engine::Flat(b - a);
    const float sqrLength = engine::SqrLength(ab);
    const float t = sqrLength > 0 ? std::clamp(engine::Dot(engine::Flat(point - a), ab) / sqrLength, 0.0f, 1.0f) : 0;
    return engine::Length(engine::Flat(point - a) - ab * t);
}

/// Twice the signed area of the triangle a, b, c in the plane: which side of a to b the point c lies on.
float Turn(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c) {
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

/// Metres from a car's origin forward to the front of its body's boxes, where it stops short of things.
float NoseOf(const engine::Object& car) {
    float nose = 0;
    for (const engine::BoxCollider* box : car.FindAllInChildren<engine::BoxCollider>(true)) {
        if (box->IsTrigger()) continue;
        for (const float side : {-0.5f, 0.5f}) {
            const engine::Vec3 end = box->Center() + engine::Vec3(0, 0, box->Size().z * side);
            nose = std::max(nose, car.InverseTransformPoint(box->Owner().TransformPoint(end)).z);
        }
    }
    return nose > 0 ? nose : TrafficDriver::kDefaultHalfLength;
}

}  // namespace

REGISTER_TYPE(TrafficDriver);

bool GoesFirst(double initTime, const engine::Vec3& position, double otherInitTime, const engine::Vec3& otherPosition) {
    if (initTime != otherInitTime) return initTime < otherInitTime;
    if (position.x != otherPosition.x) return position.x < otherPosition.x;
    return position.z < otherPosition.z;
}

float CurrentCruiseVelocity(bool roadBlocked, float cruiseVelKmh, float distanceToPoint, float pointSpeedLimitKmh) {
    if (roadBlocked) return 0;
    float velocity = cruiseVelKmh;
    if (distanceToPoint < TrafficDriver::SpeedLimitDistance) velocity = std::min(velocity, pointSpeedLimitKmh);
    return velocity * TrafficDriver::kKmhToMs;
}

engine::Vec3 LaneHeading(const engine::Vec3& carPosition, const engine::Vec3& carForward, const engine::Vec3& startLine,
                         const engine::Vec3& target, float roadLineSize, float& alignment) {
    const engine::Vec3 lane = target - startLine;
    const engine::Vec3 side = engine::Cross(engine::Normalized(lane), engine::kUp);
    engine::Vec3 heading = engine::Normalized(target - carPosition);
    alignment = engine::Dot(heading, carForward);
    // Measured in the plane: lane points lie above the road, where the car's origin is not.
    const engine::Vec3 flatLane = engine::Flat(lane);
    const float laneLength = engine::Length(flatLane);
    const float offLine =
        laneLength > 0 ? engine::Length(engine::Cross(engine::Flat(target - carPosition), flatLane)) / laneLength : 0;
    if (offLine > TrafficDriver::LineFollowAccuracy * roadLineSize) {
        heading = engine::Normalized(heading + side * TrafficDriver::ReturnToLineSpeed * engine::Dot(side, heading));
        alignment *= 0.5f;
    }
    return heading;
}

engine::Vec3 TurnHeading(const engine::Vec3& carPosition, const engine::Vec3& carForward, const engine::Vec3& startLine,
                         const engine::Vec3& target, float lead, float& alignment) {
    const engine::Vec3 along = engine::Normalized(engine::Flat(target - startLine));
    const float ahead = std::max(engine::Dot(engine::Flat(carPosition - startLine), along), 0.0f) + lead;
    engine::Vec3 aim = startLine + along * ahead;
    aim.y = carPosition.y;
    const engine::Vec3 heading = engine::Normalized(aim - carPosition);
    alignment = engine::Dot(heading, carForward);
    return heading;
}

DriveCommand Throttle(float desiredSpeed, float speed) {
    DriveCommand command;
    const float gap = desiredSpeed - speed;
    command.throttle = std::fabs(gap) <= TrafficDriver::SpeedAccuracy ? 0.0f : SignOf(gap);
    command.braking = SignOf(command.throttle) * SignOf(speed) < 0;
    return command;
}

bool SameWay(const engine::Vec3& forward, const engine::Vec3& otherForward) {
    return engine::Dot(forward, otherForward) >= TrafficDriver::kSameWayCosine;
}

namespace {

bool SegmentsMeet(const engine::Vec3& from, const engine::Vec3& to, const engine::Vec3& otherFrom,
                  const engine::Vec3& otherTo, float clearance) {
    const float d1 = Turn(otherFrom, otherTo, from), d2 = Turn(otherFrom, otherTo, to);
    const float d3 = Turn(from, to, otherFrom), d4 = Turn(from, to, otherTo);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return std::min({ToSegment(from, otherFrom, otherTo), ToSegment(to, otherFrom, otherTo),
                     ToSegment(otherFrom, from, to), ToSegment(otherTo, from, to)}) < clearance;
}

}  // namespace

CrossingWay WayAcross(const engine::Vec3& laneStart, const engine::Vec3& laneEnd, const engine::Vec3& nextStart,
                      const engine::Vec3& nextEnd, float pastNextStart) {
    const engine::Vec3 in = engine::Normalized(engine::Flat(laneEnd - laneStart));
    const engine::Vec3 out = engine::Normalized(engine::Flat(nextEnd - nextStart));
    const engine::Vec3 last = nextStart + out * pastNextStart;
    // Where the two lane lines meet: laneEnd + in * a = nextStart + out * b.
    const float across = in.x * out.z - in.z * out.x;
    engine::Vec3 corner = laneEnd;
    if (std::fabs(across) > 0.2f) {
        const engine::Vec3 gap = engine::Flat(nextStart - laneEnd);
        const float a = (gap.x * out.z - gap.z * out.x) / across;
        // Only ahead of the lane's end and short of the next start's far side; else the lines meet nowhere near.
        if (a > 0 && a < engine::Length(gap) + pastNextStart) corner = laneEnd + in * a;
    }
    return {laneEnd, corner, last};
}

bool WaysMeet(const CrossingWay& way, const CrossingWay& otherWay, float clearance) {
    for (size_t i = 0; i + 1 < way.size(); ++i)
        for (size_t j = 0; j + 1 < otherWay.size(); ++j)
            if (SegmentsMeet(way[i], way[i + 1], otherWay[j], otherWay[j + 1], clearance)) return true;
    return false;
}

std::optional<float> WalkersCrossingOn(const RoadMap& walks, const engine::Vec3& from, const engine::Vec3& to,
                                       bool last) {
    std::optional<float> best;
    const engine::Vec3 way = engine::Flat(to - from);
    for (int i = 0; i < walks.Count(); ++i)
        for (const RoadMapLink& link : walks.At(i).links) {
            if (link.index < i) continue;
            const engine::Vec3 a = walks.At(i).Point, across = engine::Flat(walks.At(link.index).Point - a);
            const float cross = way.x * across.z - way.z * across.x;
            if (std::fabs(cross) < 1e-4f) continue;
            const engine::Vec3 gap = engine::Flat(a - from);
            const float t = (gap.x * across.z - gap.z * across.x) / cross;
            const float u = (gap.x * way.z - gap.z * way.x) / cross;
            if (t < 0 || t > 1 || u < 0 || u > 1) continue;
            if (!best || (last ? t > *best : t < *best)) best = t;
        }
    return best;
}

bool RoundItsCorner(const CrossingWay& way, const engine::Vec3& at) {
    return ToSegment(at, way[1], way[2]) < ToSegment(at, way[0], way[1]);
}

int PassingLane(int line, int lineCount) {
    if (lineCount < 2) return 0;
    return line < lineCount ? line + 1 : line - 1;
}

float CruiseVelocity(float maxSpeedKmh, int percent) {
    return std::min(maxSpeedKmh * static_cast<float>(percent) * 0.01f, TrafficDriver::SpeedLimit);
}

void TrafficDriver::Describe(engine::Fields<TrafficDriver>& fields) {
    fields.Add("EngineAudioSource", &TrafficDriver::EngineAudioSource);
    fields.Add("IsControlled", &TrafficDriver::IsControlled);
    fields.Add("pullForce", &TrafficDriver::pullForce);
    fields.Add("engineTorque", &TrafficDriver::engineTorque);
    fields.Add("rotateForce", &TrafficDriver::rotateForce);
    fields.Add("brakeTorque", &TrafficDriver::brakeTorque);
    fields.Add("steerMaxAngle", &TrafficDriver::steerMaxAngle);
}

void TrafficDriver::OnCreate() {
    slowUpdateProc.emplace([this] { SlowUpdate(); }, kSlowUpdatePeriod);
    trigger = Get<engine::BoxCollider>();
    if (PseudoObstacleLayerNumber < 0) PseudoObstacleLayerNumber = engine::LayerNamed(PseudoObstaclesLayerName);
}

void TrafficDriver::Init(std::shared_ptr<RoadMap> map, engine::Rigidbody& rb, engine::Object& initialPoint,
                         int newFromPoint, int newToPoint, int newLine) {
    m_Map = std::move(map);
    fromPoint = newFromPoint;
    toPoint = newToPoint;
    line = newLine;
    initPoint = m_Map->At(fromPoint).Point;
    IsControlled = true;
    stayTimeout = 0;
    initTime = World().Time().Now();
    RootBody = &rb;
    InitialPoint = &initialPoint;
    Owner().SetPose(initialPoint.Position(), initialPoint.Rotation());
    noseOffset = 0;
    if (const VehicleSpecific* specific =
            rb.Get<DrivableVehicle>() ? rb.Get<DrivableVehicle>()->SpecificTemplate() : nullptr)
        noseOffset =
            std::max(0.0f, specific->MaxLength * 0.5f - rb.Owner().InverseTransformPoint(initialPoint.Position()).z);
    halfLength = NoseOf(rb.Owner());
    if (trigger) {
        const engine::Vec3 size = trigger->Size();
        trigger->SetCenter((engine::kForward * size.z + engine::kUp * size.y) * kTriggerLead +
                           engine::kForward * noseOffset);
    }
    const LaneEnds ends = TrafficManager::Instance().CalcTargetPoint(*m_Map, fromPoint, toPoint, line);
    startLine = ends.startLine;
    target = ends.endLine;
    FindWalkersCrossing();
    nextChosen = false;
    cameFrom = -1;
    cameLine = 0;
    waitsToCross = false;
    goesOn = false;
    crossingWaitedFor = nullptr;

    drivableVehicle = rb.Get<DrivableVehicle>();
    wheels.clear();
    steeringWheels.clear();
    for (engine::WheelCollider* wheel : rb.Owner().FindAllInChildren<engine::WheelCollider>(true)) {
        wheels.emplace_back(wheel);
        // The front wheels steer: the city's car templates list no steering wheels of their own, and every one of
        // them steers by its front axle.
        if (rb.Owner().InverseTransformPoint(wheel->Owner().Position()).z > 0) steeringWheels.emplace_back(wheel);
    }
    if (DrivableVehicle* car = drivableVehicle.Get()) {
        car->ConstraintsSetup(true);
        if (const VehicleSpecific* specific = car->SpecificTemplate()) {
            pullForce = specific->PullForce;
            engineTorque = specific->EngineTorque;
            rotateForce = specific->RotateForce;
            brakeTorque = specific->BrakeTorque;
            steerMaxAngle = specific->SteerMaxAngle;
        }
        cruiseVel = CruiseVelocity(car->MaxSpeed, random.Range(kLeastCruisePercent, kMostCruisePercent + 1));
    }
    roadBlocked = false;
    heldForHero = false;
    stuck = false;
    stuckTimer = 0;
    blockingVehicle = nullptr;
    passing = nullptr;
    waitedBehindStanding = 0;
    lastVehicle = nullptr;
    pseudoObsacleObject = nullptr;
    Start(CalculateSpeedForwardVehicles(CalculateStartSpeedTime));
    for (const auto& wheel : wheels) {
        wheel->MotorTorque = 0;
        wheel->BrakeTorque = 0;
    }
    const auto* specific =
        drivableVehicle ? dynamic_cast<const CarSpecific*>(drivableVehicle->SpecificTemplate()) : nullptr;
    if (EngineAudioSource && specific && !specific->EngineSounds.empty()) {
        EngineAudioSource->Clip = specific->EngineSounds.front();
        EngineAudioSource->Loop = true;
        EngineAudioSource->Play();
    }
}

void TrafficDriver::DeInit() {
    StopRoutines();
    if (EngineAudioSource) {
        EngineAudioSource->Stop();
        EngineAudioSource->Clip = nullptr;
    }
    IsControlled = false;
    RootBody = nullptr;
    InitialPoint = nullptr;
    drivableVehicle = nullptr;
    blockingVehicle = nullptr;
    crossingWaitedFor = nullptr;
    waitsToCross = false;
    goesOn = false;
    wheels.clear();
    steeringWheels.clear();
    m_Map = nullptr;
    calculateStartSpeed = false;
}

void TrafficDriver::DisableControll() {
    IsControlled = false;
    for (const auto& wheel : wheels) {
        if (!wheel) continue;
        wheel->MotorTorque = 0;
        wheel->BrakeTorque = brakeTorque;
    }
}

void TrafficDriver::DestroyVehicle() {
    DrivableVehicle* car = drivableVehicle ? drivableVehicle.Get() : FindInParents<DrivableVehicle>(true);
    if (!car) return;
    if (TrafficManager* traffic = TrafficManager::Find())
        traffic->TrafficVehicleOutOfRange(*car, this);
    else if (!PoolManager::Instance().ReturnToPool(&car->Owner()))
        car->Owner().Destroy();
}

bool TrafficDriver::OnGround() const {
    return drivableVehicle && drivableVehicle->OnGround;
}

float TrafficDriver::CalcCurrentCruiseVel() const {
    if (!m_Map || toPoint < 0 || !RootBody) return 0;
    const RoadMapPoint& next = m_Map->At(toPoint);
    const float cruise =
        CurrentCruiseVelocity(roadBlocked || heldForHero, cruiseVel,
                              engine::Distance(RootBody->Owner().Position(), next.Point), next.SpeedLimit);
    if (!waitsToCross) return cruise;
    // Waiting, it rolls up to its line and stops there.
    return std::min(cruise, std::sqrt(2 * kHoldBrake * std::max(0.0f, ToNoseLine() - kCrossingLineSlack)));
}

float TrafficDriver::ToNoseLine() const {
    const engine::Vec3 along = engine::Normalized(engine::Flat(target - startLine));
    return engine::Dot(engine::Flat(target - RootBody->Owner().Position()), along) - halfLength - noseLine;
}

void TrafficDriver::OnTriggerStay(engine::Collider& other) {
    if (!IsControlled || !RootBody) return;
    // Its own car is always in the box.
    if (other.Owner().IsChildOf(RootBody->Owner())) return;
    DrivableVehicle* car = other.FindInParents<DrivableVehicle>(true);
    if (car && (car == passing.Get() || WaitsForMe(*car))) return;
    // Too near to stop short of the crossing when the light turned, it goes on rather than stand on the walkers'.
    if (goesOn && other.Owner().Layer == PseudoObstacleLayerNumber) return;
    stayTimeout = StayTimeout;
    roadBlocked = true;
    if (car) blockingVehicle = car;
    if (!calculateStartSpeed) return;
    lastVehicle = car;
    pseudoObsacleObject = other.Owner().Layer == PseudoObstacleLayerNumber ? &other.Owner() : nullptr;
}

bool TrafficDriver::StandsUndriven(DrivableVehicle& car) {
    const TrafficDriver* driver = car.FindInChildren<TrafficDriver>();
    if (driver && driver->IsControlled && driver->RootBody) return false;
    const Autopilot* pilot = car.FindInChildren<Autopilot>();
    if (pilot && pilot->IsWorking()) return false;
    const engine::Rigidbody* body = car.MainRigidbody();
    return body == nullptr || engine::Length(body->Velocity()) < kStandingSpeed;
}

void TrafficDriver::PassStandingCar(float dt) {
    DrivableVehicle* ahead = roadBlocked ? blockingVehicle.Get() : nullptr;
    if (ahead == nullptr || !StandsUndriven(*ahead)) {
        waitedBehindStanding = 0;
        return;
    }
    if ((waitedBehindStanding += dt) < kPassAfterSeconds) return;
    waitedBehindStanding = 0;
    const int other = PassingLane(line, m_Map->At(toPoint).LineCount);
    if (other == 0) return;
    const LaneEnds ends = TrafficManager::Instance().CalcTargetPoint(*m_Map, fromPoint, toPoint, other);
    // A car left across the road, as at a crossing, stands in the next lane too: going round it there, this one
    // would push it down the street, blind to it while it passes. It waits behind it instead.
    if (Reaches(*ahead, ends)) return;
    line = other;
    startLine = ends.startLine;
    target = ends.endLine;
    passing = ahead;
    blockingVehicle = nullptr;
    roadBlocked = false;
    stayTimeout = 0;
    // It stopped close behind: backing off first, its nose turning out towards the new lane, it clears the corner.
    stuck = true;
    stuckTimer = kBackOffSeconds;
}

bool TrafficDriver::Reaches(const DrivableVehicle& car, const LaneEnds& lane) {
    const engine::Vec3 along = engine::Normalized(engine::Flat(lane.endLine - lane.startLine));
    // Alongside the car, on the lane's line, at the height of its body.
    engine::Vec3 abreast = lane.startLine + along * engine::Dot(engine::Flat(car.Position() - lane.startLine), along);
    abreast.y = car.Position().y + kBodyHeight;
    engine::QueryOptions options;
    options.Triggers = engine::QueryTriggers::Ignore;
    for (engine::Collider* collider : engine::App().State<engine::Physics>().OverlapCapsule(
             abreast - along * kAbreastLength, abreast + along * kAbreastLength, kPassingHalfWidth, options)) {
        if (collider->FindInParents<DrivableVehicle>(true) == &car) return true;
    }
    return false;
}

bool TrafficDriver::WaitsForMe(DrivableVehicle& car) const {
    const TrafficDriver* other = car.FindInChildren<TrafficDriver>();
    if (other == nullptr || other == this || !other->IsControlled || !other->RootBody) return false;
    // It waits at its lane's end for this one to come through the crossing.
    if (other->waitsToCross && other->crossingWaitedFor.Get() == drivableVehicle.Get()) return true;
    if (other->BlockingVehicle() != drivableVehicle.Get()) return false;
    return GoesFirst(initTime, RootBody->Owner().Position(), other->initTime, other->RootBody->Owner().Position());
}

void TrafficDriver::ChooseNextRoute() {
    nextFromPoint = fromPoint;
    nextToPoint = toPoint;
    nextLine = line;
    TrafficManager& traffic = TrafficManager::Instance();
    traffic.GetNextRoute(*m_Map, nextFromPoint, nextToPoint, nextLine);
    nextChosen = true;
    // Standing in the lane beyond, its rear clears the walkers' crossing there, with a gap to the car it stands behind.
    const LaneEnds next = traffic.CalcTargetPoint(*m_Map, nextFromPoint, nextToPoint, nextLine);
    const engine::Vec3 along = engine::Normalized(engine::Flat(next.endLine - next.startLine));
    float past = kCrossingClearedPast;
    if (traffic.m_RoadMapPedestrian)
        if (const std::optional<float> at = WalkersCrossingOn(*traffic.m_RoadMapPedestrian, next.startLine,
                                                              next.startLine + along * kWalkersCrossingReach, false))
            past = *at * kWalkersCrossingReach + kWalkersCrossingHalfWidth;
    roomPast = past + 2 * halfLength + kQueueGap;
}

void TrafficDriver::FindWalkersCrossing() {
    noseLine = kCrossingNoseLine;
    const TrafficManager& traffic = TrafficManager::Instance();
    if (!traffic.m_RoadMapPedestrian || m_Map->At(toPoint).links.size() <= 2) return;
    const engine::Vec3 along = engine::Normalized(engine::Flat(target - startLine));
    if (const std::optional<float> at =
            WalkersCrossingOn(*traffic.m_RoadMapPedestrian, target - along * kWalkersCrossingReach, target, true))
        noseLine = (1 - *at) * kWalkersCrossingReach + kWalkersCrossingHalfWidth;
}

bool TrafficDriver::InCrossing() const {
    if (cameFrom < 0 || !RootBody || !m_Map || m_Map->At(fromPoint).links.size() <= 2) return false;
    const engine::Vec3 along = engine::Normalized(engine::Flat(target - startLine));
    return engine::Dot(engine::Flat(RootBody->Owner().Position() - startLine), along) < kCrossingClearedPast;
}

DrivableVehicle* TrafficDriver::CrossingTakenBy() const {
    const TrafficManager& traffic = TrafficManager::Instance();
    const LaneEnds next = traffic.CalcTargetPoint(*m_Map, nextFromPoint, nextToPoint, nextLine);
    const CrossingWay mine = WayAcross(startLine, target, next.startLine, next.endLine, kCrossingClearedPast);
    const engine::Vec3 at = RootBody->Owner().Position();
    const engine::Vec3 along = engine::Normalized(engine::Flat(target - startLine));
    for (const TrafficDriver* other : World().FindAllOfType<TrafficDriver>()) {
        if (other == this || !other->IsControlled || !other->RootBody || other->m_Map != m_Map) continue;
        if (other->fromPoint == fromPoint && other->toPoint == toPoint && other->line != line) {
            // Its turn is not known until it comes up to the crossing.
            if (!other->nextChosen) continue;
            // Ahead in the other lane, it goes in first and this one waits if it would turn across its way. Level
            // with it, the one that turns waits for the one going straight on, whose lane it would cut across; of
            // two that turn, the inner lane waits.
            const float ahead = engine::Dot(engine::Flat(other->RootBody->Owner().Position() - at), along);
            if (ahead < -kAbreastLength) continue;
            const LaneEnds otherNext =
                traffic.CalcTargetPoint(*m_Map, other->nextFromPoint, other->nextToPoint, other->nextLine);
            const CrossingWay otherWay = WayAcross(other->startLine, other->target, otherNext.startLine,
                                                   otherNext.endLine, kCrossingClearedPast);
            if (ahead <= kAbreastLength) {
                const bool turns = mine[1] != mine[0], otherTurns = otherWay[1] != otherWay[0];
                if (turns == otherTurns ? other->line < line : !turns) continue;
            }
            if (WaysMeet(mine, otherWay, kCrossingClearance)) return other->drivableVehicle.Get();
            continue;
        }
        if (!goesOn && other->goesOn && other->toPoint == toPoint && other->fromPoint != fromPoint &&
            other->nextChosen) {
            // Too near to stop, it goes in first from another side.
            const LaneEnds otherNext =
                traffic.CalcTargetPoint(*m_Map, other->nextFromPoint, other->nextToPoint, other->nextLine);
            if (WaysMeet(mine,
                         WayAcross(other->startLine, other->target, otherNext.startLine, otherNext.endLine,
                                   kCrossingClearedPast),
                         kCrossingClearance))
                return other->drivableVehicle.Get();
            continue;
        }
        if (other->fromPoint != toPoint || !other->InCrossing()) continue;
        // The one ahead in its own lane: its look-ahead box keeps it behind that one.
        if (other->cameFrom == fromPoint && other->cameLine == line) continue;
        // The rest of its way, from where it is, and the whole of it while it has the corner still to go round. Round
        // it, the part it has left holds nobody: a car standing in a queue past the corner kept the cars whose ways
        // crossed its way in waiting for as long as the queue stood.
        const engine::Vec3 otherAt = other->RootBody->Owner().Position();
        const bool round = RoundItsCorner(other->way, otherAt);
        // Round its corner into the lane this one goes on in, it is ahead there, and the box keeps this one behind.
        if (round && other->fromPoint == nextFromPoint && other->toPoint == nextToPoint && other->line == nextLine)
            continue;
        const CrossingWay rest{otherAt, other->way[2], other->way[2]};
        if (WaysMeet(mine, rest, kCrossingClearance) || (!round && WaysMeet(mine, other->way, kCrossingClearance)))
            return other->drivableVehicle.Get();
    }
    return nullptr;
}

DrivableVehicle* TrafficDriver::NoRoomPast() const {
    if (goesOn) return nullptr;
    for (const TrafficDriver* other : World().FindAllOfType<TrafficDriver>()) {
        if (other == this || !other->IsControlled || !other->RootBody || other->m_Map != m_Map) continue;
        if (engine::Length(other->RootBody->Velocity()) >= kCrawlSpeed) continue;
        // Gone in from this lane, and standing in the crossing.
        if (other->cameFrom == fromPoint && other->cameLine == line && other->fromPoint == toPoint &&
            other->InCrossing())
            return other->drivableVehicle.Get();
        if (other->fromPoint != nextFromPoint || other->toPoint != nextToPoint || other->line != nextLine) continue;
        const engine::Vec3 along = engine::Normalized(engine::Flat(other->target - other->startLine));
        const float rear = engine::Dot(engine::Flat(other->RootBody->Owner().Position() - other->startLine), along) -
                           other->halfLength;
        if (rear < roomPast) return other->drivableVehicle.Get();
    }
    return nullptr;
}

engine::Routine TrafficDriver::CalculateSpeedForwardVehicles(float seconds) {
    calculateStartSpeed = true;
    const double until = World().Time().Now() + seconds;
    bool decided = false;
    while (World().Time().Now() < until) {
        engine::Rigidbody* body = RootBody.Get();
        if (!body) break;
        if (DrivableVehicle* ahead = lastVehicle.Get()) {
            engine::Rigidbody* aheadBody = ahead->MainRigidbody();
            if (aheadBody && SameWay(ahead->Owner().Forward(), body->Owner().Forward())) {
                body->SetVelocity(aheadBody->Velocity());
                decided = true;
                break;
            }
        }
        if (pseudoObsacleObject) {
            body->SetVelocity(engine::kZero);
            decided = true;
            break;
        }
        co_await engine::EndOfFrame();
    }
    if (!decided && RootBody) RootBody->SetVelocity(engine::Normalized(target - startLine) * cruiseVel * kKmhToMs);
    calculateStartSpeed = false;
}

void TrafficDriver::OnFrame() {
    if (!IsControlled || !RootBody || !OnGround()) return;
    const float dt = World().Time().Delta();
    engine::Rigidbody& body = *RootBody;
    engine::Object& car = body.Owner();

    if (!roadBlocked) {
        klaxonTimeout = KlaxonTimeoutMin;
    } else if ((klaxonTimeout -= dt) <= 0) {
        if (PointSoundManager* sounds = PointSoundManager::Instance())
            sounds->PlaySoundAtPoint(Position(), TypeOfSound::Klaxon);
        klaxonTimeout = random.Range(KlaxonTimeoutMin, KlaxonTimeoutMax);
    }

    if (stayTimeout < 0) {
        stayTimeout = 0;
        roadBlocked = false;
        blockingVehicle = nullptr;
    } else if (stayTimeout > 0) {
        stayTimeout -= dt;
    }

    PassStandingCar(dt);
    // Before a crossing it looks ahead as far as its box does from where a red light holds it, so that it waits there,
    // off the walkers' crossing; stopping late, it may stand past the lane's end, where it goes on from as well.
    const bool crossing = m_Map->At(toPoint).links.size() > 2;
    const float toEnd = engine::Distance(car.Position(), target);
    const bool pastEnd =
        crossing && engine::Dot(engine::Flat(car.Position() - target), engine::Flat(target - startLine)) > 0;
    const float lookAhead = kCrossingHoldBack + std::max(std::fabs(speed) * CollideTriggerSpeedCoef, MinTriggerSize);
    // Once it waits it goes on waiting, though it has slowed and its look ahead shrunk, until the way is clear.
    const bool nearCrossing = crossing && (toEnd < lookAhead || pastEnd || waitsToCross);
    if (nearCrossing && !nextChosen) ChooseNextRoute();
    // Too near to stop short of it, or standing over its line already, it goes on once it has come so near.
    if (crossing && !pastEnd && !goesOn) {
        const float toLine = ToNoseLine();
        goesOn = toLine < -kCrossingLineSlack ||
                 (std::fabs(speed) > kStandingSpeed && toLine < speed * speed / (2 * kHardBrake));
    }
    crossingWaitedFor = nullptr;
    if (nearCrossing) crossingWaitedFor = CrossingTakenBy();
    if (nearCrossing && !crossingWaitedFor) crossingWaitedFor = NoRoomPast();
    waitsToCross = crossingWaitedFor.Get() != nullptr;
    if (!waitsToCross && (toEnd < kNextPointDistance || pastEnd)) {
        // Round what stood in its lane by now, or it would never see that car again.
        passing = nullptr;
        goesOn = false;
        cameFrom = fromPoint;
        cameLine = line;
        if (!nextChosen) ChooseNextRoute();
        fromPoint = nextFromPoint;
        toPoint = nextToPoint;
        line = nextLine;
        nextChosen = false;
        const LaneEnds ends = TrafficManager::Instance().CalcTargetPoint(*m_Map, fromPoint, toPoint, line);
        way = WayAcross(startLine, target, ends.startLine, ends.endLine, kCrossingClearedPast);
        startLine = ends.startLine;
        target = ends.endLine;
        FindWalkersCrossing();
    }

    float alignment = 0;
    const float laneWidth = TrafficManager::Instance().RoadLineSize;
    const engine::Vec3 heading =
        InCrossing() ? TurnHeading(car.Position(), car.Forward(), startLine, target, kTurnLead, alignment)
                     : LaneHeading(car.Position(), car.Forward(), startLine, target, laneWidth, alignment);
    speed = car.InverseTransformDirection(body.Velocity()).z;
    const float cruise = CalcCurrentCruiseVel();
    DriveCommand command = Throttle(cruise * std::max(std::fabs(alignment), MinSpeedValue), speed);
    steer = engine::Normalized(car.InverseTransformDirection(heading)).x;
    // A car that drives on yet stands is pressed against something: the car it goes before, met nose to nose in a
    // turn, or what its box does not see. It backs off and tries again, as the chasing cars do, or it would stand
    // there for good.
    // Slowly and briefly, its wheels turned against the lane's bend, so that its nose comes round towards the lane
    // and it keeps to the road.
    // Held for the hero, it stands still: no backing off from what it stands against.
    if (heldForHero) stuck = false;
    if (!stuck) {
        const bool pressed = !roadBlocked && !heldForHero && command.throttle > 0 && std::fabs(speed) < kStuckSpeed;
        stuckTimer = pressed ? stuckTimer + dt : 0;
        if (stuckTimer > kStuckSeconds) {
            stuck = true;
            stuckTimer = kBackOffSeconds;
        }
    }
    if (stuck) {
        command.braking = false;
        command.throttle = speed > -kBackOffSpeed ? -1.0f : 0.0f;
        steer = -steer;
        stuckTimer -= dt;
        if (stuckTimer <= 0) {
            stuck = false;
            stuckTimer = 0;
        }
    }

    accelerationImitation =
        cruise == 0 ? 0 : engine::LerpUnclamped(accelerationImitation, 1.0f, dt * AccelerationImitationRate);
    onBrakeForceMultiplier =
        command.braking ? engine::LerpUnclamped(onBrakeForceMultiplier, OnBrakeForceMultiplier, dt * OnBrakeForceRate)
                        : 0;
    if (EngineAudioSource)
        EngineAudioSource->Pitch = engine::LerpUnclamped(
            EngineAudioSource->Pitch, std::clamp(accelerationImitation + MinPitch, MinPitch, MaxPitch), dt);

    const float multiplier = command.braking ? onBrakeForceMultiplier : accelerationImitation;
    body.AddForce(car.Forward() * (command.throttle * static_cast<float>(pullForce) * dt * multiplier));
    const float wheelCount = static_cast<float>(std::max<size_t>(wheels.size(), 1));
    for (const auto& wheel : wheels)
        if (wheel)
            wheel->MotorTorque =
                accelerationImitation * dt * command.throttle * static_cast<float>(engineTorque) / wheelCount;

    body.AddTorque(car.Up() * (SignOf(speed) * steer * static_cast<float>(rotateForce) * dt));
    if (!steeringWheels.empty() && drivableVehicle) {
        const float topSpeed = std::max(drivableVehicle->MaxSpeed * kKmhToMs, 1.0f);
        const float factor = 1 - std::fabs(speed) / (kSteerFadeSpeed * topSpeed);
        drivableVehicle->SteerStabilization(steer * static_cast<float>(steerMaxAngle) * factor);
        for (const auto& wheel : steeringWheels)
            if (wheel) wheel->SteerAngle = factor * steer * static_cast<float>(steerMaxAngle);
    }
    if (drivableVehicle) drivableVehicle->ApplyStabilization(dt * StabilizationForce);
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate(dt);
}

void TrafficDriver::SlowUpdate() {
    if (trigger) {
        const float depth = std::max(std::fabs(speed) * CollideTriggerSpeedCoef, MinTriggerSize);
        engine::Vec3 size = trigger->Size();
        size.z = depth;
        trigger->SetSize(size);
        engine::Vec3 centre = trigger->Center();
        centre.z = noseOffset + depth * 0.5f;
        trigger->SetCenter(centre);
    }
    if (!RootBody) return;
    const engine::Vec3 at = RootBody->Owner().Position();
    const SectorManager& sectors = SectorManager::Instance();
    if (sectors.IsInActiveSector(RootBody->Owner())) return;
    if (World().Time().Now() - initTime < kStayInitGrace && sectors.IsInActiveSector(initPoint)) return;
    if (const CameraManager* camera = CameraManager::Instance(); camera && camera->IsInCameraFrustrum(at)) return;
    DestroyVehicle();
}

}  // namespace game
