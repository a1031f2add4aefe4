/*
 * Turns the combo counts raised by ComboManager into timed, stacking bonuses with optional
 * visuals. A SpecialWeaponComboController listens to one of the manager's two combo events and
 * starts the effects of each trigger whose threshold the count has reached. BaseBuff keeps the
 * stack count and end time, hands each new stack to AddStackEffect, and undoes the lot through
 * ClearStacksEffects when its step finds the time up or the controller stops it. Damage, speed and
 * defence buffs remember the value from before their first stack, so raising and restoring both
 * start from it. Experience and health rewards skip that cycle and are paid out at once.
 */
#include "game/combat/combos/Buffs.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/render/effects/TrailRenderer.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/combat/death/PlayerDieManager.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/Weapon.h"
#include "game/economy/stats/LevelManager.h"
#include "game/foundation/app/GameManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"

namespace game {

REGISTER_TYPE(BaseFX);
REGISTER_TYPE(BaseGameObjectsVFX);
REGISTER_TYPE(BaseParticlesVFX);
REGISTER_TYPE(BaseComboVFX);
REGISTER_TYPE(TrailedComboVFX);
REGISTER_TYPE(CombosPlaceholder);
REGISTER_TYPE(BaseBuff);
REGISTER_TYPE(DamageBurstCombo);
REGISTER_TYPE(SpeedBurstCombo);
REGISTER_TYPE(DefenceBurstCombo);
REGISTER_TYPE(ImuneToFallCombo);
REGISTER_TYPE(ExperienceBurstCombo);
REGISTER_TYPE(HPRegenCombo);
REGISTER_TYPE(EnrageCombo);
REGISTER_TYPE(SpecialWeaponComboController);

namespace {

// Looked up afresh on each call, as the body in play can change while a buff runs. Null when there
// is no manager or no body, so callers must check.
Player* CurrentPlayer() {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->Player.Get() : nullptr;
}

}  // namespace

// A 5-second effect started at 10 ends at 15. Started again at 12, it ends at 20 if stackable,
// otherwise at 17.
double BuffStopTime(double now, std::optional<double> currentStop, float duration, bool stackable) {
    return (stackable ? currentStop.value_or(now) : now) + duration;
}

// With 0.05 per kill and a maximum of 1, X4 gives 0.2, while X30 would give 1.5 and is held at 1.
float ComboShare(float perKill, int comboMultiplier, float maximum) {
    return std::min(perKill * static_cast<float>(comboMultiplier), maximum);
}

void BaseFX::Describe(engine::Fields<BaseFX>& fields) {
    fields.Add("DebugLog", &BaseFX::DebugLog);
    fields.Add("EffectDuration", &BaseFX::EffectDuration);
    fields.Add("StackableDuration", &BaseFX::StackableDuration);
}

void BaseFX::StartEffect() {
    effectIsActive = true;
    timeToStop = BuffStopTime(World().Time().Now(), timeToStop, EffectDuration, StackableDuration);
}

// The stop time is cleared, not just left in the past, because a stackable restart would otherwise
// add its duration to the old end.
void BaseFX::StopEffect() {
    effectIsActive = false;
    timeToStop.reset();
}

void BaseFX::OnStep() {
    // A duration of 0 puts the stop time at the very moment of the start, so without the zero test
    // such an effect would end on the next step instead of lasting until stopped.
    if (effectIsActive && EffectDuration != 0 && timeToStop && World().Time().Now() >= *timeToStop) StopEffect();
}

void BaseGameObjectsVFX::Describe(engine::Fields<BaseGameObjectsVFX>& fields) {
    fields.Extends<BaseFX>();
    fields.Add("Objects", &BaseGameObjectsVFX::Objects);
}

void BaseGameObjectsVFX::StartEffect() {
    ActivateFX();
    BaseFX::StartEffect();
}

void BaseGameObjectsVFX::StopEffect() {
    DeactivateFX();
    BaseFX::StopEffect();
}

void BaseGameObjectsVFX::ActivateFX() {
    for (const auto& object : Objects) {
        if (object) object->SetActive(true);
    }
}

void BaseGameObjectsVFX::DeactivateFX() {
    for (const auto& object : Objects) {
        if (object) object->SetActive(false);
    }
}

void BaseParticlesVFX::Describe(engine::Fields<BaseParticlesVFX>& fields) {
    fields.Extends<BaseFX>();
    fields.Add("ParticleEffects", &BaseParticlesVFX::ParticleEffects);
}

// ActivateFX is virtual, so one-shot particles and trails in the derived kinds join in here
// without overriding StartEffect. It runs on every start, also when the effect is already active.
void BaseParticlesVFX::StartEffect() {
    BaseFX::StartEffect();
    ActivateFX();
}

void BaseParticlesVFX::StopEffect() {
    BaseFX::StopEffect();
    DeactivateFX();
}

void BaseParticlesVFX::ActivateFX() {
    for (const auto& system : ParticleEffects) {
        if (system) system->Play();
    }
}

void BaseParticlesVFX::DeactivateFX() {
    for (const auto& system : ParticleEffects) {
        if (system) system->Stop();
    }
}

void BaseComboVFX::Describe(engine::Fields<BaseComboVFX>& fields) {
    fields.Extends<BaseParticlesVFX>();
    fields.Add("OneshotParticles", &BaseComboVFX::OneshotParticles);
}

// Restarting an active effect emits one more particle per one-shot system, so each renewed combo
// gives a fresh burst.
void BaseComboVFX::ActivateFX() {
    BaseParticlesVFX::ActivateFX();
    for (const auto& system : OneshotParticles) {
        if (system) system->Emit(1);
    }
}

void TrailedComboVFX::Describe(engine::Fields<TrailedComboVFX>& fields) {
    fields.Extends<BaseComboVFX>();
    fields.Add("Trails", &TrailedComboVFX::Trails);
}

// Extends the base's activation rather than replacing it; dropping the base call would lose both
// the looping and the one-shot particles. The trail's whole owning object is switched, not just
// the renderer.
void TrailedComboVFX::ActivateFX() {
    BaseComboVFX::ActivateFX();
    for (const auto& trail : Trails) {
        if (trail) trail->Owner().SetActive(true);
    }
}

void TrailedComboVFX::DeactivateFX() {
    BaseComboVFX::DeactivateFX();
    for (const auto& trail : Trails) {
        if (trail) trail->Owner().SetActive(false);
    }
}

// Without a manager the object stays where it was placed.
void CombosPlaceholder::OnStart() {
    if (ComboManager* manager = ComboManager::Instance()) Owner().SetParent(&manager->Owner(), true);
}

void BaseBuff::Describe(engine::Fields<BaseBuff>& fields) {
    fields.Add("DebugLog", &BaseBuff::DebugLog);
    fields.Add("MaxStacks", &BaseBuff::MaxStacks);
    fields.Add("EffectDuration", &BaseBuff::EffectDuration);
    fields.Add("StackableDuration", &BaseBuff::StackableDuration);
    fields.Add("VFX", &BaseBuff::VFX);
}

// The visual runs its own timer, so it gets the buff's timing here, over whatever was set on it. A
// later change to the buff's duration does not reach it.
void BaseBuff::OnStart() {
    if (!VFX) return;
    VFX->EffectDuration = EffectDuration;
    VFX->StackableDuration = StackableDuration;
}

// The count goes up before AddStackEffect, which therefore sees the new stack included. At the cap
// only the time and the visual are renewed: with MaxStacks 3, a fourth start leaves the bonus at
// three stacks.
void BaseBuff::StartEffect() {
    if (currStacks < MaxStacks) {
        ++currStacks;
        AddStackEffect();
    }
    effectIsActive = true;
    timeToStop = BuffStopTime(World().Time().Now(), timeToStop, EffectDuration, StackableDuration);
    if (VFX) VFX->StartEffect();
}

// Can run on a buff that was never started, since the controller stops all its effects together.
// Each ClearStacksEffects must therefore cope with having nothing to undo.
void BaseBuff::StopEffect() {
    currStacks = 0;
    ClearStacksEffects();
    effectIsActive = false;
    timeToStop.reset();
    if (VFX) VFX->StopEffect();
}

void BaseBuff::OnStep() {
    if (effectIsActive && EffectDuration != 0 && timeToStop && World().Time().Now() >= *timeToStop) StopEffect();
}

void BaseComboEffect::Describe(engine::Fields<BaseComboEffect>& fields) {
    fields.Extends<BaseBuff>();
    fields.Add("MultAsStackCount", &BaseComboEffect::MultAsStackCount);
    fields.Add("IsFinisher", &BaseComboEffect::IsFinisher);
}

void BaseComboEffect::StartEffect(const ComboInfo& info) {
    if (MultAsStackCount) currStacks = info.ComboMultiplier;
    StartEffect();
}

void DamageBurstCombo::Describe(engine::Fields<DamageBurstCombo>& fields) {
    fields.Extends<BaseComboEffect>();
    fields.Add("DamagePercentPerStack", &DamageBurstCombo::DamagePercentPerStack);
    fields.Add("Target", &DamageBurstCombo::Target);
}

// Works from the remembered base instead of the current damage, so stacks add up and do not
// compound: 50 at 10 percent a stack becomes 55, then 60, not 60.5.
void DamageBurstCombo::AddStackEffect() {
    Weapon* weapon = Target.Get();
    if (!weapon) return;
    if (!baseDamage) baseDamage = weapon->Damage;
    const float damage = *baseDamage * (1 + DamagePercentPerStack * static_cast<float>(currStacks) / 100);
    // A melee weapon takes its damage through SetDamage, any other through the field.
    // ClearStacksEffects has to take the same route back.
    if (auto* melee = dynamic_cast<MeleeWeapon*>(weapon))
        melee->SetDamage(damage);
    else
        weapon->Damage = damage;
}

void DamageBurstCombo::ClearStacksEffects() {
    Weapon* weapon = Target.Get();
    // An unset base means no stack was ever applied, so the weapon is left alone.
    if (!weapon || !baseDamage) return;
    if (auto* melee = dynamic_cast<MeleeWeapon*>(weapon))
        melee->SetDamage(*baseDamage);
    else
        weapon->Damage = *baseDamage;
}

void SpeedBurstCombo::Describe(engine::Fields<SpeedBurstCombo>& fields) {
    fields.Extends<BaseComboEffect>();
    fields.Add("SpeedPercentPerStack", &SpeedBurstCombo::SpeedPercentPerStack);
}

void SpeedBurstCombo::AddStackEffect() {
    Player* player = CurrentPlayer();
    AnimationController* motor = player ? player->Get<AnimationController>() : nullptr;
    if (!motor) return;
    // Another body taken over since (the robot's): the first gets its own speeds back, the new one is sped up
    // from its own.
    if (motor != changed.Get()) Restore();
    // Empty on the first stack and after Restore, so the speeds read here are never ones this buff
    // has already raised.
    if (!base) base = Speeds{motor->SpeedMults(), motor->AirSpeed(), motor->ClimbingSpeed};
    changed = motor;
    // The factor covers all stacks at once: at 10 percent and three stacks it is 1.3, so an air
    // speed of 20 becomes 26.
    const float factor = 1 + SpeedPercentPerStack * static_cast<float>(currStacks) / 100;
    motor->SetSpeedMults(base->Mults * factor);
    motor->SetAirSpeed(base->Air * factor);
    motor->ClimbingSpeed = base->Climbing * factor;
}

void SpeedBurstCombo::ClearStacksEffects() {
    Restore();
}

// Forgetting the base matters as much as writing it back: the next start then reads the speeds the
// body has at that time. With no base held, it touches no motor.
void SpeedBurstCombo::Restore() {
    if (AnimationController* motor = changed.Get(); motor && base) {
        motor->SetSpeedMults(base->Mults);
        motor->SetAirSpeed(base->Air);
        motor->ClimbingSpeed = base->Climbing;
    }
    base.reset();
    changed = nullptr;
}

void DefenceBurstCombo::Describe(engine::Fields<DefenceBurstCombo>& fields) {
    fields.Extends<BaseComboEffect>();
    fields.Add("DefencePerStack", &DefenceBurstCombo::DefencePerStack);
}

void DefenceBurstCombo::AddStackEffect() {
    Player* player = CurrentPlayer();
    if (!player) return;
    // Must come before the base is read: Restore empties it, so the new body's own defence is
    // taken and not the former body's.
    if (player != changed.Get()) Restore();
    if (!base) base = player->Defence;
    changed = player;
    // Set from the base with the full stack count, not added to the current value, which already
    // holds the earlier stacks.
    player->Defence = *base + DefencePerStack * static_cast<float>(currStacks);
}

void DefenceBurstCombo::ClearStacksEffects() {
    Restore();
}

void DefenceBurstCombo::Restore() {
    if (Player* player = changed.Get(); player && base) player->Defence = *base;
    base.reset();
    changed = nullptr;
}

void ImuneToFallCombo::Describe(engine::Fields<ImuneToFallCombo>& fields) {
    fields.Extends<BaseComboEffect>();
    fields.Add("CollisionInvul", &ImuneToFallCombo::CollisionInvul);
    fields.Add("ExplosionInvul", &ImuneToFallCombo::ExplosionInvul);
}

// Each stack takes one more hold of each enabled kind and counts it. Two stacks make two calls
// with true, which Release answers with two calls with false.
void ImuneToFallCombo::AddStackEffect() {
    Player* player = CurrentPlayer();
    if (!player) return;
    // Release brings both counters to zero, so from here on they count only holds on the new body.
    if (player != held.Get()) Release();
    held = player;
    if (CollisionInvul) {
        player->SetRDCollInvul(true);
        ++heldCollision;
    }
    if (ExplosionInvul) {
        player->SetRDExpInvul(true);
        ++heldExplosion;
    }
}

void ImuneToFallCombo::ClearStacksEffects() {
    Release();
}

void ImuneToFallCombo::Release() {
    // Exactly the holds this buff took go back, on the body they were taken on: stopping an inactive buff, or one
    // that held nothing, changes nothing of what others hold.
    Player* player = held.Get();
    held = nullptr;
    // The counters run down even when the body is gone, otherwise old holds would be given back on
    // the next one.
    for (; heldCollision > 0; --heldCollision) {
        if (player) player->SetRDCollInvul(false);
    }
    for (; heldExplosion > 0; --heldExplosion) {
        if (player) player->SetRDExpInvul(false);
    }
}

void ExperienceBurstCombo::Describe(engine::Fields<ExperienceBurstCombo>& fields) {
    fields.Extends<BaseComboEffect>();
    fields.Add("PerKillExpMult", &ExperienceBurstCombo::PerKillExpMult);
    fields.Add("MaxAdditionalExpMult", &ExperienceBurstCombo::MaxAdditionalExpMult);
}

// Replaces the shared start without calling it, so no stack, timer or visual is involved and the
// matching StopEffect has nothing to do.
void ExperienceBurstCombo::StartEffect(const ComboInfo& info) {
    const HitEntity* victim = info.LastVictim.Get();
    if (!victim) return;
    const float share = ComboShare(PerKillExpMult, info.ComboMultiplier, MaxAdditionalExpMult);
    // The cast drops the fraction: at 0.05 per kill, X1 and a victim worth 50 make 2.5, paid as 2.
    const int exp = static_cast<int>(share * victim->ExperienceForAKill);
    if (LevelManager* levels = LevelManager::Instance()) levels->AddExperience(exp, false);
    if (DebugLog && GameManager::ShowDebugs()) engine::LogInfo("Combo experience {}", exp);
}

void HPRegenCombo::Describe(engine::Fields<HPRegenCombo>& fields) {
    fields.Extends<BaseComboEffect>();
    fields.Add("PerKillHPRegen", &HPRegenCombo::PerKillHPRegen);
    fields.Add("MaxAdditionalHPRegen", &HPRegenCombo::MaxAdditionalHPRegen);
}

// The amount is a share of maximum health: at 0.05 per kill X4 heals 20 of 100, and from X10 on a
// ceiling of 0.5 holds it at 50.
void HPRegenCombo::StartEffect(const ComboInfo& info) {
    Player* player = CurrentPlayer();
    if (!player) return;
    // Raised directly, past the stat's clamp, as the combo's reward; the health bar is told, as nothing else would
    // tell it before his health next changes.
    player->Health.Current +=
        ComboShare(PerKillHPRegen, info.ComboMultiplier, MaxAdditionalHPRegen) * player->Health.Max;
    player->Health.ShowCurrent();
}

void ComboEffectTrigger::Describe(engine::Fields<ComboEffectTrigger>& fields) {
    fields.Add("ComboTriggerMultiplier", &ComboEffectTrigger::ComboTriggerMultiplier);
    fields.Add("ComboEffects", &ComboEffectTrigger::ComboEffects);
}

void SpecialWeaponComboController::Describe(engine::Fields<SpecialWeaponComboController>& fields) {
    fields.Add("DebugLog", &SpecialWeaponComboController::DebugLog);
    fields.Add("WeaponDependent", &SpecialWeaponComboController::WeaponDependent);
    fields.Add("LinkedWeapon", &SpecialWeaponComboController::LinkedWeapon);
    fields.Add("comboEffectTriggers", &SpecialWeaponComboController::comboEffectTriggers);
}

void SpecialWeaponComboController::OnStart() {
    if (ComboManager* combos = ComboManager::Instance()) {
        // Bound by reference, so the handler is added to the manager's own event. Only one of the
        // two is used, so a kill does not reach this controller twice.
        auto& event = WeaponDependent ? combos->WeaponComboEvent : combos->OverallComboEvent;
        event.Add(this, &SpecialWeaponComboController::OnCombo);
    }
    if (WeaponDependent && !LinkedWeapon) {
        LinkedWeapon = Get<Weapon>();
        if (!LinkedWeapon) {
            comboAllowed = false;
            if (DebugLog) engine::LogError("Не выставленно комбо-оружие! Комбо заблокированно!");
        }
    }
    for (ComboEffectTrigger& trigger : comboEffectTriggers) {
        for (const auto& effect : trigger.ComboEffects) {
            // The cast also yields null for an empty entry. A target already set on the effect is
            // kept.
            if (auto* burst = dynamic_cast<DamageBurstCombo*>(effect.Get()); burst && !burst->Target)
                burst->Target = LinkedWeapon;
        }
    }
    if (PlayerDieManager* deaths = PlayerDieManager::Instance())
        deaths->PlayerDiedEvent.Add(this, &SpecialWeaponComboController::OnPlayerDie);
    WatchBody();
}

void SpecialWeaponComboController::OnDestroy() {
    if (ComboManager* combos = ComboManager::Instance()) {
        combos->WeaponComboEvent.RemoveAll(this);
        // Removed from both events, so it does not matter which one OnStart chose.
        combos->OverallComboEvent.RemoveAll(this);
    }
    if (Player* player = watched.Get()) player->PlayerGetInOutVehicleEvent.RemoveAll(this);
}

void SpecialWeaponComboController::WatchBody() {
    // Getting into or out of any vehicle ends the buffs: a car, a bike, a helicopter, a tank or a mech.
    const PlayerManager* players = PlayerManager::Instance();
    Player* player = players ? players->Player.Get() : nullptr;
    // Runs every frame, so this early return keeps the handler from being added to the same body
    // again and again.
    if (player == watched.Get()) return;
    if (Player* old = watched.Get()) old->PlayerGetInOutVehicleEvent.RemoveAll(this);
    watched = player;
    if (player) player->PlayerGetInOutVehicleEvent.Add(this, &SpecialWeaponComboController::OnPlayerEnterVehicle);
}

void SpecialWeaponComboController::OnCombo(const ComboInfo& info) {
    ComboManager* combos = ComboManager::Instance();
    const bool otherWeapon =
        WeaponDependent && (!LinkedWeapon || info.WeaponNameInList != LinkedWeapon->WeaponNameInList);
    // During a finisher's cooldown, or after a kill with another weapon, the combo starts nothing
    // and the meter is switched off.
    if (!comboAllowed || otherWeapon) {
        if (combos) combos->UpdateComboMeter(0, {}, true);
        return;
    }
    std::string label(engine::EnumName(info.WeaponNameInList));
    if (WeaponDependent && LinkedWeapon && !LinkedWeapon->Name.empty()) label = LinkedWeapon->Name;
    if (DebugLog) engine::LogInfo("X{} COMBO with {}!", info.ComboMultiplier, label);
    if (combos) combos->UpdateComboMeter(info.ComboMultiplier, label, false);
    for (ComboEffectTrigger& trigger : comboEffectTriggers) {
        // All thresholds up to the count fire, not just the highest: X5 starts triggers set at 1,
        // 3 and 5 but not 6. Each further kill starts them again, which adds stacks or renews
        // time.
        if (trigger.ComboTriggerMultiplier > info.ComboMultiplier) continue;
        for (const auto& effect : trigger.ComboEffects) {
            if (!effect) continue;
            if (effect->IsFinisher) {
                // Comes before the finisher's own start, or it would be stopped along with the
                // rest. Effects later in these loops still start for this combo.
                StopAllEffects();
                DisallowCombo(effect->EffectDuration);
            }
            effect->StartEffect(info);
        }
    }
}

// Ends the cooldown once its time has come. The weapon count is reset with it, so kills made while
// blocked do not carry over into it.
void SpecialWeaponComboController::OnFrame() {
    WatchBody();
    if (!stopCDTime || World().Time().Now() < *stopCDTime) return;
    stopCDTime.reset();
    comboAllowed = true;
    if (ComboManager* combos = ComboManager::Instance()) {
        combos->ResetWeaponCombo();
        combos->UpdateComboMeter(0, {}, true);
    }
}

// Uses the overload taking a ComboInfo, which the instant rewards override to do nothing. A
// running cooldown is left as it is, so death or a vehicle does not lift it.
void SpecialWeaponComboController::StopAllEffects() {
    for (ComboEffectTrigger& trigger : comboEffectTriggers) {
        for (const auto& effect : trigger.ComboEffects) {
            if (effect) effect->StopEffect(ComboInfo{});
        }
    }
}

// A later call replaces the end time rather than extending it.
void SpecialWeaponComboController::DisallowCombo(float cooldown) {
    stopCDTime = World().Time().Now() + cooldown;
    comboAllowed = false;
}

void SpecialWeaponComboController::OnPlayerDie(float /*deathTime*/) {
    StopAllEffects();
}

void SpecialWeaponComboController::OnPlayerEnterVehicle(bool /*isIn*/) {
    StopAllEffects();
}

}  // namespace game
