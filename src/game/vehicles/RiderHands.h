#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

/// Where a rider's hands close on a two-wheeler's bars: the right grip given in the bars' own axes, the left its
/// mirror across the bars' middle.
struct Grips {
    engine::Vec3 Left{0};
    engine::Vec3 Right{0};
};
Grips GripsOf(const engine::Object& bars, const engine::Vec3& rightGrip);

/// On the rider while he rides a two-wheeler: both hands on the grips, wherever the riding clip has put his arms and
/// however far the bars turn. Added to the rider's body the first time he rides.
class RiderHands : public engine::Component, public engine::IkReceiver {
public:
    static void Describe(engine::Fields<RiderHands>& fields);

    /// Takes the grips of `bars`, the right one at `rightGrip` in the bars' axes.
    void Hold(engine::Object& bars, const engine::Vec3& rightGrip);
    void LetGo();
    bool Holding() const { return bars.Get() != nullptr; }
    void OnAnimatorIk(engine::Animator& animator) override;

private:
    engine::Ref<engine::Object> bars;
    engine::Vec3 rightGrip{0};
};

}  // namespace game
