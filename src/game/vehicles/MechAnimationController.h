#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

namespace game {

class DrivableMech;

/// What a mech's pilot asks of it for one step: `move` is (turn, forward), each -1 to 1.
struct MechInputs {
    engine::Vec2 move{0, 0};
    bool right90 = false;
    bool left90 = false;
    bool rotate180 = false;  ///< the bigfoot's pull right back: it stamps round a half turn
    bool fire = false;
};

/// A walking mech's animator, fed by its driving controller: the legs stride while it walks or turns, a turn button
/// stamps it round a quarter turn, and the arm guns kick while it fires standing still. Parked it sits; it stands up
/// as the pilot climbs in and sits down again after he leaves, its animator switched off once it is down.
class MechAnimationController : public engine::Component {
public:
    /// Time the sitting down is given before the animator stops, in seconds.
    static constexpr float kSitDownTime = 2.8f;
    /// Below this a move or turn input counts as none.
    static constexpr float kDeadZone = 0.1f;
    /// The slowest stride, as a share of the clip's pace, so that a light touch still walks rather than drifts.
    static constexpr float kSlowestPace = 0.5f;

    /// The spider's legs only stride: it has no quarter turns and no firing pose.
    bool isSpider = false;

    static void Describe(engine::Fields<MechAnimationController>& fields);

    void Move(const MechInputs& inputs);
    void StandUp();
    void Down();
    void DisableAnimator();

    engine::Animator* Animator() const { return animator.Get(); }
    bool MakeShoot() const { return makeShoot; }

private:
    void OnCreate() override;
    void OnEnable() override;
    engine::Routine SettleParked(float delay);

    engine::Ref<engine::Animator> animator;
    engine::Ref<DrivableMech> drivableMech;
    bool makeShoot = false;
    bool buttonsAvailableForUse = true;
    bool piloted = false;
};

/// The stride's playback rate for a move input (turn, forward): signed by the walk's direction, at least
/// `kSlowestPace` while moving, 0 standing; turning on the spot strides forward.
float MechPace(const engine::Vec2& move);

}  // namespace game
