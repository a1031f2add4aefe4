#pragma once

#include "engine/core/Math.h"

// The arithmetic of where a sound seems to come from and how loud it is at a distance. Ours rather than the sound
// library's, so that the game can rely on it on any device.
namespace engine {

/// How a 3D sound fades between its least and greatest distance. Both are full within the least distance and
/// silent from the greatest one on.
enum class Rolloff {
    Inverse,  ///< least / distance, the way sound falls off in the open, eased to reach zero at the greatest
    Linear,   ///< a straight line from full to nothing
};

/// 0 to 1 for a listener `distance` metres away.
float DistanceGain(Rolloff rolloff, float distance, float leastDistance, float greatestDistance);

/// A point in the listener's own frame: +x to its right, +y up, +z ahead.
Vec3 ListenerSpace(const Vec3& listenerPosition, const Quat& listenerRotation, const Vec3& point);

/// Radians round the listener's up axis, 0 ahead and positive to the right, in (-pi, pi]. Ahead for a point
/// straight above, below or at the listener.
float Azimuth(const Vec3& listenerSpacePoint);

/// The directions the left and right channels of a voice come from, as azimuths.
struct ChannelAngles {
    float Left = 0;
    float Right = 0;
};

/// A 2D sound (`spatialBlend` 0) keeps its channels at the listener's two sides; a 3D one (1) brings both to the
/// sound's own direction; in between they move there by the shorter way round.
ChannelAngles PanAngles(float azimuth, float spatialBlend);

/// The volume a sound keeps at `distance`: all of it in 2D, the distance's share in 3D, and a blend between.
float SpatialGain(float spatialBlend, Rolloff rolloff, float distance, float leastDistance, float greatestDistance);

}  // namespace engine
