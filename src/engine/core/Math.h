#pragma once

#include <cmath>
#include <limits>
#include <numbers>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Space is left-handed and in metres: +x right, +y up, +z forward. Angles are degrees unless a name says otherwise.
namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kDegToRad = kPi / 180;
inline constexpr float kRadToDeg = 180 / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
inline constexpr float kSmallestFloat = std::numeric_limits<float>::denorm_min();

inline constexpr Vec3 kZero{0, 0, 0};
inline constexpr Vec3 kOne{1, 1, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kLeft{-1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kDown{0, -1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kBack{0, 0, -1};
inline constexpr Quat kIdentity{1, 0, 0, 0};

// Numbers

/// Tests the lower bound first, and tolerates `low > high`.
template <class T>
constexpr T Clamp(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
    if (value < low) return low;
    return value > high ? high : value;
}
constexpr float Clamp01(float value) {
    return Clamp(value, 0, 1);
}
/// 1 for zero.
constexpr float Sign(float value) {
    return value < 0 ? -1.0f : 1.0f;
}
constexpr float Square(float value) {
    return value * value;
}
/// Halves go to the even neighbour.
inline float Round(float value) {
    return std::nearbyint(value);
}
/// Halves go to the even neighbour. Like the next two, it saturates at the limits of `int`.
int RoundToInt(double value);
int FloorToInt(double value);
int CeilToInt(double value);
bool Approximately(float a, float b);

template <class T>
constexpr T LerpUnclamped(const T& from, const std::type_identity_t<T>& to, float t) {
    return from + (to - from) * t;
}
constexpr float Lerp(float from, float to, float t) {
    return LerpUnclamped(from, to, Clamp01(t));
}
/// Where `value` lies between the two, in [0, 1]; 0 when they are equal.
float InverseLerp(float from, float to, float value);
/// Eases in and out between the two as `t` goes from 0 to 1.
float SmoothStep(float from, float to, float t);
float MoveTowards(float current, float target, float maxStep);
/// A critically damped spring that takes about `smoothTime` seconds; `velocity` is its state.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float elapsed,
                 float maxSpeed = kInfinity);
/// Wraps into [0, length).
float Repeat(float value, float length);
float PingPong(float value, float length);
/// The shortest turn between two angles, in (-180, 180].
float DeltaAngle(float from, float to);
float LerpAngle(float from, float to, float t);
/// `SmoothDamp` for degrees, along the shorter way round; the result may lie beyond [0, 360).
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float elapsed,
                      float maxSpeed = kInfinity);
float MoveTowardsAngle(float current, float target, float maxStep);
/// Smooth noise in about [0, 1].
float PerlinNoise(float x, float y);

// Vectors

template <int N>
using Vec = glm::vec<N, float>;

template <int N>
float Dot(const Vec<N>& a, const Vec<N>& b) {
    return glm::dot(a, b);
}
template <int N>
float SqrLength(const Vec<N>& v) {
    return glm::dot(v, v);
}
template <int N>
float Length(const Vec<N>& v) {
    return glm::length(v);
}
template <int N>
float Distance(const Vec<N>& a, const Vec<N>& b) {
    return glm::length(a - b);
}
template <int N>
float SqrDistance(const Vec<N>& a, const Vec<N>& b) {
    return SqrLength(a - b);
}
/// Zero for a vector too short to have a direction.
template <int N>
Vec<N> Normalized(const Vec<N>& v) {
    const float length = Length(v);
    return length > 1e-5f ? v / length : Vec<N>(0);
}
template <int N>
Vec<N> ClampLength(const Vec<N>& v, float maxLength) {
    return SqrLength(v) > maxLength * maxLength ? Normalized(v) * maxLength : v;
}
template <int N>
Vec<N> Lerp(const Vec<N>& from, const Vec<N>& to, float t) {
    return LerpUnclamped(from, to, Clamp01(t));
}
template <int N>
Vec<N> MoveTowards(const Vec<N>& current, const Vec<N>& target, float maxStep) {
    const float distance = Distance(current, target);
    return distance <= maxStep || distance == 0 ? target : current + (target - current) * (maxStep / distance);
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return glm::cross(a, b);
}
/// The vector with no height.
constexpr Vec3 Flat(const Vec3& v) {
    return {v.x, 0, v.z};
}
constexpr Vec3 WithY(const Vec3& v, float y) {
    return {v.x, y, v.z};
}
Vec3 Project(const Vec3& v, const Vec3& onto);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
Vec3 Reflect(const Vec3& v, const Vec3& normal);
/// In [0, 180]; 0 when either is zero.
float Angle(const Vec3& a, const Vec3& b);
/// Positive when `from` turns clockwise to `to`, seen from the tip of `axis`.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
/// Turns the direction and blends the length.
Vec3 Slerp(const Vec3& from, const Vec3& to, float t);
Vec3 RotateTowards(const Vec3& current, const Vec3& target, float maxRadians, float maxLengthStep);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float elapsed,
                float maxSpeed = kInfinity);
bool IsFinite(const Vec3& v);

// Rotations

/// Applies roll (z), then pitch (x), then yaw (y). Positive pitch looks down, positive yaw turns right.
Quat Euler(float pitch, float yaw, float roll);
Quat Euler(const Vec3& degrees);
/// Each angle in [0, 360).
Vec3 EulerAngles(const Quat& rotation);
Quat AngleAxis(float degrees, const Vec3& axis);
/// The identity when `forward` is zero.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat FromToRotation(const Vec3& from, const Vec3& to);
inline Quat Inverse(const Quat& rotation) {
    return glm::conjugate(rotation);
}
Quat Normalized(const Quat& rotation);
float Angle(const Quat& a, const Quat& b);
Quat Lerp(const Quat& from, const Quat& to, float t);
Quat Slerp(const Quat& from, const Quat& to, float t);
Quat RotateTowards(const Quat& current, const Quat& target, float maxDegrees);
bool IsFinite(const Quat& rotation);

/// Scales, then rotates, then moves.
Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace engine
