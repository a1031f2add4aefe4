#include "game/player/abilities/IK.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/player/AnimationController.h"

namespace game {

REGISTER_TYPE(ShootinIKHandler);
REGISTER_TYPE(IKPointOnGun);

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

void ShootinIKHandler::OnAnimatorIk(engine::Animator& animator) {
    if (!DoIKAnimation || !animationController || !animationController->IsAming()) return;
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
    if (!IKHandler) IKHandler = World().FindOfType<ShootinIKHandler>();
    // Without a handler on the hero the gun is held in the right hand alone.
    ShootinIKHandler* handler = IKHandler.Get();
    if (!handler) return;
    handler->DoIKAnimation = true;
    LeftHandTargetOnPlayer = handler->leftIKHandTarget;
    LeftHandHintOnPlayer = handler->leftIKHandHint;
}

void IKPointOnGun::OnDisable() {
    if (ShootinIKHandler* handler = IKHandler.Get()) handler->DoIKAnimation = false;
}

void IKPointOnGun::OnFrame() {
    if (!IKHandler) return;
    if (engine::Object* hand = LeftHandTargetOnPlayer.Get()) {
        hand->SetPosition(Position());
        hand->SetRotation(Rotation());
    }
    if (LeftHandHintOnPlayer && LeftHandHintOnWeapon) {
        LeftHandHintOnPlayer->SetPosition(LeftHandHintOnWeapon->Position());
    }
}

}  // namespace game
