#include "game/traffic/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/app/GameManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/player/Transformer.h"
#include "game/traffic/DummyDriver.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleSpecific.h"

namespace game {
namespace {

constexpr float kSideNudge = 0.5f;
constexpr float kThrottleGain = 0.2f;
constexpr float kThrottleLimit = 0.2f;
constexpr float kClosingDistance = 5;  ///< metres within which a body that does not pull away counts
constexpr float kReverseShare = 1;     ///< of each two seconds of the manoeuvre, the part spent reversing
constexpr float kManoeuvreWindow = 2;

float SignOf(float value) {
    return value < 0 ? -1.0f : 1.0f;
}

}  // namespace

REGISTER_TYPE(Autopilot);
REGISTER_TYPE(TransformerAutopilot);
REGISTER_TYPE(CollisionTrigger);
REGISTER_TYPE(PoliceSiren);
REGISTER_TYPE(BotCarSaver);

void ProceedSensors(const SensorFlags& sensors, float currentSpeedKmh, float& throttle, float& steer, float desired) {
    throttle = 0;
    if (sensors.frontS) desired = currentSpeedKmh * 0.95f;
    if (sensors.rightBlockS) steer = std::clamp(steer, -1.0f, 0.0f);
    if (sensors.leftBlockS) steer = std::clamp(steer, 0.0f, 1.0f);
    if (sensors.leftS && !sensors.rightBlockS)
        steer += kSideNudge;
    else if (sensors.rightS && !sensors.leftBlockS)
        steer -= kSideNudge;
    throttle = std::clamp((desired - currentSpeedKmh) * kThrottleGain, -kThrottleLimit, kThrottleLimit);
    steer = std::clamp(steer, -1.0f, 1.0f);
}

bool ProceedStack(float stepTime, float& stackTimer, float& stackSteerSign, float& throttle, float& steer) {
    stackTimer -= stepTime;
    bool going = true;
    if (stackTimer <= 0) going = false;
    throttle = -1;
    if (stackSteerSign == 0) stackSteerSign = -SignOf(steer);
    steer = stackSteerSign;
    const float within = stackTimer - std::trunc(stackTimer / kManoeuvreWindow);
    if (within <= kReverseShare) {
        throttle = 1;
        steer = -stackSteerSign;
    }
    if (!going) stackSteerSign = 0;
    return going;
}

bool SensorContactCounts(float closingSpeed, float distance) {
    return closingSpeed <= kClosingDistance - distance;
}

float ApproachSpeedKmh(float distance) {
    return std::sqrt(2 * Autopilot::kApproachDeceleration * std::max(distance, 0.0f)) * 3.6f;
}

float CornerSpeedKmh(const engine::Vec3& from, const engine::Vec3& forward, const std::vector<engine::Vec3>& corners,
                     float cut) {
    constexpr float kSameSpot = 0.5f;
    float bound = std::numeric_limits<float>::infinity();
    engine::Vec3 at = engine::Flat(from);
    engine::Vec3 in = engine::Flat(forward);
    if (engine::SqrLength(in) < 1e-6f) return bound;
    in = engine::Normalized(in);
    float travelled = 0;
    for (const engine::Vec3& corner : corners) {
        const engine::Vec3 next = engine::Flat(corner);
        const float length = engine::Distance(at, next);
        if (length < kSameSpot) continue;
        const engine::Vec3 out = (next - at) / length;
        // The turn at `at`, begun `cut` before its corner: the widest arc from there that comes out of it no farther
        // than `kCornerRunWide` beyond the line it goes on along.
        const float cosine = std::clamp(engine::Dot(in, out), -1.0f, 1.0f);
        const float sine = std::sqrt(std::max(1 - cosine * cosine, 0.0f));
        if (1 - cosine > 1e-6f) {
            const float radius = (cut * sine + Autopilot::kCornerRunWide) / (1 - cosine);
            const float through = Autopilot::kCornerGrip * radius;  // the square of the speed held through it, m²/s²
            const float room = std::max(travelled - cut, 0.0f);     // to where the turn begins
            const float before = std::sqrt(through + 2 * Autopilot::kApproachDeceleration * room);
            bound = std::min(bound, before * 3.6f);
        }
        travelled += length;
        if (travelled > Autopilot::kCornerLookAhead) break;
        at = next;
        in = out;
    }
    return bound;
}

engine::Vec3 CornerClearAim(const engine::Vec3& from, const std::vector<engine::Vec3>& corners, float clearance) {
    constexpr float kSameSpot = 0.5f;
    // A hairpin's point would go far out; no farther than this many clearances.
    constexpr float kLeastHalfCosine = 0.4f;
    const engine::Vec3 at = engine::Flat(from);
    engine::Vec3 previous = at;
    // The first is where the way sets out from: the car, brought onto the roads.
    for (size_t i = 1; i < corners.size(); ++i) {
        const engine::Vec3 corner = engine::Flat(corners[i]);
        if (engine::Distance(at, corner) < kSameSpot) continue;
        if (i > 1 && engine::Distance(engine::Flat(corners[i - 1]), corner) >= kSameSpot)
            previous = engine::Flat(corners[i - 1]);
        size_t next = i + 1;
        while (next < corners.size() && engine::Distance(engine::Flat(corners[next]), corner) < kSameSpot) ++next;
        if (next == corners.size()) return corners[i];
        const engine::Vec3 in = engine::Normalized(corner - previous);
        const engine::Vec3 out = engine::Normalized(engine::Flat(corners[next]) - corner);
        const engine::Vec3 away = in - out;  // off the inside of the turn, halving it
        if (engine::SqrLength(away) < 1e-6f) return corners[i];
        const float halfCosine = std::sqrt(std::max((1 + engine::Dot(in, out)) * 0.5f, 0.0f));
        const engine::Vec3 aim =
            corners[i] + engine::Normalized(away) * (clearance / std::max(halfCosine, kLeastHalfCosine));
        if (engine::Distance(at, engine::Flat(aim)) >= clearance) return aim;
        previous = corner;
    }
    return corners.empty() ? from : corners.back();
}

float ChaseLaunchSpeedKmh(float cruiseKmh, float currentKmh, float targetSpeedKmh, float roomToStop) {
    const float launch = std::min(cruiseKmh, Autopilot::SpeedLimit);
    if (targetSpeedKmh >= Autopilot::MaxTargetVelocityToDrop) return launch;
    // Launched at the chase speed beside a player who stands, it raced past him, the more so as an armed car's
    // chase is started anew every second while he is near. Nor is it slowed at once: that would stop it dead.
    return std::min(launch, std::max(currentKmh, ApproachSpeedKmh(roomToStop)));
}

void Autopilot::Describe(engine::Fields<Autopilot>& fields) {
    fields.Add("Triggers", &Autopilot::Triggers);
    fields.Add("NavMeshAgent", &Autopilot::NavMeshAgent);
    fields.Add("DropPassengersBlockingLayer", &Autopilot::DropPassengersBlockingLayer);
    fields.Add("StraightBlockingLayer", &Autopilot::StraightBlockingLayer);
    fields.Add("IsCopCar", &Autopilot::IsCopCar);
    fields.Add("MaxDistanceToDrop", &Autopilot::MaxDistanceToDrop);
}

namespace {

/// What the chase follows: the car the player drives, else the player's own body.
engine::Rigidbody* ChaseTarget() {
    const PlayerManager* players = PlayerManager::Instance();
    Player* player = players ? players->Player.Get() : nullptr;
    if (!player) return nullptr;
    if (DrivableVehicle* car = player->FindInParents<DrivableVehicle>())
        if (engine::Rigidbody* body = car->MainRigidbody()) return body;
    return player->Get<engine::Rigidbody>();
}

constexpr float kKmh = 3.6f;
constexpr float kMs = 0.2777778f;
constexpr float kTankSteerFactor = 2000;
constexpr float kLeastSensorDepth = 0.1f;
constexpr float kTurnRoundPace = 15;  ///< km/h, the least a chaser turns round at
constexpr float kTurnRoundSlack = 5;  ///< km/h above its turning pace at which a chaser turning round brakes hard

}  // namespace

void Autopilot::OnCreate() {
    if (const auto* navigation = engine::App().FindState<engine::Navigation>())
        waterMask = static_cast<int>(navigation->AreaMask(WaterAreaName));
    if (!NavMeshAgent && GameManager::ShowDebugs()) engine::LogInfo("NavMeshAgent not found");
    engineAudioSource = FindInChildren<engine::AudioSource>(true);
    slowUpdateProc.emplace([this] { UpdateSensorLengths(); }, kSensorPeriod);
    if (Triggers)
        for (CollisionTrigger* sensor : Triggers->FindAllInChildren<CollisionTrigger>(true))
            sensors[static_cast<size_t>(sensor->SensorType)] = sensor->Get<engine::BoxCollider>();
}

void Autopilot::InitChase(engine::Rigidbody& vehicleBody) {
    if (DriverExit || DriverWasKilled) return;
    Init(Tactic::Chase, &vehicleBody);
    const float top = drivableVehicle ? drivableVehicle->MaxSpeed : SpeedLimit;
    const float current = engine::Length(vehicleBody.Velocity()) * kKmh;
    if (IsCopCar)
        cruiseVel = top * random.Range(0.8f, 1.0f);
    else if (current < top * 0.5f)
        cruiseVel = top * random.Range(0.55f, 0.75f);
    else if (current < top * 0.7f)
        cruiseVel = top * 0.75f;
    else
        cruiseVel = current;
    float launch = std::min(cruiseVel, SpeedLimit);
    if (const engine::Rigidbody* chased = ChaseTarget()) {
        const engine::Vec3 toTarget = engine::Flat(chased->Owner().Position() - vehicleBody.Owner().Position());
        launch = ChaseLaunchSpeedKmh(cruiseVel, current, engine::Length(chased->Velocity()) * kKmh,
                                     engine::Length(toTarget) - MaxDistanceToDrop * 0.5f);
        // Facing away from whom it chases, it is not flung off the wrong way: it turns round from the pace it has.
        if (engine::Dot(toTarget, vehicleBody.Owner().Forward()) < 0) launch = std::min(launch, current);
    }
    vehicleBody.SetVelocity(vehicleBody.Owner().Forward() * (launch * kMs));
    m_OnInit.Raise();
}

void Autopilot::InitWaypointTour(std::vector<engine::Ref<engine::Object>> newWaypoints, engine::Rigidbody& body) {
    if (DriverExit || DriverWasKilled) return;
    Init(Tactic::WaypointTour, &body);
    waypoints = std::move(newWaypoints);
    waypointIndex = 0;
    float best = 0;
    for (int i = 0; i < static_cast<int>(waypoints.size()); ++i) {
        if (!waypoints[static_cast<size_t>(i)]) continue;
        const float distance = engine::Distance(waypoints[static_cast<size_t>(i)]->Position(), body.Owner().Position());
        if (i == 0 || distance < best) {
            best = distance;
            waypointIndex = i;
        }
    }
    if (waypoints.size() >= 2 && waypoints[static_cast<size_t>(waypointIndex)])
        SetDestination(waypoints[static_cast<size_t>(waypointIndex)]->Position(), 0);
    const float top = drivableVehicle ? drivableVehicle->MaxSpeed : SpeedLimit;
    cruiseVel = std::min(top * (0.2f + static_cast<float>(random.Range(0, 1001) % 50) * 0.01f), SpeedLimit);
}

void Autopilot::Init(Tactic newTactic, engine::Rigidbody* vehicleBody) {
    tactic = newTactic;
    if (tactic == Tactic::None || !vehicleBody) {
        if (NavMeshAgent) NavMeshAgent->Owner().SetActive(false);
        KeepNavigatorPlace();
        isWorking = false;
        return;
    }
    rootBody = vehicleBody;
    drivableVehicle = vehicleBody->Get<DrivableVehicle>();
    wheels.clear();
    steeringWheels.clear();
    for (engine::WheelCollider* wheel : vehicleBody->Owner().FindAllInChildren<engine::WheelCollider>(true)) {
        wheels.emplace_back(wheel);
        if (vehicleBody->Owner().InverseTransformPoint(wheel->Owner().Position()).z > 0)
            steeringWheels.emplace_back(wheel);
    }
    wheelsKoef = wheels.empty() ? 0.25f : 1.0f / static_cast<float>(wheels.size());
    const auto* specific =
        drivableVehicle ? dynamic_cast<const CarSpecific*>(drivableVehicle->SpecificTemplate()) : nullptr;
    if (engineAudioSource && specific && !specific->EngineSounds.empty()) {
        engineAudioSource->Clip = specific->EngineSounds.front();
        engineAudioSource->Loop = true;
        engineAudioSource->Play();
    }
    SetBrakeTorque(0);
    InitSensors();
    if (NavMeshAgent) {
        NavMeshAgent->UpdatePosition = false;
        NavMeshAgent->Owner().SetActive(true);
        NavMeshAgent->SetStopped(false);
    }
    KeepNavigatorPlace();
    isWorking = true;
}

void Autopilot::DeInit() {
    isWorking = false;
    if (NavMeshAgent) {
        NavMeshAgent->SetStopped(true);
        NavMeshAgent->Owner().SetActive(false);
    }
    speed = 0;
    stackTimer = 0;
    isStacked = false;
    exitBlockTime = 0;
    stackSteerSign = 0;
    KeepNavigatorPlace();
    if (engineAudioSource) {
        engineAudioSource->Stop();
        engineAudioSource->Clip = nullptr;
    }
    for (const auto& wheel : wheels) {
        if (!wheel) continue;
        wheel->BrakeTorque = 0;
        wheel->MotorTorque = 0;
        wheel->SteerAngle = 0;
    }
    drivableVehicle = nullptr;
    wheels.clear();
    steeringWheels.clear();
    rootBody = nullptr;
    target = nullptr;
    waypoints.clear();
    ChangeDropedCopKillEvent();
    instanceDriver = nullptr;
    // Its officer, out, may keep the slot; this copy's next car takes its own.
    copSlot.reset();
    DriverExit = false;
    DriverWasKilled = false;
    tactic = Tactic::None;
    m_DeInit.Raise();
}

void Autopilot::StopWorking() {
    isWorking = false;
    DropPassangers();
    DropPassengersEvent.Raise();
}

void Autopilot::CallOff() {
    if (!isWorking) return;
    for (const auto& wheel : wheels)
        if (wheel) wheel->MotorTorque = 0;
    SetBrakeTorque(kBrakeTorquePerThrottle);
    StopAgent(true);
    if (engineAudioSource) engineAudioSource->Stop();
    if (drivableVehicle)
        if (auto* siren = drivableVehicle->FindInChildren<PoliceSiren>()) siren->DeInit();
    Init(Tactic::None, nullptr);
}

bool Autopilot::TakeUpChaseAgain(engine::Rigidbody& vehicleBody) {
    if (isWorking) return true;
    if (DriverExit || DriverWasKilled) return false;
    const DrivableVehicle* car = vehicleBody.Get<DrivableVehicle>();
    const DummyDriver* dummy = car ? car->DummyDriver.Get() : nullptr;
    if (!dummy || !dummy->HaveDriver() || dummy->DriverDead) return false;
    InitChase(vehicleBody);
    if (auto* siren = vehicleBody.Owner().FindInChildren<PoliceSiren>()) siren->Init();
    return isWorking;
}

void Autopilot::HoldCopSlot() {
    if (HoldsCopSlot()) return;
    copSlot = std::make_shared<bool>(true);
    if (TrafficManager* traffic = TrafficManager::Find()) traffic->TakeCopVehicleSlot();
}

void Autopilot::FreeCopSlot() {
    if (!HoldsCopSlot()) return;
    *copSlot = false;
    if (TrafficManager* traffic = TrafficManager::Find()) traffic->FreeCopVehicleSlot();
}

void Autopilot::DropPassangers() {
    DriverExit = true;
    isWorking = false;
    if (rootBody) rootBody->SetVelocity(engine::kZero);
    DrivableVehicle* car = drivableVehicle.Get();
    DummyDriver* dummy = car ? car->DummyDriver.Get() : nullptr;
    if (dummy && dummy->HaveDriver()) {
        DriverWasKilled = dummy->DriverDead;
        TrafficManager* traffic = TrafficManager::Find();
        // A police car's slot goes exactly once: here for a driver found dead, else when the officer is gone.
        if (DriverWasKilled && IsCopCar) FreeCopSlot();
        const PlayerManager* players = PlayerManager::Instance();
        dummy->InitOutOfVehicle(false, players ? players->Player.Get() : nullptr, false);
        car->OpenVehicleDoor(VehicleDoor::LeftDoor, false);
        instanceDriver = dummy->InitedStatusNPC();
        if (BaseStatusNPC* officer = instanceDriver.Get()) {
            officerDeath = engine::Listener<>(this, [this] { DropedCopKillEvent(); });
            officer->DiedEvent.Add(officerDeath);
            PoolManager& pool = PoolManager::Instance();
            game::BaseNPC* officerNpc = officer->FindInParents<game::BaseNPC>(true);
            engine::Object& officerRoot = officerNpc ? officerNpc->Owner() : officer->Owner();
            // The slot is shared, not his alone: a car stood down freed it already.
            if (!DriverWasKilled && IsCopCar && traffic)
                pool.AddBeforeReturnEvent(&officerRoot, PoolEvent(traffic, [traffic, slot = copSlot](engine::Object&) {
                    if (!slot || !*slot) return;
                    *slot = false;
                    traffic->FreeCopVehicleSlot();
                }));
            engine::Ref<engine::Object> keptOfficer(&officerRoot);
            pool.AddBeforeReturnEvent(&car->Owner(), PoolEvent(this, [this, keptOfficer](engine::Object& copy) {
                if (keptOfficer && Owner().IsChildOf(copy)) PoolManager::Instance().ReturnToPool(keptOfficer.Get());
            }));
        }
    }
    SetBrakeTorque(BrakeTorque);
    StopAgent(true);
    Init(Tactic::None, nullptr);
}

void Autopilot::DropedCopKillEvent() {
    DriverWasKilled = true;
}

void Autopilot::ChangeDropedCopKillEvent() {
    if (instanceDriver) instanceDriver->DiedEvent.Remove(officerDeath);
    officerDeath = {};
}

void Autopilot::SetDestination(const engine::Vec3& point, float timeOut) {
    const double now = World().Time().Now();
    if (now - lastTimeSetDestination < timeOut || !NavMeshAgent) return;
    lastTimeSetDestination = now;
    // The car, not the agent, moves, and it strays from the path the agent keeps; the way is found anew from where
    // the car is, or the agent would send it back along the stretch it has driven. The old way steers until then:
    // dropped at once, it left the car a frame each second with no corner to slow for, heading straight at whom it
    // chased, and it ran into the kerb at a turn.
    if (NavMeshAgent->SetDestination(point)) NavMeshAgent->Repath();
}

void Autopilot::OnSensorStay(engine::Collider& otherCollider, Sensor sensor) {
    if (!rootBody) {
        flags = {};
        return;
    }
    if (otherCollider.Owner().IsChildOf(rootBody->Owner())) return;
    // A red light's stop box is there for the traffic's own drivers; a chase runs the light, where it had stood at
    // the line until it took itself for stuck and backed off, over and over, far from whom it chased.
    static const int stopBoxes = engine::LayerNamed(TrafficDriver::PseudoObstaclesLayerName);
    if (otherCollider.Owner().Layer == stopBoxes) return;
    if (const engine::Rigidbody* other = otherCollider.AttachedBody()) {
        const engine::Vec3 forward = rootBody->Owner().Forward();
        const float closing = engine::Dot(other->Velocity() - rootBody->Velocity(), forward);
        const float distance = engine::Distance(other->Owner().Position(), rootBody->Owner().Position());
        if (!SensorContactCounts(closing, distance)) return;
    }
    switch (sensor) {
        case Sensor::Front: flags.frontS = true; break;
        case Sensor::Right: flags.rightS = true; break;
        case Sensor::Left: flags.leftS = true; break;
        case Sensor::RightBlocking: flags.rightBlockS = true; break;
        case Sensor::LeftBlocking: flags.leftBlockS = true; break;
    }
}

void Autopilot::SetBrakeTorque(float brakeTorque) {
    for (const auto& wheel : wheels)
        if (wheel) wheel->BrakeTorque = brakeTorque;
}

void Autopilot::KeepNavigatorPlace() {
    if (NavMeshAgent) NavMeshAgent->Owner().SetLocalPosition(engine::kZero);
}

void Autopilot::OnFrame() {
    if (isWorking) KeepNavigatorPlace();
}

float Autopilot::CurrentSpeedKmh() const {
    return rootBody ? engine::Length(rootBody->Velocity()) * kKmh : 0;
}

void Autopilot::StopAgent(bool stop) {
    if (NavMeshAgent && NavMeshAgent->Owner().ActiveInHierarchy()) NavMeshAgent->SetStopped(stop);
}

bool Autopilot::StraightLineClear(const engine::Vec3& to) const {
    if (StraightBlockingLayer.Mask == 0 || !rootBody) return true;
    const float halfWidth = HalfWidth();
    const engine::Vec3 lift = engine::kUp * kStraightLineLift;
    const engine::Vec3 from = rootBody->Owner().Position() + lift;
    const engine::Vec3 along = engine::Flat(to - from);
    if (engine::SqrLength(along) < 1e-6f) return true;
    const engine::Vec3 side = engine::Normalized(engine::Cross(along, engine::kUp)) * halfWidth;
    engine::QueryOptions options;
    options.Mask = StraightBlockingLayer;
    options.Triggers = engine::QueryTriggers::Ignore;
    // Lines along both its sides and its middle: a swept shape would not see a house it already scraped, and the
    // city's houses are one body a sector.
    auto& physics = engine::App().State<engine::Physics>();
    for (const engine::Vec3& offset : {engine::kZero, side, -side})
        if (physics.Linecast(from + offset, to + lift + offset, options)) return false;
    return true;
}

void Autopilot::OnStep() {
    if (!isWorking || !rootBody) return;
    const float step = World().Time().Delta();
    if (drivableVehicle && drivableVehicle->DeepInWater) {
        isWorking = false;
        rootBody->SetVelocity(engine::kZero);
        SetBrakeTorque(BrakeTorque);
        StopAgent(true);
        return;
    }
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate(step);
    speed = rootBody->Owner().InverseTransformDirection(rootBody->Velocity()).z;
    if (CurrentSpeedKmh() < StackVelocity && !isStacked) {
        stackTimer += step;
        if (stackTimer > StackTimeToAction) isStacked = true;
    }
    if (tactic == Tactic::Chase)
        ChaseStep(step);
    else if (tactic == Tactic::WaypointTour)
        WaypointStep();
    if (drivableVehicle) drivableVehicle->ApplyStabilization(step * StabilizationForce);
    DropSensorsStatus();
}

void Autopilot::ChaseStep(float step) {
    if (!NavMeshAgent || !NavMeshAgent->Owner().ActiveInHierarchy() || !isWorking) return;
    engine::Rigidbody* chased = ChaseTarget();
    target = chased;
    if (!chased) return;
    GetTargetEvent.Raise(chased->Owner());
    engine::Object& car = rootBody->Owner();
    const engine::Vec3 carAt = car.Position();
    const engine::Vec3 targetAt = chased->Owner().Position();
    const float distance = engine::Length(engine::Flat(targetAt - carAt));
    float throttle = 0;
    float steer = 0;
    const bool onGround = !drivableVehicle || drivableVehicle->OnGround;

    const bool targetSlow = engine::Length(chased->Velocity()) * kKmh < MaxTargetVelocityToDrop;
    if (distance < MaxDistanceToDrop && targetSlow) {
        steer = car.InverseTransformDirection(chased->Owner().Forward()).x;
        ProceedSensors(flags, CurrentSpeedKmh(), throttle, steer, 0);
        // The car's own forward speed, in metres per second: the officers jump out of a car still rolling to a stop.
        if (speed < DropSpeed && LetOutIfFree()) return;
    } else {
        const engine::Vec3 aim = targetAt + chased->Owner().Forward() * TargetForwardShift;
        engine::Vec3 heading;
        // Near, it heads straight for him only while nothing of the city stands between: it had driven at a house
        // he stood behind, backed off and driven at it again, its officer never getting out.
        const bool byWay = distance > NavigatorToUseDistance || !StraightLineClear(targetAt);
        engine::NavPath way;
        const float clearance = HalfWidth() + kCornerMargin;
        if (byWay) {
            SetDestination(aim, 1);
            way = NavMeshAgent->Path();
            heading = NavMeshAgent->DesiredVelocity();
            if (engine::SqrLength(engine::Flat(heading)) < 1e-4f)
                heading = aim - carAt;
            else if (way.Corners().size() > 1)
                heading = CornerClearAim(carAt, way.Corners(), clearance) - carAt;
        } else {
            heading = aim - carAt;
        }
        heading = engine::Normalized(engine::Flat(heading));
        steer = car.InverseTransformDirection(heading).x;
        float desired = cruiseVel;
        const bool turningRound = engine::Dot(heading, car.Forward()) < 0;
        if (turningRound) {
            steer = steer < 0 ? -1.0f : 1.0f;
            // A tenth of its cruise, but no slower than a fast car's tenth: a slow car had crept round at a walk.
            desired = std::min(std::max(cruiseVel * 0.1f, kTurnRoundPace), cruiseVel);
        }
        // No faster than it can take the turns ahead: it had raced round corners onto the pavement. Turning round
        // has its own pace, which the bound, taking the way behind for a hairpin, held down to a crawl.
        // On its way it turns only once within its clearance of the point off each corner, where it is handed on to
        // the next: braking for turns begun ten metres sooner, it came into a corner at 48 km/h, ran wide across the
        // far lane onto the parked cars and stuck there. Heading straight for whom it chases, it has no kerb's corner
        // to keep off and rounds its turn as a driver does.
        if (!turningRound)
            desired = std::min(desired, byWay ? CornerSpeedKmh(carAt, car.Forward(), way.Corners(), clearance)
                                              : CornerSpeedKmh(carAt, car.Forward(), {aim}, kCornerCut));
        if (engine::Distance(engine::Flat(carAt), engine::Flat(aim)) < CheckChaseDistance) desired = 0;
        // Towards a player who stands still, no faster than it can stop by the time it is near enough to get out.
        if (targetSlow) desired = std::min(desired, ApproachSpeedKmh(distance - MaxDistanceToDrop * 0.5f));
        ProceedSensors(flags, CurrentSpeedKmh(), throttle, steer, desired);
        // Its way lies behind it: it brakes hard down to the pace it turns round at, or pulls up to it as hard, where
        // the gentle throttle of the chase had let it run on the wrong way for a hundred metres before the turn
        // began, or creep round from a standstill. Not into what its front sensor touches.
        if (turningRound && !flags.frontS) {
            const float pace = std::fabs(speed) * kKmh;
            if (speed > 0 && pace > desired + kTurnRoundSlack)
                throttle = -1;
            else if (speed < 0 || pace < desired)
                throttle = 1;
        }
        // Stuck with its nose within the drop distance of him, nothing of the city between, it lets its officers out
        // where it stands: it had stalled against something a few metres short, backed off and stalled there again,
        // its siren going and no one getting out. Farther off, or with a house between, it backs off and tries anew.
        if (isStacked && !byWay && targetSlow && CurrentSpeedKmh() < StackVelocity &&
            distance - HalfLength() < MaxDistanceToDrop && LetOutIfFree())
            return;
        if (isStacked) isStacked = ProceedStack(step, stackTimer, stackSteerSign, throttle, steer);
    }
    StopAgent(!onGround);
    if (onGround) {
        ThrottleFixedUpdate(throttle, step);
        SteeringFixedUpdate(steer, step);
    }
    if (exitBlockTime > 0) exitBlockTime -= step;
}

bool Autopilot::LetOutIfFree() {
    if (exitBlockTime > 0 || !rootBody) return false;
    exitBlockTime = ExitBlockedCheckFreq;
    engine::Object& car = rootBody->Owner();
    engine::Vec3 offset{0};
    const bool doorBlocked =
        drivableVehicle && drivableVehicle->IsDoorBlockedOffset(DropPassengersBlockingLayer, &car, offset, true);
    engine::NavHit hit;
    // Over every area the officers may walk on, the pavements too, which the car's own way leaves out.
    const bool endsEarly = NavMeshAgent->SamplePath(kOfficerAreas, kPathSampleDistance, hit);
    const bool onWater = waterMask != 0 && hit.AreaMask() == static_cast<uint32_t>(waterMask);
    const bool deep = drivableVehicle && drivableVehicle->DeepInWater;
    const bool tank = drivableVehicle && drivableVehicle->GetVehicleType() == VehicleType::Tank;
    if (doorBlocked || endsEarly || deep || onWater || tank) return false;
    StopWorking();
    return true;
}

float Autopilot::HalfWidth() const {
    const VehicleSpecific* specific = drivableVehicle ? drivableVehicle->SpecificTemplate() : nullptr;
    return (specific ? specific->MaxWidth : kDefaultWidth) * 0.5f;
}

float Autopilot::HalfLength() const {
    const VehicleSpecific* specific = drivableVehicle ? drivableVehicle->SpecificTemplate() : nullptr;
    return (specific ? specific->MaxLength : kDefaultLength) * 0.5f;
}

void Autopilot::WaypointStep() {
    if (waypoints.size() < 2 || !rootBody) return;
    engine::Object* next = waypoints[static_cast<size_t>(waypointIndex)].Get();
    if (next && engine::Distance(next->Position(), rootBody->Owner().Position()) < CheckDistance) {
        waypointIndex = (waypointIndex + 1) % static_cast<int>(waypoints.size());
        next = waypoints[static_cast<size_t>(waypointIndex)].Get();
    }
    if (next) SetDestination(next->Position(), 1);
}

void Autopilot::ThrottleFixedUpdate(float throttle, float step) {
    if (!rootBody || !drivableVehicle) return;
    if (drivableVehicle->OnGround) {
        const bool braking = (throttle < 0 ? -1 : 1) * (speed < 0 ? -1 : 1) < 0;
        rootBody->AddForce(rootBody->Owner().Forward() *
                           (throttle * PullForce * step * (braking ? OnBrakeForceMultiplier : 1.0f)));
        // The wheels brake too, or a heavy car would take a block to stop on the pull alone.
        for (const auto& wheel : wheels)
            if (wheel) {
                wheel->MotorTorque = step * throttle * EngineTorque * wheelsKoef;
                wheel->BrakeTorque = braking ? std::fabs(throttle) * kBrakeTorquePerThrottle : 0;
            }
        if (NavMeshAgent && NavMeshAgent->IsStopped()) StopAgent(false);
    } else {
        for (const auto& wheel : wheels)
            if (wheel) wheel->MotorTorque = 0;
        StopAgent(true);
    }
}

void Autopilot::SteeringFixedUpdate(float steer, float step) {
    if (!rootBody) return;
    const bool tank = drivableVehicle && drivableVehicle->GetVehicleType() == VehicleType::Tank;
    const float sign = speed < 0 ? -1.0f : 1.0f;
    rootBody->AddTorque(rootBody->Owner().Up() * (sign * steer * RotateForce * step * (tank ? kTankSteerFactor : 1)));
    const float top = std::max(drivableVehicle ? drivableVehicle->MaxSpeed * kMs : 1.0f, 1.0f);
    const float factor = 1 - std::fabs(speed) / (1.2f * top);
    for (const auto& wheel : steeringWheels)
        if (wheel) wheel->SteerAngle = std::min(steer * SteerMaxAngle * factor, SteerMaxAngle);
}

void Autopilot::InitSensors() {
    const VehicleSpecific* specific = drivableVehicle ? drivableVehicle->SpecificTemplate() : nullptr;
    const float width = specific ? specific->MaxWidth : kDefaultWidth;
    const float height = specific ? specific->MaxHeight : kDefaultHeight;
    const float front = width / 2;
    const float side = width / 4;
    const float blocking = width / 4;
    const float xs[kSensorCount] = {0, (front + side) / 2, -(front + side) / 2, (width + blocking) / 2,
                                    -(width + blocking) / 2};
    const float widths[kSensorCount] = {front, side, side, blocking, blocking};
    for (int i = 0; i < kSensorCount; ++i) {
        engine::BoxCollider* box = sensors[static_cast<size_t>(i)].Get();
        if (!box) continue;
        box->SetIsTrigger(true);
        box->SetSize({widths[i], height, kLeastSensorDepth});
        box->SetCenter({xs[i], height / 2, kLeastSensorDepth / 2});
    }
    UpdateSensorLengths();
}

void Autopilot::UpdateSensorLengths() {
    const float velocity = std::min(std::fabs(speed), MaxSensorVelocity);
    for (int i = 0; i < kSensorCount; ++i) {
        engine::BoxCollider* box = sensors[static_cast<size_t>(i)].Get();
        if (!box) continue;
        const float depth = std::max(velocity * SensorSizeVelocityFactor * SensorsExpanders[static_cast<size_t>(i)] +
                                         SensorsShift[static_cast<size_t>(i)] + MinSensorSize,
                                     kLeastSensorDepth);
        engine::Vec3 size = box->Size();
        size.z = depth;
        box->SetSize(size);
        engine::Vec3 centre = box->Center();
        centre.z = depth / 2;
        box->SetCenter(centre);
    }
}

void TransformerAutopilot::Describe(engine::Fields<TransformerAutopilot>& fields) {
    fields.Extends<Autopilot>();
}
void TransformerAutopilot::DropPassangers() {
    DriverExit = true;
    isWorking = false;
    if (rootBody) rootBody->SetVelocity(engine::kZero);
    SetBrakeTorque(BrakeTorque);
    StopAgent(true);
    DrivableVehicle* car = drivableVehicle.Get();
    const CarTransformer* kind = car ? car->FindInChildren<CarTransformer>(true) : nullptr;
    if (!kind || !kind->NPCRobotPrefab) return;
    PoolManager& pool = PoolManager::Instance();
    // A full pool gives no robot: the car just stands, still holding its slot until it goes.
    engine::Object* robot = pool.GetFromPool(*kind->NPCRobotPrefab, car->Position(), car->Rotation());
    if (robot == nullptr) return;
    transformer = robot;
    // A copy last used in the harbour would start out wet, or drowning.
    if (auto* sensor = robot->FindInChildren<WaterSensor>(true)) sensor->Reset();
    TrafficManager* traffic = TrafficManager::Find();
    pool.AddBeforeReturnEvent(robot, PoolEvent(traffic, [traffic](engine::Object& copy) {
                                  if (traffic) traffic->FreeTransformerVehicleSlot();
                                  if (auto* shape = copy.Get<game::Transformer>()) shape->DeInit();
                              }));
    if (auto* status = robot->Get<BaseStatusNPC>()) {
        instanceDriver = status;
        officerDeath = engine::Listener<>(this, [this] { DropedCopKillEvent(); });
        status->DiedEvent.Add(officerDeath);
    }
    // The robot keeps the car's place among the transformers: this driver's own return frees one. It goes before
    // the car does, which the robot gives back to the pool as it unfolds.
    if (traffic) traffic->TakeTransformerVehicleSlot();
    const engine::Ref<DrivableVehicle> existing(car);
    pool.ReturnToPool(&Owner());
    if (auto* shape = robot->Get<game::Transformer>(); shape && existing) {
        shape->currentForm = TransformerForm::Car;
        const PlayerManager* players = PlayerManager::Instance();
        shape->Transform(existing.Get(), players ? players->Player.Get() : nullptr);
    }
}

void TransformerAutopilot::ChangeDropedCopKillEvent() {
    Autopilot::ChangeDropedCopKillEvent();
}

void CollisionTrigger::Describe(engine::Fields<CollisionTrigger>& fields) {
    fields.Add("SensorType", &CollisionTrigger::SensorType);
}
void CollisionTrigger::OnCreate() {
    autopilot = FindInParents<Autopilot>(true);
}
void CollisionTrigger::OnFrame() {
    if (!autopilot) autopilot = FindInParents<Autopilot>(true);
}
void CollisionTrigger::OnTriggerStay(engine::Collider& other) {
    if (autopilot) autopilot->OnSensorStay(other, SensorType);
}

void PoliceSiren::Describe(engine::Fields<PoliceSiren>& fields) {
    fields.Add("BlueLight", &PoliceSiren::BlueLight);
    fields.Add("RedLight", &PoliceSiren::RedLight);
    fields.Add("BlueMark", &PoliceSiren::BlueMark);
    fields.Add("RedMark", &PoliceSiren::RedMark);
    fields.Add("ChangeLightTime", &PoliceSiren::ChangeLightTime);
    fields.Add("SirenAudioSource", &PoliceSiren::SirenAudioSource);
    fields.Add("SirenSound", &PoliceSiren::SirenSound);
}
void PoliceSiren::OnCreate() {
    slowUpdateProc.emplace([this] { ToggleLights(); }, ChangeLightTime);
    DeInit();
}

void PoliceSiren::Init() {
    if (SirenAudioSource && SirenSound) SirenAudioSource->Clip = SirenSound;
    Start(InitDummyDriver());
}

engine::Routine PoliceSiren::InitDummyDriver() {
    co_await engine::Seconds(kFindDriverDelay);
    DrivableVehicle* car = FindInParents<DrivableVehicle>(true);
    DummyDriver* dummy = car ? car->DummyDriver.Get() : nullptr;
    if (!dummy) co_return;
    currentDummyDriver = dummy;
    dummy->DummyExitEvent.Add(this, [this] { DeInit(); });
    if (SirenAudioSource) {
        SirenAudioSource->Loop = true;
        SirenAudioSource->Play();
    }
    Start(MarkRoutine());
    working = true;
}

engine::Routine PoliceSiren::MarkRoutine() {
    while (true) {
        activeRedMark = !activeRedMark;
        if (RedMark) RedMark->SetActive(activeRedMark);
        if (BlueMark) BlueMark->SetActive(!activeRedMark);
        for (int frame = 0; frame < ChangeMarkerWaitingFrame; ++frame) co_await engine::NextFrame();
    }
}

void PoliceSiren::OnStep() {
    if (working && slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

void PoliceSiren::ToggleLights() {
    activeRedLight = !activeRedLight;
    if (RedLight) RedLight->SetActive(activeRedLight);
    if (BlueLight) BlueLight->SetActive(!activeRedLight);
}

void PoliceSiren::DeInit() {
    if (SirenAudioSource) {
        SirenAudioSource->Stop();
        SirenAudioSource->Clip = nullptr;
    }
    for (const auto* part : {&BlueLight, &RedLight, &BlueMark, &RedMark})
        if (*part) (*part)->SetActive(false);
    currentDummyDriver = nullptr;
    working = false;
    StopRoutines();
}

void BotCarSaver::Describe(engine::Fields<BotCarSaver>& fields) {
    fields.Add("MaxDistanceToTarget", &BotCarSaver::MaxDistanceToTarget);
}

}  // namespace game
