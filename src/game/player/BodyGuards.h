#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Queries.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class AnimationController;

/// Where a body that would have passed through a surface between two steps is put instead: short of the hit by
/// `partialExtent` along its move, with `offset` (the ray's height above the body's origin) taken off again.
engine::Vec3 StopShortOfHit(const engine::Vec3& hitPoint, const engine::Vec3& movement, float partialExtent,
                            const engine::Vec3& offset);

/// Keeps a fast airborne body from tunnelling through colliders between two physics steps: a ray along the last
/// step's move, at `offset` above the body, stops it at what it would have passed.
class DontGoThroughThings : public engine::Component {
public:
    static constexpr float minDeltaTime = 0.3f;  ///< seconds; after a longer gap the guard starts over
    static constexpr float kMaxSpeedAfterStop = 5;
    /// A move longer than twice what his speed carries him in the time, and this much more, was a placement (a
    /// teleport, a seat left, a way out of a building) and no tunnelling.
    static constexpr float kPlacedMargin = 0.5f;

    bool sendTriggerMessage = false;
    engine::LayerSet layerMask;
    float skinWidth = 0.1f;  ///< share of the smallest half-extent kept free in front of a hit

    static void Describe(engine::Fields<DontGoThroughThings>& fields);

    /// After the body was moved on purpose, so that the jump is not taken for a tunnelling move.
    void SetPrevPostion();
    void SetPrevPostion(const engine::Vec3& newPosition);

private:
    void OnStart() override;
    void OnStep() override;

    float minimumExtent = 0;
    float partialExtent = 0;
    double previousTime = 0;
    engine::Vec3 previousPosition = engine::kZero;
    float previousSpeed = 0;
    engine::Vec3 offset{0, 1, 0};
    engine::Ref<engine::Rigidbody> myRigidbody;
    engine::Ref<engine::Collider> myCollider;
    engine::Ref<AnimationController> controller;
};

/// Puts the hero back out in the street when he gets into a building's volume: a search that wanders 5 to 9 metres
/// a try in random directions until a ray straight down meets the ground (layer 8) outside every building, then sets
/// him on it. The wander is held near where he came in, and when it finds no street in its tries he is
/// set out through the nearest side of this building.
class DontGoTrowBuilding : public engine::Component {
public:
    static constexpr int kGroundLayer = 8;
    static constexpr int kMaxTries = 24;
    static constexpr int kMinStep = 5;             ///< whole metres of a try, from this
    static constexpr int kMaxStep = 9;             ///< to this
    static constexpr float kMaxWander = 30;        ///< a try farther than this from where he came in starts again there
    static constexpr float kSideClearance = 1.5f;  ///< how far beyond the building's side the last resort sets him
    static constexpr float kRayLift = 10;
    static constexpr float kChestAbove = 1;  ///< where the insides meet a hero standing on the ground
    /// He is set this little above the ground, to stand on it at once: dropped from a metre beside a wall, he
    /// caught hold of it and clung there.
    static constexpr float kSetAbove = 0.05f;

    static void Describe(engine::Fields<DontGoTrowBuilding>& fields);

    /// Where a hero who came in at `from` is set: on open ground; nothing when no ray meets anything at
    /// all (off the edge of the world), and he is left as he is.
    std::optional<engine::Vec3> WayOut(const engine::Vec3& from) const;

private:
    void OnTriggerEnter(engine::Collider& other) override;
    /// Whether a hero standing on `ground` would be in some building's inside.
    static bool InABuilding(const engine::Vec3& ground);
    /// The ground just beyond the side of this building's box nearest to `from`, when a ray finds it.
    std::optional<engine::RaycastHit> BeyondNearestSide(const engine::Vec3& from) const;
};

/// The elbow's bend, in degrees, that puts the hand `distance` from the shoulder with these bone lengths; not a
/// number when no triangle fits.
float ElbowBend(float distance, float upperArmLength, float forearmLength);

/// A two-bone arm solver on an upper-arm bone: after the animation it turns the upper arm and the forearm so that
/// the hand reaches for `Target`, a `Transition` share of the way from the animated pose, with offsets in degrees.
/// While the target is switched off the arm is left as animated.
class RealFixedJoint : public engine::Component {
public:
    engine::Ref<engine::Object> Forearm;
    engine::Ref<engine::Object> Hand;
    engine::Ref<engine::Object> Target;
    engine::Ref<engine::Object> RooTransform;  ///< held at `OfsetRotation` while the arm is solved
    engine::Vec3 OfsetRotation{90, 0, 0};
    engine::Vec3 ForearmOfsetRotation{90, 0, 0};
    engine::Vec3 HandOfsetRotation{90, 0, 0};
    float Transition = 0.1f;  ///< share of the solved pose, kept within [0, 1]
    float elbowAngle = 0;     ///< degrees the elbow swings about the shoulder-to-target line

    static void Describe(engine::Fields<RealFixedJoint>& fields);

private:
    void OnStart() override;
    void OnAfterFrame() override;

    float upperArmLength = 0;
    float forearmLength = 0;
    float armLength = 0;
};

/// The vertical speed a ragdoll bone keeps: capped at `maxVelocityY` when it moves that way faster; none for 0.
engine::Vec3 CappedRagdollVelocity(const engine::Vec3& velocity, float maxVelocityY);

/// Caps the vertical speed of a ragdoll's bodies, so that a thrown body does not fly off.
class RagdollPlayerChecker : public engine::Component {
public:
    float maxVelocityY = 0;  ///< metres a second with its sign; 0 caps nothing

    static void Describe(engine::Fields<RagdollPlayerChecker>& fields);

private:
    void OnCreate() override;
    void OnFrame() override;

    std::vector<engine::Ref<engine::Rigidbody>> bodies;
};

}  // namespace game
