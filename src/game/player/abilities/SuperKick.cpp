#include "game/player/abilities/SuperKick.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/input/panels/Controls.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"

namespace game {

REGISTER_TYPE(SuperKick);

bool SuperKick::isInKickState = false;
bool SuperLandingAbility::isEnabled = false;

void ForceMultipliers::Describe(engine::Fields<ForceMultipliers>& fields) {
    fields.Add("car", &ForceMultipliers::car);
    fields.Add("motorcycle", &ForceMultipliers::motorcycle);
    fields.Add("human", &ForceMultipliers::human);
    fields.Add("ragdoll", &ForceMultipliers::ragdoll);
    fields.Add("PDO", &ForceMultipliers::PDO);
    fields.Add("hevyVehicle", &ForceMultipliers::hevyVehicle);
}

bool KickConditions(const KickReadiness& readiness) {
    return readiness.isAbleToKick && readiness.isGrounded && readiness.isEnoughStamina && readiness.isEnoughClose &&
           !readiness.movingToCar && readiness.playerActive && readiness.kickTimer < 0 && !readiness.transforming;
}

void SuperKick::Describe(engine::Fields<SuperKick>& fields) {
    fields.Add("SuperKickButton", &SuperKick::SuperKickButton);
    fields.Add("TimeOffsetForAnimation", &SuperKick::TimeOffsetForAnimation);
    fields.Add("kickDamage", &SuperKick::kickDamage);
    fields.Add("HorizontalPushForce", &SuperKick::HorizontalPushForce);
    fields.Add("VerticalPushForce", &SuperKick::VerticalPushForce);
    fields.Add("IgnoreMass", &SuperKick::IgnoreMass);
    fields.Add("staminaForKick", &SuperKick::staminaForKick);
    fields.Add("multipliers", &SuperKick::multipliers);
    fields.Add("CharacterLayerIndex", &SuperKick::CharacterLayerIndex);
    fields.Add("SmallDynamicLayerIndex", &SuperKick::SmallDynamicLayerIndex);
    fields.Add("BigDynamicLayerIndex", &SuperKick::BigDynamicLayerIndex);
}

void SuperKick::OnCreate() {
    animationController = FindInParents<AnimationController>();
    player = FindInParents<Player>();
    if (!player) {
        if (PlayerManager* manager = PlayerManager::Instance()) player = manager->Player;
    }
}

bool SuperKick::KickConditions() const {
    const Player* hero = player.Get();
    return game::KickConditions({.isAbleToKick = isAbleToKick,
                                 .isGrounded = isGrounded,
                                 .isEnoughStamina = isEnoughStamina,
                                 .isEnoughClose = isEnoughClose,
                                 .playerActive = hero && hero->IsActiveAndEnabled(),
                                 .kickTimer = kickTimer});
}

void SuperKick::Reset() {
    isAbleToKick = false;
    isInKickState = false;
    if (SuperKickButton) SuperKickButton->SetActive(false);
}

void SuperKick::DropTarget() {
    // A kick on its way ends with its target: a kick that pushed nothing must not keep vehicles barred.
    targetCollider = nullptr;
    isAbleToKick = false;
    isInKickState = false;
}

void SuperKick::OnTriggerStay(engine::Collider& other) {
    if (targetCollider) return;
    if (player && &other.Owner() == &player->Owner()) return;
    targetCollider = other;
    isAbleToKick = true;
}

void SuperKick::OnTriggerExit(engine::Collider& other) {
    if (targetCollider.Get() == &other) DropTarget();
}

void SuperKick::OnDisable() {
    if (targetCollider) DropTarget();
}

void SuperKick::OnStep() {
    const Player* hero = player.Get();
    isGrounded = animationController && animationController->AnimOnGround() && !(hero && hero->IsSwiming);
    if (targetCollider && !targetCollider->IsActiveAndEnabled()) DropTarget();
    if (engine::Collider* target = targetCollider.Get(); target && hero) {
        distance = engine::Distance(target->Owner().Position(), hero->Position());
        isEnoughClose = distance <= MaxKickDistance;
        if (!isEnoughClose) DropTarget();
    } else if (!targetCollider && isAbleToKick) {
        DropTarget();
    }
    kickTimer -= World().Time().Delta();
}

void SuperKick::OnFrame() {
    const bool ready = KickConditions();
    if (SuperKickButton && SuperKickButton->ActiveSelf() != ready) SuperKickButton->SetActive(ready);
    if (ready && Controls::GetButtonDown(SuperKickAxisName)) Kick();
    isEnoughStamina = player && player->Stamina() >= static_cast<float>(staminaForKick);
}

void SuperKick::Kick() {
    kickTimer = KickCooldown;
    isInKickState = true;
    if (animationController && animationController->MainAnimator) {
        animationController->MainAnimator->SetTrigger("DoAbility");
    }
    Start(HitLater());
    CharacterStat& stamina = player->stats.stamina;
    stamina.Set(std::max(stamina.Current - static_cast<float>(staminaForKick), 0.0f));
}

engine::Routine SuperKick::HitLater() {
    co_await engine::Seconds(TimeOffsetForAnimation);
    Hit();
}

void SuperKick::Hit() {
    engine::Collider* target = targetCollider.Get();
    if (!target) {
        isInKickState = false;
        return;
    }
    engine::Rigidbody* r = target->AttachedBody();
    const int layer = target->Owner().Layer;
    if (layer == CharacterLayerIndex) {
        KickPerson(r);
    } else if (layer == SmallDynamicLayerIndex) {
        KickSmallDynamic(r);
    } else if (layer == BigDynamicLayerIndex) {
        KickBigDynamic(r);
    } else {
        engine::LogError("Try to kick an unknown layer! {}", target->Owner().Name);
    }
}

void SuperKick::KickPerson(engine::Rigidbody* r) {
    if (r) Push(*r, multipliers.human);
}

void SuperKick::KickSmallDynamic(engine::Rigidbody* r) {
    if (r) {
        Push(*r, multipliers.PDO);
        return;
    }
    engine::LogError("Can't find ragdoll for kick");
}

void SuperKick::KickBigDynamic(engine::Rigidbody* r) {
    if (!r) {
        KickSmallDynamic(r);
        return;
    }
    Push(*r, multipliers.car);
}

void SuperKick::Push(engine::Rigidbody& r, float multiplier) {
    engine::LogInfo("PUSH FORCE = {}", multiplier);
    const float m = IgnoreMass ? r.Mass() : 1;
    const Player* hero = player.Get();
    const engine::Vec3 forward = hero ? hero->Forward() : Forward();
    const engine::Vec3 force = (forward * HorizontalPushForce + engine::kUp * VerticalPushForce) * m * multiplier;
    r.AddForceAtPosition(force, Position() + engine::kUp);
    r.AddTorque(-engine::kUp);
    isInKickState = false;
}

void SuperLandingAbility::SetEnabled(bool value, AnimationController& animationController) {
    isEnabled = value;
    RunAbility(value, animationController);
}

void SuperLandingAbility::RunAbility(bool value, AnimationController& animationController) {
    animationController.SetAnimation("UseSuperheroLandings", value);
}

}  // namespace game
