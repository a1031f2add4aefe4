/*
 * Implements the scalar, angle, noise, vector and rotation helpers. Angles are in degrees unless a
 * parameter name says radians. Vector turns are built from an angle, an axis and `AngleAxis`, and
 * the scalar dampers go through the vector `SmoothDamp`. Degenerate input such as a zero-length
 * direction mostly gets an explicit fallback instead of a division by zero.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

int Saturate(double whole) {
    using Limits = std::numeric_limits<int>;
    // Clamped while still a double, because casting a value that int can't hold is undefined: 3e9
    // gives 2147483647.
    return std::isnan(whole) ? 0 : static_cast<int>(Clamp(whole, Limits::min(), Limits::max()));
}

Vec3 AnyPerpendicular(const Vec3& direction) {
    // Up is projected unless the direction is nearly vertical, where little of it would remain;
    // forward is then far from parallel.
    return Normalized(std::abs(direction.y) < 0.9f ? ProjectOnPlane(kUp, direction) : Cross(direction, kForward));
}

/// The axis that turns one unit vector to another by the shortest way.
Vec3 TurningAxis(const Vec3& from, const Vec3& to) {
    const Vec3 axis = Normalized(Cross(from, to));
    // The cross product vanishes for parallel vectors. For opposite ones any perpendicular gives a
    // valid half turn; for equal ones the angle is 0 and the axis doesn't matter.
    return axis == kZero ? AnyPerpendicular(from) : axis;
}

// Hashes a grid corner to one of four diagonal gradients and returns its dot product with the
// offset (x, y) from that corner. Unsigned arithmetic lets the products wrap.
float Slope(int cellX, int cellY, float x, float y) {
    uint32_t hash = static_cast<uint32_t>(cellX) * 0x9E3779B1u ^ static_cast<uint32_t>(cellY) * 0x85EBCA77u;
    hash = (hash ^ (hash >> 15)) * 0x2C1B3C6Du;
    return ((hash & 0x10000u) ? x : -x) + ((hash & 0x20000u) ? y : -y);
}

}  // namespace

int RoundToInt(double value) {
    // With the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    return Saturate(std::nearbyint(value));
}

int FloorToInt(double value) {
    return Saturate(std::floor(value));
}

int CeilToInt(double value) {
    return Saturate(std::ceil(value));
}

bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000. The second term keeps it
    // above zero, as the strict comparison would otherwise reject 0 against 0.
    return std::abs(a - b) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), kSmallestFloat * 8);
}

float InverseLerp(float from, float to, float value) {
    // Falling ranges work too: from 10 to 0, the value 4 gives 0.6.
    return from == to ? 0 : Clamp01((value - from) / (to - from));
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    return Lerp(from, to, t * t * (3 - 2 * t));
}

float MoveTowards(float current, float target, float maxStep) {
    return std::abs(target - current) <= maxStep ? target : current + Sign(target - current) * maxStep;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float elapsed, float maxSpeed) {
    Vec3 velocity3{velocity, 0, 0};
    const Vec3 result = SmoothDamp(Vec3{current, 0, 0}, Vec3{target, 0, 0}, velocity3, smoothTime, elapsed, maxSpeed);
    velocity = velocity3.x;
    return result.x;
}

float Repeat(float value, float length) {
    if (length <= 0) return 0;
    // Floor makes negative values wrap upwards: Repeat(-1, 360) is 359.
    const float wrapped = value - std::floor(value / length) * length;
    // A tiny negative value can round up to `length` itself; returning 0 keeps the result in [0,
    // length).
    return wrapped >= 0 && wrapped < length ? wrapped : 0;
}

float PingPong(float value, float length) {
    // Folds a double-length cycle: with length 2, the value 3 gives 2 - |3 - 2| = 1.
    return length - std::abs(Repeat(value, 2 * length) - length);
}

float DeltaAngle(float from, float to) {
    const float delta = Repeat(to - from, 360);
    // The result lies in (-180, 180]: from 350 to 10 is 20, and from 10 to 350 is -20.
    return delta > 180 ? delta - 360 : delta;
}

float LerpAngle(float from, float to, float t) {
    // Not wrapped afterwards: halfway from 350 to 10 is 360.
    return from + DeltaAngle(from, to) * Clamp01(t);
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float elapsed, float maxSpeed) {
    // Restates the target within half a turn of `current`, so damping from 350 to 10 aims at 370.
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, elapsed, maxSpeed);
}

float MoveTowardsAngle(float current, float target, float maxStep) {
    const float delta = DeltaAngle(current, target);
    return std::abs(delta) <= maxStep ? target : current + Sign(delta) * maxStep;
}

float PerlinNoise(float x, float y) {
    // Cells must be taken before x and y are cut to their fractions. The remainder also keeps
    // `cellX + 1` from overflowing when the floor has saturated.
    const int cellX = FloorToInt(x) % 4096, cellY = FloorToInt(y) % 4096;
    x -= std::floor(x);
    y -= std::floor(y);
    const float below = SmoothStep(Slope(cellX, cellY, x, y), Slope(cellX + 1, cellY, x - 1, y), x);
    const float above = SmoothStep(Slope(cellX, cellY + 1, x, y - 1), Slope(cellX + 1, cellY + 1, x - 1, y - 1), x);
    // Maps [-1, 1] to [0, 1]. At whole coordinates the nearest corner's offset is zero, so the
    // result is 0.5.
    return 0.5f + 0.5f * SmoothStep(below, above, y);
}

Vec3 Project(const Vec3& v, const Vec3& onto) {
    const float square = SqrLength(onto);
    // `onto` may have any length. A near-zero one yields zero, so `ProjectOnPlane` then returns
    // its input unchanged.
    return square < 1e-12f ? kZero : onto * (Dot(v, onto) / square);
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    return v - Project(v, normal);
}

Vec3 Reflect(const Vec3& v, const Vec3& normal) {
    // `normal` must have unit length: (1, -1, 0) off (0, 1, 0) gives (1, 1, 0).
    return v - 2 * Dot(v, normal) * normal;
}

float Angle(const Vec3& a, const Vec3& b) {
    if (SqrLength(a) * SqrLength(b) < 1e-30f) return 0;
    // Both arguments scale with the two lengths, so unnormalised vectors work, and unlike an
    // arccosine this stays precise near 0 and 180.
    return std::atan2(Length(Cross(a, b)), Dot(a, b)) * kRadToDeg;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    return Angle(from, to) * Sign(Dot(axis, Cross(from, to)));
}

Vec3 Slerp(const Vec3& from, const Vec3& to, float t) {
    const Vec3 start = Normalized(from), end = Normalized(to);
    if (start == kZero || end == kZero) return Lerp(from, to, t);
    const Quat turn = AngleAxis(Angle(start, end) * Clamp01(t), TurningAxis(start, end));
    // Direction and length blend apart: halfway from (2, 0, 0) to (0, 4, 0) lies at 45 degrees
    // with length 3.
    return turn * start * Lerp(Length(from), Length(to), t);
}

Vec3 RotateTowards(const Vec3& current, const Vec3& target, float maxRadians, float maxLengthStep) {
    const Vec3 start = Normalized(current), end = Normalized(target);
    if (start == kZero || end == kZero) return MoveTowards(current, target, maxLengthStep);
    // `Angle` gives degrees, hence the conversion; the minimum stops the turn at the target.
    const Quat turn = AngleAxis(std::min(Angle(start, end), maxRadians * kRadToDeg), TurningAxis(start, end));
    return turn * start * MoveTowards(Length(current), Length(target), maxLengthStep);
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float elapsed,
                float maxSpeed) {
    if (elapsed <= 0) return current;
    // Keeps the division below finite for a zero smoothing time.
    smoothTime = std::max(smoothTime, 1e-4f);
    const float frequency = 2 / smoothTime;
    const float decay = std::exp(-frequency * elapsed);
    // Limiting the offset caps the speed: the spring pulls towards `current - offset`, which is
    // the target itself when the limit isn't reached.
    const Vec3 offset = ClampLength(current - target, maxSpeed * smoothTime);
    const Vec3 drift = (velocity + frequency * offset) * elapsed;
    // The closed solution of a critically damped spring. From 0 to 10 at rest, with smoothTime 1,
    // elapsed 0.5 and no speed limit in reach, offset and drift are both -10, giving 10 - 20 *
    // 0.368 = 2.64.
    const Vec3 result = current - offset + (offset + drift) * decay;
    // Positive once the result lies beyond the target as seen from `current`; it then lands there
    // at rest.
    const bool overshot = Dot(target - current, result - target) > 0;
    velocity = overshot ? kZero : (velocity - frequency * drift) * decay;
    return overshot ? target : result;
}

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Quat Euler(float pitch, float yaw, float roll) {
    // The rightmost factor acts first: roll, then pitch, then yaw.
    return AngleAxis(yaw, kUp) * AngleAxis(pitch, kRight) * AngleAxis(roll, kForward);
}

Quat Euler(const Vec3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vec3 EulerAngles(const Quat& rotation) {
    const Mat3 axes = glm::mat3_cast(Normalized(rotation));
    const Vec3 &right = axes[0], &up = axes[1], &forward = axes[2];
    const float level = std::hypot(forward.x, forward.z);
    // Pitch stays within 90 degrees of level, so angles can come back as an equal but different
    // triple: (120, 0, 0) reads as (60, 180, 180).
    const float pitch = std::atan2(-forward.y, level);
    // Looking straight up or down, yaw and roll are the same turn; it is reported as yaw.
    const bool vertical = level < 1e-4f;
    // Forward has no usable heading when vertical, so yaw comes from the right axis: (90, 30, 10)
    // reads as (90, 20, 0).
    const float yaw = vertical ? std::atan2(-right.z, right.x) : std::atan2(forward.x, forward.z);
    const float roll = vertical ? 0 : std::atan2(right.y, up.y);
    // Rounding noise just below zero must not read back as 359.99997.
    const auto wrap = [](float radians) { return std::abs(radians) < 1e-6f ? 0 : Repeat(radians * kRadToDeg, 360); };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    const Vec3 unit = Normalized(axis);
    return unit == kZero ? kIdentity : glm::angleAxis(degrees * kDegToRad, unit);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 z = Normalized(forward);
    if (z == kZero) return kIdentity;
    const Vec3 x = Normalized(Cross(Normalized(up), z));
    // `up` is parallel to `forward` or zero, so it can't fix the roll; the shortest turn is used.
    if (x == kZero) return FromToRotation(kForward, z);
    // `up` is only a hint: the true up axis is rebuilt as z cross x, which keeps the three axes
    // perpendicular.
    return Normalized(glm::quat_cast(Mat3(x, Cross(z, x), z)));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 start = Normalized(from), end = Normalized(to);
    if (start == kZero || end == kZero) return kIdentity;
    return AngleAxis(Angle(start, end), TurningAxis(start, end));
}

Quat Normalized(const Quat& rotation) {
    return glm::normalize(rotation);
}

float Angle(const Quat& a, const Quat& b) {
    const Quat turn = Inverse(a) * b;
    // q and -q are the same rotation; the absolute w picks the smaller angle, so a 270 degree turn
    // measures 90.
    return 2 * std::atan2(Length(Vec3{turn.x, turn.y, turn.z}), std::abs(turn.w)) * kRadToDeg;
}

Quat Lerp(const Quat& from, const Quat& to, float t) {
    t = Clamp01(t);
    // The sign flips `to` onto the same side as `from`, so the blend takes the shorter way.
    return Normalized(from * (1 - t) + to * (Sign(glm::dot(from, to)) * t));
}

Quat Slerp(const Quat& from, const Quat& to, float t) {
    return Normalized(glm::slerp(from, to, Clamp01(t)));
}

Quat RotateTowards(const Quat& current, const Quat& target, float maxDegrees) {
    const float angle = Angle(current, target);
    // With 90 degrees to go and a limit of 30, this slerps by a third. The zero test prevents a
    // division by zero when `maxDegrees` is negative.
    return angle <= maxDegrees || angle == 0 ? target : Slerp(current, target, maxDegrees / angle);
}

bool IsFinite(const Quat& rotation) {
    return IsFinite(Vec3{rotation.x, rotation.y, rotation.z}) && std::isfinite(rotation.w);
}

Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    const Mat3 axes = glm::mat3_cast(rotation);
    // Columns are the scaled axes and the position, so a point is scaled along the object's own
    // axes, then rotated, then moved.
    return {Vec4(axes[0] * scale.x, 0), Vec4(axes[1] * scale.y, 0), Vec4(axes[2] * scale.z, 0), Vec4(position, 1)};
}

}  // namespace engine
