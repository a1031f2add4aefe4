#pragma once

#include "engine/animation/Animator.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Queries.h"
#include "engine/scene/Component.h"
#include "game/foundation/audio/PointSoundManager.h"

namespace game {

class AnimationController;

/// How much of the look at the aim point each part of the body takes.
struct LookAtWeights {
    float weight = 1;
    float bodyWeight = 0.2f;
    float headWeight = 2.5f;
    float eyesWeight = 0;
    float clampWeight = 0.5f;

    static void Describe(engine::Fields<LookAtWeights>& fields);
};

/// On entering its animator state, plays a sound of the point sounds' kinds at the animated body: a landing's thud,
/// a kick's swish.
class PlaySoundTypeOnAnimation : public engine::StateBehaviour {
public:
    TypeOfSound soundType = TypeOfSound::KickHumen;

    static void Describe(engine::Fields<PlaySoundTypeOnAnimation>& fields);

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

class IKPointOnGun;

/// Keeps the off hand on a held gun while the hero aims, and on a two-handed weapon while he swings it.
class ShootinIKHandler : public engine::Component, public engine::IkReceiver {
public:
    engine::Ref<engine::Animator> anim;
    float ikWeightHand = 1;
    float ikWeightElbow = 1;
    bool DoIKAnimation = false;
    engine::Ref<engine::Object> leftIKHandTarget;
    engine::Ref<engine::Object> leftIKHandHint;
    engine::Ref<AnimationController> animationController;

    static void Describe(engine::Fields<ShootinIKHandler>& fields);
    void OnAnimatorIk(engine::Animator& animator) override;
    /// A melee weapon for both hands swings.
    bool SwingsTwoHanded() const;

    /// The grip of the weapon in hand, if it has one.
    engine::Ref<IKPointOnGun> heldGrip;

protected:
    void OnCreate() override;
};

/// On a gun model at its left-hand grip: while the gun is out it leads its holder's left hand there. Without a
/// handler on the holder (a gangster) the gun is simply held without the hand.
class IKPointOnGun : public engine::Component {
public:
    engine::Ref<ShootinIKHandler> IKHandler;
    engine::Ref<engine::Object> LeftHandTargetOnPlayer;
    engine::Ref<engine::Object> LeftHandHintOnWeapon;
    engine::Ref<engine::Object> LeftHandHintOnPlayer;

    static void Describe(engine::Fields<IKPointOnGun>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
};

}  // namespace game
