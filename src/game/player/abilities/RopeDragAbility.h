#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Queries.h"

namespace game {

/// The common pull of the rope on whatever it yanks. Distances in metres, velocity changes in metres a second.
class RopeDragAbility {
public:
    /// Metres a second of lift given with every pull, before the up multiplier.
    static constexpr float DragVerticalSpeedComponent = 5;

    /// The pull for a target `distance` away: grows up to 50 at 50 m and falls off beyond, 0 below 1 m.
    static float ForceScale(float distance);
    static float TargetDistance(const engine::RaycastHit& raycastHit, const engine::Rigidbody& source);
    /// Unit direction from the source to the hit point.
    static engine::Vec3 TargetDirection(const engine::RaycastHit& raycastHit, const engine::Rigidbody& source);
    /// The hit point relative to the hit collider's object.
    static engine::Vec3 MovingTargetOffset(const engine::RaycastHit& raycastHit);
    /// The velocity change a pull gives: up × 5 × `upMultiplier` − towards-target × ForceScale × `directionMultiplier`.
    static engine::Vec3 PushVelocity(const engine::Vec3& source, const engine::Vec3& hitPoint,
                                     float directionMultiplier, float upMultiplier);
    /// Stops `body` and gives it the pull at its position + `offset`.
    static void Push(engine::Rigidbody& body, float directionMultiplier, float upMultiplier, const engine::Vec3& offset,
                     const engine::RaycastHit& raycastHit, const engine::Rigidbody& source);
};

}  // namespace game
