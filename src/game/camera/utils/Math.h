#pragma once

#include <array>
#include <utility>

#include "engine/core/Math.h"

namespace game {

/// Angles, directions and rotations of the camera. A view direction is kept as yaw (`rotX`, atan2(x, z)) and pitch
/// (`rotY`, positive looking up), in radians; tables give pitch in degrees, positive looking down.
class Math {
public:
    /// Degrees of a table to the pitch of a mode, and back.
    static constexpr float kDegreesToPitch = -0.01745329f;
    static constexpr float kPitchToDegrees = -57.29578f;

    static void ToSpherical(const engine::Vec3& dir, float& rotX, float& rotY);
    /// Of unit length.
    static void ToCartesian(float rotX, float rotY, engine::Vec3& dir);
    static engine::Vec3 ToCartesian(float rotX, float rotY);
    /// (x, 0, z) normalised; zero stays zero.
    static engine::Vec3 VectorXZ(const engine::Vec3& v);
    /// Takes the roll out of a rotation, keeping its view direction.
    static void CorrectRotationUp(engine::Quat& rot);

    template <class T>
    static void Swap(T& a, T& b) {
        std::swap(a, b);
    }

    /// The critically damped spring towards `target` with smoothing time at least 0.0001 s, its change limited to
    /// `maxSpeed` × the smoothing time; it never passes the target, and stops there.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    /// The same for each component, with unlimited speed.
    static engine::Vec3 SmoothDamp(const engine::Vec3& current, const engine::Vec3& target, engine::Vec3& velocity,
                                   float smoothTime, float deltaTime);
    /// For degrees: along the shorter way round.
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime);

    static float ExpN(float x, float n);
    /// Where `a`, clamped, lies between the two, 0 to 1; 1 when `min` is not below `max`.
    static float NormalizeValueInRange(float a, float min, float max);
    static float DeNormalizeValueInRange(float a, float min, float max);
    static bool IsInRange(float a, float min, float max) { return min <= a && a <= max; }
    /// Into [-π, π] by one turn at most.
    static void ToPIRange(float& angle);
    static float Sqr(float x) { return x * x; }
    /// `val` moved towards `target` by `timeRel` × `speedPerSec`, without passing it.
    static float ConvergeToValue(float target, float val, float timeRel, float speedPerSec);

    /// A plane as (normal, distance): points p with dot(normal, p) + distance = 0.
    using Plane = engine::Vec4;
    static engine::Vec3 Intersection3Planes(const Plane& p0, const Plane& p1, const Plane& p2);
};

}  // namespace game
