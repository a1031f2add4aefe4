#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

/// One point where two colliders touch, as the receiver sees it.
struct ContactPoint {
    Vec3 Point = kZero;
    Vec3 Normal = kUp;         ///< from the other collider into this one
    float Separation = 0;      ///< metres; negative while they overlap
    Collider* This = nullptr;  ///< the receiver's collider at this point
    Collider* Other = nullptr;
};

/// Two bodies, or a body and a static collider, touching. Handed to both sides, each seeing itself as the receiver.
/// Pointers stay valid for the callback only.
struct Contact {
    Collider* Other = nullptr;  ///< the other side's collider at the first point
    Rigidbody* OtherBody = nullptr;
    /// The other's velocity minus the receiver's at the first point, spin included, from before the solver ran, so a
    /// crash reads as it happened.
    Vec3 RelativeVelocity = kZero;
    /// The impulse the receiver took in the step (newton seconds), pointing into it.
    Vec3 Impulse = kZero;
    std::vector<ContactPoint> Points;

    /// Along the first point's normal; positive while they approach.
    float ApproachSpeed() const { return Points.empty() ? 0 : Dot(RelativeVelocity, Points.front().Normal); }
};

}  // namespace engine
