#include "game/traffic/Autopilot.h"

#include <cmath>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/World.h"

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

bool PathEndsEarly(bool sampled, bool reachedEnd) {
    return sampled && !reachedEnd;
}

void Autopilot::Describe(engine::Fields<Autopilot>& fields) {
    fields.Add("Triggers", &Autopilot::Triggers);
    fields.Add("NavMeshAgent", &Autopilot::NavMeshAgent);
    fields.Add("DropPassengersBlockingLayer", &Autopilot::DropPassengersBlockingLayer);
    fields.Add("IsCopCar", &Autopilot::IsCopCar);
    fields.Add("MaxDistanceToDrop", &Autopilot::MaxDistanceToDrop);
}

void Autopilot::InitChase(engine::Rigidbody&) {}
void Autopilot::InitWaypointTour(std::vector<engine::Ref<engine::Object>>, engine::Rigidbody&) {}
void Autopilot::Init(Tactic newTactic, engine::Rigidbody*) {
    tactic = newTactic;
}
void Autopilot::DeInit() {
    isWorking = false;
}
void Autopilot::StopWorking() {
    isWorking = false;
    DropPassangers();
    DropPassengersEvent.Raise();
}
void Autopilot::DropPassangers() {}
void Autopilot::DropedCopKillEvent() {
    DriverWasKilled = true;
}
void Autopilot::ChangeDropedCopKillEvent() {}
void Autopilot::SetDestination(const engine::Vec3&, float) {}
void Autopilot::OnSensorStay(engine::Collider&, Sensor) {}
void Autopilot::SetBrakeTorque(float) {}
void Autopilot::KeepNavigatorPlace() {}
void Autopilot::OnCreate() {}
void Autopilot::OnFrame() {}
void Autopilot::OnStep() {}
void Autopilot::ChaseStep(float) {}
void Autopilot::WaypointStep() {}
void Autopilot::ThrottleFixedUpdate(float, float) {}
void Autopilot::SteeringFixedUpdate(float, float) {}
void Autopilot::InitSensors() {}
void Autopilot::UpdateSensorLengths() {}
float Autopilot::CurrentSpeedKmh() const {
    return 0;
}
void Autopilot::StopAgent(bool) {}

void TransformerAutopilot::Describe(engine::Fields<TransformerAutopilot>& fields) {
    fields.Extends<Autopilot>();
}
void TransformerAutopilot::DropPassangers() {}
void TransformerAutopilot::ChangeDropedCopKillEvent() {}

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
void PoliceSiren::Init() {}
void PoliceSiren::DeInit() {}
void PoliceSiren::OnCreate() {}
void PoliceSiren::OnStep() {}
engine::Routine PoliceSiren::InitDummyDriver() {
    co_return;
}
engine::Routine PoliceSiren::MarkRoutine() {
    co_return;
}
void PoliceSiren::ToggleLights() {}

void BotCarSaver::Describe(engine::Fields<BotCarSaver>& fields) {
    fields.Add("MaxDistanceToTarget", &BotCarSaver::MaxDistanceToTarget);
}

}  // namespace game
