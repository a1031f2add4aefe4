#include "game/vehicles/RiderHands.h"

#include "engine/core/Fields.h"

namespace game {

REGISTER_TYPE(RiderHands);

Grips GripsOf(const engine::Object& bars, const engine::Vec3& rightGrip) {
    return {bars.TransformPoint({-rightGrip.x, rightGrip.y, rightGrip.z}), bars.TransformPoint(rightGrip)};
}

void RiderHands::Describe(engine::Fields<RiderHands>& /*fields*/) {}

void RiderHands::Hold(engine::Object& held, const engine::Vec3& grip) {
    bars = &held;
    rightGrip = grip;
}

void RiderHands::LetGo() {
    bars = nullptr;
}

void RiderHands::OnAnimatorIk(engine::Animator& animator) {
    const engine::Object* held = bars.Get();
    if (!held) return;
    const Grips grips = GripsOf(*held, rightGrip);
    // His chest and head turn the way the bars point, which brings the far grip within his reach at full lock.
    animator.SetLookAtPosition(held->Position() + held->Forward() * 4.0f);
    animator.SetLookAtWeight(1, 1, 0.8f, 0, 0.7f);
    // The elbows bend out and back, behind and outside the grips, as a rider's do.
    const engine::Vec3 back = -held->Forward() * 0.3f - held->Up() * 0.15f;
    const engine::Vec3 out = held->Right() * 0.2f;
    const auto take = [&](engine::IkLimb limb, const engine::Vec3& grip, const engine::Vec3& elbow) {
        animator.SetIkPositionWeight(limb, 1);
        animator.SetIkPosition(limb, grip);
        animator.SetIkHintWeight(limb, 1);
        animator.SetIkHintPosition(limb, elbow);
    };
    take(engine::IkLimb::LeftHand, grips.Left, grips.Left + back - out);
    take(engine::IkLimb::RightHand, grips.Right, grips.Right + back + out);
}

}  // namespace game
