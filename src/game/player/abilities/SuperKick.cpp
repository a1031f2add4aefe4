#include "game/player/abilities/SuperKick.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/Instances.h"
#include "game/input/panels/Controls.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/ragdoll/RagdollDamageReciever.h"
#include "game/npc/ragdoll/RagdollDrowning.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/Transformer.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/props/PseudoDynamicObject.h"

namespace game {

REGISTER_TYPE(SuperKick);

namespace {

/// The abilities' game-wide flags, kept by the application so that a new game starts without them.
struct AbilityFlags {
    bool kicking = false;
    bool superLandingEnabled = false;
};

AbilityFlags& Flags() {
    return engine::App().State<AbilityFlags>();
}

}  // namespace

bool SuperKick::IsInKickState() {
    return Flags().kicking;
}

void SuperKick::SetInKickState(bool value) {
    Flags().kicking = value;
}

bool SuperLandingAbility::IsEnabled() {
    return Flags().superLandingEnabled;
}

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
    fields.Add("StreetPropLayerIndex", &SuperKick::StreetPropLayerIndex);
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
    const auto* interactions = Instances::Find<PlayerInteractionsManager>();
    const Transformer* transformer = hero && hero->IsTransformer ? hero->Owner().Get<Transformer>() : nullptr;
    return game::KickConditions({.isAbleToKick = isAbleToKick,
                                 .isGrounded = isGrounded,
                                 .isEnoughStamina = isEnoughStamina,
                                 .isEnoughClose = isEnoughClose,
                                 .playerActive = hero && hero->IsActiveAndEnabled(),
                                 .movingToCar = interactions && interactions->MovePlayerToVehicle(),
                                 .transforming = transformer && transformer->Transformating(),
                                 .kickTimer = kickTimer});
}

void SuperKick::Reset() {
    // The target is forgotten too: kept, it would bar every other from being taken while it stood there, and it
    // would never again be offered, the trigger picking only a new one.
    targetCollider = nullptr;
    meant = nullptr;
    isAbleToKick = false;
    SetInKickState(false);
    if (SuperKickButton) SuperKickButton->SetActive(false);
}

void SuperKick::DropTarget() {
    // A kick on its way ends with its target: a kick that pushed nothing must not keep vehicles barred.
    targetCollider = nullptr;
    isAbleToKick = false;
    SetInKickState(false);
}

bool SuperKick::Kickable(int layer) const {
    return layer == CharacterLayerIndex || layer == SmallDynamicLayerIndex || layer == StreetPropLayerIndex ||
           layer == BigDynamicLayerIndex;
}

void SuperKick::OnTriggerStay(engine::Collider& other) {
    if (targetCollider && !TakesOver(other)) return;
    if (player && &other.Owner() == &player->Owner()) return;
    // The trigger also meets walls and the street; only what a kick can hurl is a target.
    if (!Kickable(other.Owner().Layer)) return;
    targetCollider = other;
    isAbleToKick = true;
}

bool SuperKick::TakesOver(const engine::Collider& other) const {
    // Deliberately more than the first body in the box: the man the kick was turned to is the one the player means,
    // and once the box holds him he is kicked, though what stood there first, as the dummy at the start a step before
    // him, stays in the box beside him after the turn.
    const HitEntity* body = meant.Get();
    if (!body || other.IsTrigger() || other.Owner().FindInParents<HitEntity>() != body) return false;
    const engine::Collider* target = targetCollider.Get();
    return !target || target->Owner().FindInParents<HitEntity>() != body;
}

void SuperKick::OnTriggerExit(engine::Collider& other) {
    if (targetCollider.Get() == &other) DropTarget();
}

void SuperKick::OnDisable() {
    meant = nullptr;
    if (targetCollider) DropTarget();
    // Switched off, the kick no longer shows or hides its button: left up, it would offer a kick that never comes.
    if (SuperKickButton) SuperKickButton->SetActive(false);
}

void SuperKick::OnStep() {
    const Player* hero = player.Get();
    // A vault or climb-over holds the ground under him, but its clip carries him over: a kick there would hit
    // with no kick to be seen until he was over.
    isGrounded = animationController && animationController->AnimOnGround() &&
                 animationController->CurAnimState() != AnimState::Obstacle && !(hero && hero->IsSwiming);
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
    SetInKickState(true);
    if (animationController && animationController->MainAnimator) {
        animationController->MainAnimator->SetTrigger("DoAbility");
    }
    Start(HitLater());
    meant = nullptr;
    FaceTheMarkedBody();
    CharacterStat& stamina = player->stats.stamina;
    stamina.Set(std::max(stamina.Current - static_cast<float>(staminaForKick), 0.0f));
}

void SuperKick::FaceTheMarkedBody() {
    // Deliberately more than the box before him: a man at his side whom the crosshair marks, or passes close by, is
    // the one the player means to kick, though something else stood in front of him first. He turns to the man as the
    // kick winds up, so the box comes round onto him; what the turn takes out of the box is dropped as it leaves.
    Player* hero = player.Get();
    const auto marked = hero ? hero->BodyUnderCrosshair() : std::nullopt;
    // One the box would not meet once he faced him is left alone: the turn would take from the box what stood in it
    // and kick the air, the stamina spent.
    if (!marked || !Reaches(*marked->Body)) return;
    meant = marked->Body;
    hero->FaceTheKick(*marked, TimeOffsetForAnimation);
}

bool SuperKick::Reaches(const HitEntity& body) const {
    const Player* hero = player.Get();
    const auto* box = Get<engine::BoxCollider>();
    if (!hero || !box) return false;
    // The far face of the box, before him.
    const engine::Vec3 tip = box->Center() + engine::Vec3(0, 0, box->Size().z / 2);
    const float reach = hero->Owner().InverseTransformPoint(Owner().TransformPoint(tip)).z;
    // Measured from him at the box's height, whichever way he faces now.
    const engine::Vec3 from = engine::WithY(hero->Position(), Owner().TransformPoint(box->Center()).y);
    return std::ranges::any_of(body.Owner().FindAllInChildren<engine::Collider>(), [&](const engine::Collider* part) {
        if (part->IsTrigger() || !Kickable(part->Owner().Layer)) return false;
        return engine::Length(engine::Flat(part->ClosestPoint(from) - hero->Position())) <= reach;
    });
}

engine::Routine SuperKick::HitLater() {
    co_await engine::Seconds(TimeOffsetForAnimation);
    Hit();
}

void SuperKick::Hit() {
    // The kick is over with its hit, whether or not it finds a body to hurl: kicked on its post, the training dummy
    // has none, and a kick left under way would keep him out of every vehicle for as long as he stood by it.
    SetInKickState(false);
    // A kick his body never began (in a move that takes none) is dropped with its hit: left set, it would play at
    // the next state that takes one, long after the button and with no blow to follow.
    if (animationController && animationController->MainAnimator) {
        animationController->MainAnimator->ResetTrigger("DoAbility");
    }
    meant = nullptr;
    engine::Collider* target = targetCollider.Get();
    if (!target) return;
    engine::Rigidbody* r = target->AttachedBody();
    const int layer = target->Owner().Layer;
    if (layer == CharacterLayerIndex) {
        KickPerson(r);
    } else if (layer == SmallDynamicLayerIndex || layer == StreetPropLayerIndex) {
        KickSmallDynamic(r);
    } else if (layer == BigDynamicLayerIndex) {
        KickBigDynamic(r);
    } else {
        engine::LogError("Try to kick an unknown layer! {}", target->Owner().Name);
    }
}

engine::Vec3 SuperKick::HitPoint() const {
    // The kick reports where the foot meets the target.
    const engine::Collider* target = targetCollider.Get();
    if (hitPosition != engine::kZero || !target) return hitPosition;
    return target->Owner().Position() + engine::kUp;
}

void SuperKick::DealKick(HitEntity& victim) {
    if (!player) return;
    // A kill of the kick is the ability's, whoever takes it: the training dummy, kicked down with the fists in hand,
    // was counted to the fists' combo.
    if (victim.DeadByDamage(kickDamage)) victim.KilledByAbillity = WeaponNameList::Ability;
    victim.OnHit(DamageType::MeleeHit, player.Get(), kickDamage, HitPoint(), player->Forward());
}

void SuperKick::KickPerson(engine::Rigidbody* r) {
    engine::Collider* target = targetCollider.Get();
    auto* status = r ? r->Owner().FindInParents<HumanoidStatusNPC>() : nullptr;
    if (!status && target) status = target->Owner().FindInParents<HumanoidStatusNPC>();
    if (!status) {
        // Someone without a person's status (another hero's body): hurled and hurt as it is.
        if (r) Push(*r, multipliers.human);
        if (auto* victim = target ? target->Owner().FindInParents<HitEntity>() : nullptr) DealKick(*victim);
        PlayKickSound(TypeOfSound::KickHumen);
        return;
    }
    if (game::BaseNPC* npc = status->BaseNPC()) npc->ChangeController(game::BaseNPC::NPCControllerType::Smart);
    engine::Rigidbody* body = nullptr;
    if (status->DeadByDamage(kickDamage)) {
        status->KilledByAbillity = WeaponNameList::Ability;
        // Laid down dead before the blow: his death finds the body lying, and the person goes back to the pool,
        // forgetting it, so it is taken now. Knocked down after it, a second body would be made inside the first.
        if (status->Ragdollable) status->ReplaceOnRagdoll(false);
        body = status->RagdollHipsBody();
        DealKick(*status);
    } else {
        // The blow first, so that the ragdoll lies with the health it leaves.
        DealKick(*status);
        if (status->Ragdollable) status->ReplaceOnRagdoll(true);
        body = status->RagdollHipsBody();
    }
    if (body) Push(*body, multipliers.human);
    PlayKickSound(TypeOfSound::KickHumen);
}

void SuperKick::KickSmallDynamic(engine::Rigidbody* r) {
    engine::Collider* target = targetCollider.Get();
    auto* prop = r ? r->Owner().Get<PseudoDynamicObject>() : nullptr;
    // A standing prop's other boxes (a bench's backrest) sit on objects of their own under it.
    if (!prop && target) prop = target->Owner().FindInParents<PseudoDynamicObject>();
    if (prop) {
        prop->ReplaceOnDynamic(engine::kZero, engine::kZero);
        if (engine::Rigidbody* body = prop->OwnRigidbody()) Push(*body, multipliers.PDO);
        PlayKickSound(TypeOfSound::KickObj);
        return;
    }
    // A ragdoll is kicked by the part the foot meets, or by its whole when only its mark is found.
    engine::Object* at = r ? &r->Owner() : nullptr;
    for (int depth = 0; at && depth <= kRagdollSearchDepth; ++depth, at = at->Parent()) {
        if (auto* part = at->Get<RagdollDamageReciever>()) {
            DealKick(*part);
            if (engine::Rigidbody* body = at->Get<engine::Rigidbody>()) Push(*body, multipliers.ragdoll);
            PlayKickSound(TypeOfSound::KickHumen);
            return;
        }
        if (at->Get<RagdollMark>()) {
            if (engine::Rigidbody* body = at->Get<engine::Rigidbody>()) Push(*body, multipliers.ragdoll);
            PlayKickSound(TypeOfSound::KickHumen);
            return;
        }
    }
    engine::LogError("Can't find ragdoll for kick");
}

void SuperKick::KickBigDynamic(engine::Rigidbody* r) {
    if (!r) {
        KickSmallDynamic(r);
        return;
    }
    if (auto* vehicle = r->Owner().FindInParents<DrivableVehicle>()) {
        if (VehicleStatus* status = vehicle->GetVehicleStatus()) DealKick(*status);
        const bool motorcycle = vehicle->GetVehicleType() == VehicleType::Motorbike;
        // Deliberately at its middle: where the foot strikes, by a corner of a car parked beside him, lies some three
        // metres along it from its middle, and the push there whirled it at near 80 radians a second, its sill
        // striking the street within a step, hard enough to wreck it beside him and throw him down with its blast.
        PushAt(*r, motorcycle ? multipliers.motorcycle : multipliers.car, r->WorldCenterOfMass());
        PlayKickSound(TypeOfSound::KickCar);
        return;
    }
    // A plain rigid body: a crate, a bin, a barrier.
    Push(*r, multipliers.PDO);
    PlayKickSound(TypeOfSound::KickObj);
}

void SuperKick::PlayKickSound(TypeOfSound sound) const {
    if (PointSoundManager* sounds = Instances::Find<PointSoundManager>()) sounds->PlaySoundAtPoint(Position(), sound);
}

void SuperKick::Push(engine::Rigidbody& r, float multiplier) {
    PushAt(r, multiplier, Position() + engine::kUp);
}

void SuperKick::PushAt(engine::Rigidbody& r, float multiplier, const engine::Vec3& point) {
    engine::LogInfo("PUSH FORCE = {}", multiplier);
    const float m = IgnoreMass ? r.Mass() : 1;
    const Player* hero = player.Get();
    const engine::Vec3 forward = hero ? hero->Forward() : Forward();
    const engine::Vec3 force = (forward * HorizontalPushForce + engine::kUp * VerticalPushForce) * m * multiplier;
    r.AddForceAtPosition(force, point);
    r.AddTorque(-engine::kUp);
    SetInKickState(false);
}

void SuperLandingAbility::SetEnabled(bool value, AnimationController& animationController) {
    Flags().superLandingEnabled = value;
    RunAbility(value, animationController);
}

void SuperLandingAbility::RunAbility(bool value, AnimationController& animationController) {
    animationController.SetAnimation("UseSuperheroLandings", value);
}

}  // namespace game
