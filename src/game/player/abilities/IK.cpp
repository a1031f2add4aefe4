#include "game/player/abilities/IK.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/Instances.h"
#include "game/player/AnimationController.h"

namespace game {

REGISTER_TYPE(ShootinIKHandler);
REGISTER_TYPE(IKPointOnGun);
REGISTER_TYPE(PlaySoundTypeOnAnimation);

void PlaySoundTypeOnAnimation::Describe(engine::Fields<PlaySoundTypeOnAnimation>& fields) {
    fields.Extends<engine::StateBehaviour>();
    fields.Add("soundType", &PlaySoundTypeOnAnimation::soundType);
}

void PlaySoundTypeOnAnimation::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& /*state*/,
                                            int /*layer*/) {
    // A scene without point sounds plays the state silently.
    if (PointSoundManager* sounds = Instances::Find<PointSoundManager>()) {
        sounds->PlaySoundAtPoint(animator.Owner().Position(), soundType);
    }
}

void LookAtWeights::Describe(engine::Fields<LookAtWeights>& fields) {
    fields.Add("weight", &LookAtWeights::weight);
    fields.Add("bodyWeight", &LookAtWeights::bodyWeight);
    fields.Add("headWeight", &LookAtWeights::headWeight);
    fields.Add("eyesWeight", &LookAtWeights::eyesWeight);
    fields.Add("clampWeight", &LookAtWeights::clampWeight);
}

void ShootinIKHandler::Describe(engine::Fields<ShootinIKHandler>& fields) {
    fields.Add("anim", &ShootinIKHandler::anim);
    fields.Add("ikWeightHand", &ShootinIKHandler::ikWeightHand);
    fields.Add("ikWeightElbow", &ShootinIKHandler::ikWeightElbow);
    fields.Add("leftIKHandTarget", &ShootinIKHandler::leftIKHandTarget);
    fields.Add("leftIKHandHint", &ShootinIKHandler::leftIKHandHint);
}

void ShootinIKHandler::OnCreate() {
    if (!anim) anim = Get<engine::Animator>();
    if (!animationController) animationController = Get<AnimationController>();
}

bool ShootinIKHandler::SwingsTwoHanded() const {
    const WeaponController* weapons = Get<WeaponController>();
    const auto* melee = weapons ? dynamic_cast<const MeleeWeapon*>(weapons->CurrentWeapon()) : nullptr;
    const bool twoHanded =
        melee && (melee->MeleeType == MeleeWeaponType::DoubleHand || melee->MeleeType == MeleeWeaponType::BattleAxe);
    return twoHanded && melee->InMove();
}

void ShootinIKHandler::OnAnimatorIk(engine::Animator& animator) {
    if (!DoIKAnimation || !animationController) return;
    // A gun with a grip for the off hand takes it while he aims and while he carries it, a two-handed melee weapon
    // while it swings.
    if (!animationController->IsAming() && !animationController->CarriesGun() && !SwingsTwoHanded()) return;
    // The grip where this frame's pose has put it: the swing of a bat moves it too far for last frame's.
    if (const IKPointOnGun* grip = heldGrip.Get(); grip && leftIKHandTarget) {
        leftIKHandTarget->SetPosition(grip->Position());
        leftIKHandTarget->SetRotation(grip->Rotation());
        if (leftIKHandHint && grip->LeftHandHintOnWeapon) {
            leftIKHandHint->SetPosition(grip->LeftHandHintOnWeapon->Position());
        }
    }
    if (const engine::Object* hand = leftIKHandTarget.Get()) {
        animator.SetIkPositionWeight(engine::IkLimb::LeftHand, ikWeightHand);
        animator.SetIkRotationWeight(engine::IkLimb::LeftHand, ikWeightHand);
        animator.SetIkPosition(engine::IkLimb::LeftHand, hand->Position());
        animator.SetIkRotation(engine::IkLimb::LeftHand, hand->Rotation());
    }
    if (const engine::Object* hint = leftIKHandHint.Get()) {
        animator.SetIkHintWeight(engine::IkLimb::LeftHand, ikWeightElbow);
        animator.SetIkHintPosition(engine::IkLimb::LeftHand, hint->Position());
    }
}

void IKPointOnGun::Describe(engine::Fields<IKPointOnGun>& fields) {
    fields.Add("LeftHandHintOnWeapon", &IKPointOnGun::LeftHandHintOnWeapon);
}

void IKPointOnGun::OnEnable() {
    // The hand of whoever holds it now: the same weapon in a gangster's hand must not lead the hero's.
    IKHandler = FindInParents<ShootinIKHandler>(true);
    // Without a handler on its holder the gun is held in the right hand alone.
    ShootinIKHandler* handler = IKHandler.Get();
    if (!handler) return;
    handler->DoIKAnimation = true;
    handler->heldGrip = this;
    LeftHandTargetOnPlayer = handler->leftIKHandTarget;
    LeftHandHintOnPlayer = handler->leftIKHandHint;
}

void IKPointOnGun::OnDisable() {
    ShootinIKHandler* handler = IKHandler.Get();
    // Another gun took the hand since: a gun picked up and put by while he holds his own leaves his own in charge.
    if (!handler || handler->heldGrip.Get() != this) return;
    handler->heldGrip = nullptr;
    for (IKPointOnGun* other : handler->Owner().FindAllInChildren<IKPointOnGun>()) {
        if (other != this && other->IKHandler.Get() == handler) handler->heldGrip = other;
    }
    handler->DoIKAnimation = handler->heldGrip.Get() != nullptr;
}

void IKPointOnGun::OnFrame() {
    if (!IKHandler || IKHandler->heldGrip.Get() != this) return;
    if (engine::Object* hand = LeftHandTargetOnPlayer.Get()) {
        hand->SetPosition(Position());
        hand->SetRotation(Rotation());
    }
    if (LeftHandHintOnPlayer && LeftHandHintOnWeapon) {
        LeftHandHintOnPlayer->SetPosition(LeftHandHintOnWeapon->Position());
    }
}

}  // namespace game
