#pragma once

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

    /// Where `a`, clamped, lies between the two, 0 to 1; 1 when `min` is not below `max`.
    static float NormalizeValueInRange(float a, float min, float max);
    static float DeNormalizeValueInRange(float a, float min, float max);

    /// A plane as (normal, distance): points p with dot(normal, p) + distance = 0.
    using Plane = engine::Vec4;
    static engine::Vec3 Intersection3Planes(const Plane& p0, const Plane& p1, const Plane& p2);
};

}  // namespace game
