#pragma once

#include <span>

#include "engine/core/Math.h"

// Inverse kinematics on plain world transforms, so that they need no scene. A chain lists joints from parent to
// child; turning one carries those after it round with it.
namespace engine {

struct Joint {
    Vec3 Position = kZero;  ///< world
    Quat Rotation = kIdentity;
};

/// How much of a look falls to each part, each from 0 to 1 (more is taken as 1). `Clamp` limits how far from the
/// body's facing the look may go: 0 turns all the way round, 0.5 up to 90 degrees, 1 not at all.
struct LookAtWeights {
    float Weight = 0;
    float Body = 0;
    float Head = 1;
    float Eyes = 0;
    float Clamp = 0.5f;
};

/// Turns the body joints (the spine up to the neck, sharing their part evenly), then the head joints, then each eye
/// so that the look along `facing` goes to `target`. `facing` is the character's forward, in world space.
void SolveLookAt(std::span<Joint> body, std::span<Joint> head, std::span<Joint> eyes, const Vec3& facing,
                 const Vec3& target, const LookAtWeights& weights);

/// Where a hand or foot should go. Weights run from 0 (as animated) to 1.
struct LimbGoal {
    Vec3 Position = kZero;
    Quat Rotation = kIdentity;
    Vec3 Hint = kZero;  ///< a point the middle joint bends towards, such as a spot behind the elbow
    float PositionWeight = 0;
    float RotationWeight = 0;
    float HintWeight = 0;
};

/// Bends a limb of two bones, upper to lower to end, so that its end reaches the goal or points straight at it
/// when it is out of reach. The bones keep their lengths.
void SolveTwoBone(Joint& upper, Joint& lower, Joint& end, const LimbGoal& goal);

}  // namespace engine
