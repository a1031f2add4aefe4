#include "engine/audio/Spatial.h"

namespace engine {
namespace {

constexpr float kSide = kPi / 2;  ///< where a 2D sound's channels sit
/// Nearer than this a point has no direction worth panning to.
constexpr float kNoDirection = 1e-4f;

/// The shorter way round from one angle to another, in radians.
float LerpRadians(float from, float to, float t) {
    float delta = std::remainder(to - from, 2 * kPi);
    if (delta <= -kPi) delta += 2 * kPi;
    return from + delta * Clamp01(t);
}

}  // namespace

float DistanceGain(Rolloff rolloff, float distance, float leastDistance, float greatestDistance) {
    const float least = std::max(leastDistance, 0.0f);
    const float greatest = std::max(greatestDistance, least);
    if (distance <= least) return 1;
    if (distance >= greatest) return 0;
    // Falls from 1 at the least distance to 0 at the greatest.
    const float remaining = (greatest - distance) / (greatest - least);
    if (rolloff == Rolloff::Linear) return remaining;
    return least / distance * remaining;
}

Vec3 ListenerSpace(const Vec3& listenerPosition, const Quat& listenerRotation, const Vec3& point) {
    return Inverse(listenerRotation) * (point - listenerPosition);
}

float Azimuth(const Vec3& listenerSpacePoint) {
    const Vec3 flat = Flat(listenerSpacePoint);
    if (Length(flat) < kNoDirection) return 0;
    const float angle = std::atan2(flat.x, flat.z);
    return angle <= -kPi ? kPi : angle;
}

ChannelAngles PanAngles(float azimuth, float spatialBlend) {
    return {LerpRadians(-kSide, azimuth, spatialBlend), LerpRadians(kSide, azimuth, spatialBlend)};
}

float SpatialGain(float spatialBlend, Rolloff rolloff, float distance, float leastDistance, float greatestDistance) {
    return Lerp(1, DistanceGain(rolloff, distance, leastDistance, greatestDistance), spatialBlend);
}

}  // namespace engine
