#pragma once

#include "bake/frame/Recipe.h"
#include "bake/mesh/GltfWriter.h"

namespace bake {

/// One cycle of two steps, in metres, seconds and degrees. With no speed it is a breathing stand.
struct Gait {
    float Speed = 0, Seconds = 1;
    /// The share of the cycle each foot is planted for.
    float Stance = 0.6f;
    float Lift = 0, Crouch = 0.02f, Bob = 0, Lean = 0, Swing = 0, Elbow = 15;
    /// Degrees the toes point down as a foot leaves the ground, and up (negative) as its heel meets it.
    float Heel = 0, Toe = 0;
};

/// Where a shoe meets the ground, from its ankle at rest: the foot rolls over these.
inline constexpr Vec3 kHeel{0, -0.09f, -0.07f}, kBall{0, -0.09f, 0.13f};

/// A track for each bone, in the skeleton's order, and last the root's.
Clip MakeGait(const Gait& gait);
/// A clip of a clip file that has a `speed`.
Gait ReadGait(const engine::Node& source);

}  // namespace bake
