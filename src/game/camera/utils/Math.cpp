#include "game/camera/utils/Math.h"

#include <cmath>

namespace game {
namespace {

constexpr float kShortestSmoothTime = 0.0001f;

}  // namespace

void Math::ToSpherical(const engine::Vec3& dir, float& rotX, float& rotY) {
    rotX = std::atan2(dir.x, dir.z);
    rotY = std::atan2(dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z));
}

void Math::ToCartesian(float rotX, float rotY, engine::Vec3& dir) {
    dir = ToCartesian(rotX, rotY);
}

engine::Vec3 Math::ToCartesian(float rotX, float rotY) {
    return {std::cos(rotY) * std::sin(rotX), std::sin(rotY), std::cos(rotY) * std::cos(rotX)};
}

engine::Vec3 Math::VectorXZ(const engine::Vec3& v) {
    return engine::Normalized(engine::Flat(v));
}

void Math::CorrectRotationUp(engine::Quat& rot) {
    rot = engine::LookRotation(rot * engine::kForward, engine::kUp);
}

float Math::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                       float deltaTime) {
    smoothTime = std::max(kShortestSmoothTime, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float wanted = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = engine::Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float tmp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * tmp) * decay;
    float result = target + (change + tmp) * decay;
    if ((wanted - current > 0) == (result > wanted)) {
        result = wanted;
        velocity = 0;
    }
    return result;
}

engine::Vec3 Math::SmoothDamp(const engine::Vec3& current, const engine::Vec3& target, engine::Vec3& velocity,
                              float smoothTime, float deltaTime) {
    engine::Vec3 result;
    for (int i = 0; i < 3; ++i) {
        result[i] = SmoothDamp(current[i], target[i], velocity[i], smoothTime, engine::kInfinity, deltaTime);
    }
    return result;
}

float Math::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    return SmoothDamp(current, current + engine::DeltaAngle(current, target), velocity, smoothTime, engine::kInfinity,
                      deltaTime);
}

float Math::ExpN(float x, float n) {
    return std::exp(n * std::log(x));
}

float Math::NormalizeValueInRange(float a, float min, float max) {
    if (!(min < max)) return 1;
    return (engine::Clamp(a, min, max) - min) / (max - min);
}

float Math::DeNormalizeValueInRange(float a, float min, float max) {
    return min + (max - min) * engine::Clamp01(a);
}

void Math::ToPIRange(float& angle) {
    if (angle < -engine::kPi) angle += 2 * engine::kPi;
    if (angle > engine::kPi) angle -= 2 * engine::kPi;
}

float Math::ConvergeToValue(float target, float val, float timeRel, float speedPerSec) {
    const float step = timeRel * speedPerSec;
    if (val < target) return std::min(val + step, target);
    return std::max(val - step, target);
}

engine::Vec3 Math::Intersection3Planes(const Plane& p0, const Plane& p1, const Plane& p2) {
    const engine::Vec3 n0(p0), n1(p1), n2(p2);
    const float det = engine::Dot(n0, engine::Cross(n1, n2));
    if (det == 0) return engine::kZero;
    return (engine::Cross(n1, n2) * -p0.w + engine::Cross(n2, n0) * -p1.w + engine::Cross(n0, n1) * -p2.w) / det;
}

}  // namespace game
