/*
 * Stateless conversions for the camera: a direction to yaw and pitch and back, a value to its
 * share of a range and back, the levelling of a rotation, and the point where three planes meet.
 */
#include "game/camera/utils/Math.h"

#include <cmath>

namespace game {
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

float Math::NormalizeValueInRange(float a, float min, float max) {
    // Negated so that a NaN bound returns here too, and the division below never has a zero width.
    if (!(min < max)) return 1;
    return (engine::Clamp(a, min, max) - min) / (max - min);
}

float Math::DeNormalizeValueInRange(float a, float min, float max) {
    return min + (max - min) * engine::Clamp01(a);
}

engine::Vec3 Math::Intersection3Planes(const Plane& p0, const Plane& p1, const Plane& p2) {
    const engine::Vec3 n0(p0), n1(p1), n2(p2);
    const float det = engine::Dot(n0, engine::Cross(n1, n2));
    // A zero determinant means the three normals lie in one plane, so there is no single common
    // point to divide out.
    if (det == 0) return engine::kZero;
    return (engine::Cross(n1, n2) * -p0.w + engine::Cross(n2, n0) * -p1.w + engine::Cross(n0, n1) * -p2.w) / det;
}

}  // namespace game
