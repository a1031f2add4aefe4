#include "game/traffic/TrafficDriver.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/World.h"

namespace game {
namespace {

float SignOf(float value) {
    return value < 0 ? -1.0f : 1.0f;
}

}  // namespace

REGISTER_TYPE(TrafficDriver);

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
    const float laneLength = engine::Length(lane);
    const float offLine = laneLength > 0 ? engine::Length(engine::Cross(target - carPosition, lane)) / laneLength : 0;
    if (offLine > TrafficDriver::LineFollowAccuracy * roadLineSize) {
        heading = engine::Normalized(heading + side * TrafficDriver::ReturnToLineSpeed * engine::Dot(side, heading));
        alignment *= 0.5f;
    }
    return heading;
}

DriveCommand Throttle(float desiredSpeed, float speed) {
    DriveCommand command;
    const float gap = desiredSpeed - speed;
    command.throttle = std::fabs(gap) <= TrafficDriver::SpeedAccuracy ? 0.0f : SignOf(gap);
    command.braking = SignOf(command.throttle) * SignOf(speed) < 0;
    return command;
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

void TrafficDriver::Init(std::shared_ptr<RoadMap>, engine::Rigidbody&, engine::Object&, int, int, int) {}
void TrafficDriver::DeInit() {}
void TrafficDriver::DisableControll() {
    IsControlled = false;
}
void TrafficDriver::DestroyVehicle() {}
void TrafficDriver::OnCreate() {}
void TrafficDriver::OnFrame() {}
void TrafficDriver::OnTriggerStay(engine::Collider&) {}
float TrafficDriver::CalcCurrentCruiseVel() const {
    return 0;
}
void TrafficDriver::SlowUpdate() {}
engine::Routine TrafficDriver::CalculateSpeedForwardVehicles(float) {
    co_return;
}
bool TrafficDriver::OnGround() const {
    return false;
}

}  // namespace game
