/*
 * Works out the velocity change of a rope pull and gives it to a body. Push asks PushVelocity for
 * the change, which ForceScale sizes by the distance from the source to the hit point. Nothing is
 * kept between calls.
 */
#include "game/player/abilities/RopeDragAbility.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"

namespace game {
namespace {

constexpr float kFalloff = 0.01f;  ///< per square metre: the pull peaks at 50 m

}  // namespace

float RopeDragAbility::ForceScale(float distance) {
    // At 10 m this gives -1 + 10 - 1 = 8, at 50 m -25 + 50 - 1 = 24.
    return -kFalloff * distance * distance + distance - 1;
}

float RopeDragAbility::TargetDistance(const engine::RaycastHit& raycastHit, const engine::Rigidbody& source) {
    return engine::Distance(source.BodyPosition(), raycastHit.Point);
}

engine::Vec3 RopeDragAbility::TargetDirection(const engine::RaycastHit& raycastHit, const engine::Rigidbody& source) {
    return engine::Normalized(raycastHit.Point - source.BodyPosition());
}

engine::Vec3 RopeDragAbility::MovingTargetOffset(const engine::RaycastHit& raycastHit) {
    if (!raycastHit.Collider) return engine::kZero;
    return raycastHit.Point - raycastHit.Collider->Owner().Position();
}

engine::Vec3 RopeDragAbility::PushVelocity(const engine::Vec3& source, const engine::Vec3& hitPoint,
                                           float directionMultiplier, float upMultiplier) {
    const float distance = engine::Distance(source, hitPoint);
    const engine::Vec3 towards = engine::Normalized(hitPoint - source);
    // The minus draws the target back towards the source: at 10 m with both multipliers 1, the
    // change is 5 up and 8 towards the source.
    return engine::kUp * (DragVerticalSpeedComponent * upMultiplier) -
           towards * (ForceScale(distance) * directionMultiplier);
}

void RopeDragAbility::Push(engine::Rigidbody& body, float directionMultiplier, float upMultiplier,
                           const engine::Vec3& offset, const engine::RaycastHit& raycastHit,
                           const engine::Rigidbody& source) {
    // Cleared first, or the body's earlier motion would add to the pull.
    body.SetVelocity(engine::kZero);
    const engine::Vec3 change =
        PushVelocity(source.BodyPosition(), raycastHit.Point, directionMultiplier, upMultiplier);
    body.AddForceAtPosition(change, body.BodyPosition() + offset, engine::ForceMode::VelocityChange);
}

}  // namespace game
