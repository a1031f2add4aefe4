/*
 * Blows are timed against animations: when an attack is delivered, two delayed routines open and
 * later close the volume of each matching move. A volume that catches someone resolves him to a
 * whole body, filters him and reports the hit back to its weapon. InitUpgrades wires the volumes
 * and saves the authored delay and lengths, from which UpdateDelay derives the ones in use, so it
 * has to run before any scaling. The animator behaviours at the end turn state updates into attack
 * calls on the controller.
 */
#include "game/combat/weapons/MeleeWeapon.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/combat/EntityManager.h"
#include "game/combat/HitEntity.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/app/GameManager.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollDamageReciever.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/status/BodyPartDamageReciever.h"
#include "game/player/Player.h"

namespace game {

REGISTER_TYPE(MeleeDamageTrigger);
REGISTER_TYPE(MeleeWeapon);
REGISTER_TYPE(MeleeHitAssistant);
REGISTER_TYPE(ShootingAssistant);

namespace {

/// A move's trigger opens this share of the way into it.
constexpr float kOpenShare = 0.2f;

// Guards the divisions in UpdateDelay: a stat of 0 or below counts as speed 1 and leaves the
// authored times as they are.
float PositiveOrOne(float value) {
    return value > 0 ? value : 1;
}

}  // namespace

// A move of 1.5 seconds opens its trigger at 0.3 and closes it at 1.5, so the wind-up does not
// hit.
MeleeTiming MeleeTriggerTiming(float animationLength) {
    return {animationLength * kOpenShare, animationLength};
}

void MeleeDamageTrigger::Describe(engine::Fields<MeleeDamageTrigger>& fields) {
    fields.Add("DebugLog", &MeleeDamageTrigger::DebugLog);
    fields.Add("DamageTrigger", &MeleeDamageTrigger::DamageTrigger);
    fields.Add("Damage", &MeleeDamageTrigger::Damage);
}

void MeleeDamageTrigger::Init(MeleeWeapon& weapon) {
    if (!DamageTrigger) DamageTrigger = Get<engine::Collider>();
    owner = FindInParents<HitEntity>(true);
    parentWeapon = &weapon;
}

void MeleeDamageTrigger::SetAttackStatus(bool status) {
    if (DamageTrigger) DamageTrigger->SetEnabled(status);
    // Closing keeps the list, since a closed trigger ignores entries anyway; the next opening
    // starts a new swing with nobody struck.
    if (status) hitedObjectsList.clear();
}

bool MeleeDamageTrigger::IsOpen() const {
    return DamageTrigger && DamageTrigger->Enabled();
}

void MeleeDamageTrigger::OnTriggerEnter(engine::Collider& other) {
    // A blow lands on bodies; a sensor is none, or a fighter's sight far across the street would take the punch.
    if (!IsOpen() || other.IsTrigger()) return;
    // Two parts of one body in one swing are one hit on the body.
    HitEntity* victim = other.FindInParents<HitEntity>();
    // A limb or a ragdoll bone is an entity of its own, so it is swapped for its body before the
    // checks below. That way the owner's own limbs are excluded too, and a hand followed by a
    // chest counts once. A part with no body set ends as null and is dropped.
    if (auto* part = dynamic_cast<BodyPartDamageReciever*>(victim)) {
        victim = part->RerouteEntity.Get();
    } else if (auto* bone = dynamic_cast<RagdollDamageReciever*>(victim)) {
        victim = bone->RdStatus.Get();
    }
    if (!victim || victim == owner.Get()) return;
    for (const auto& hit : hitedObjectsList) {
        if (hit.Get() == victim) return;
    }
    if (DebugLog && GameManager::ShowDebugs()) engine::LogInfo("Boom");
    FactionsManager* factions = FactionsManager::Find();
    // Friends are left out without being listed, so one who enters again is simply tested again.
    // With no owner or no factions manager, nobody is spared on these grounds.
    if (owner && factions && factions->GetRelations(owner->Faction, victim->Faction) == Relations::Friendly) return;
    MeleeWeapon* weapon = parentWeapon.Get();
    if (!weapon) return;
    const engine::Vec3 direction = engine::Normalized(victim->Position() + victim->NPCShootVectorOffset() - Position());
    weapon->ReportHit(owner.Get(), *victim, Position(), direction);
    weapon->PlayHitSound(Position());
    hitedObjectsList.emplace_back(victim);
}

void MeleeAnim::Describe(engine::Fields<MeleeAnim>& fields) {
    fields.Add("AnimationState", &MeleeAnim::AnimationState);
    fields.Add("DamageTrigger", &MeleeAnim::DamageTrigger);
    fields.Add("AnimationLength", &MeleeAnim::AnimationLength);
}

void MeleeWeapon::Describe(engine::Fields<MeleeWeapon>& fields) {
    fields.Extends<Weapon>();
    fields.Add("MeleeType", &MeleeWeapon::MeleeType);
    fields.Add("MeleeAnimations", &MeleeWeapon::MeleeAnimations);
}

void MeleeWeapon::OnCreate() {
    Archetype = WeaponArchetype::Melee;
    // Left at the weapons' common default, a blow would count as a shot: a bullet vest would soften it, a head part
    // would double it and a death by it would be told as one by shooting. A weapon may still ask for another kind.
    if (WeaponDamageType == DamageType::Bullet) WeaponDamageType = DamageType::MeleeHit;
    Weapon::OnCreate();
    InitUpgrades();
}

void MeleeWeapon::InitUpgrades() {
    // The authored values are saved on the first call only. Later calls would find them already
    // divided by the speed: a delay of 1 at speed 1.25 becomes 0.8, and saving that would make the
    // next one 0.64.
    if (!upgradesRead) {
        animationsLength.clear();
        for (const MeleeAnim& move : MeleeAnimations) animationsLength.push_back(move.AnimationLength);
        baseDelay = AttackDelay;
        upgradesRead = true;
    }
    for (MeleeAnim& move : MeleeAnimations) {
        if (!move.DamageTrigger) continue;
        move.DamageTrigger->Init(*this);
        move.DamageTrigger->Damage = Damage;
        move.DamageTrigger->SetAttackStatus(false);
    }
    // Only a player's stat changes the pace. Unlike UpdateStats, this takes the stat even when it
    // is lower than the last one, which matters when the weapon has changed hands.
    if (auto* player = dynamic_cast<Player*>(WeaponOwner() ? WeaponOwner() : FindInParents<HitEntity>(true))) {
        meleeWeaponPlayerAttackSpeed = PositiveOrOne(player->stats.GetPlayerStat(StatsList::MeleeWeaponAttackSpeed));
        UpdateDelay(meleeWeaponPlayerAttackSpeed);
    }
}

// Divides the saved values and not the current ones, so repeated calls do not add up: a saved
// delay of 1.2 at speed 1.5 gives 0.8 each time. Before InitUpgrades has run, baseDelay is 0 and
// the delay would vanish.
void MeleeWeapon::UpdateDelay(float attackSpeed) {
    attackSpeed = PositiveOrOne(attackSpeed);
    AttackDelay = baseDelay / attackSpeed;
    for (size_t i = 0; i < MeleeAnimations.size() && i < animationsLength.size(); ++i)
        MeleeAnimations[i].AnimationLength = animationsLength[i] / attackSpeed;
}

void MeleeWeapon::UpdateStats(Player& holder) {
    const float speed = holder.stats.GetPlayerStat(StatsList::MeleeWeaponAttackSpeed);
    if (speed <= meleeWeaponPlayerAttackSpeed) return;
    meleeWeaponPlayerAttackSpeed = speed;
    UpdateDelay(speed);
}

MeleeAttackState MeleeWeapon::GetMeleeAttackState() {
    if (IsOnCooldown()) return MeleeAttackState::Idle;
    if (MeleeAnimations.empty()) return MeleeAttackState::None;
    animationRandom = engine::App().Random().Range(0, static_cast<int>(MeleeAnimations.size()));
    return MeleeAnimations[animationRandom].AnimationState;
}

void MeleeWeapon::Init() {
    Weapon::Init();
    InitUpgrades();
    DamageTriggerActivator(true);
}

void MeleeWeapon::DeInit() {
    Weapon::DeInit();
    DamageTriggerActivator(false);
}

void MeleeWeapon::DamageTriggerActivator(bool activate) {
    for (MeleeAnim& move : MeleeAnimations) {
        MeleeDamageTrigger* trigger = move.DamageTrigger.Get();
        if (!trigger) continue;
        // Arming closes the collider as well: an active object only makes the trigger ready, and
        // the collider stays off until a move opens it.
        trigger->SetAttackStatus(false);
        trigger->Owner().SetActive(activate);
        if (activate) trigger->Damage = Damage;
    }
}

void MeleeWeapon::MeleeAttack(int attackState) {
    if (!IsActiveAndEnabled()) return;
    for (MeleeAnim& move : MeleeAnimations) {
        if (static_cast<int>(move.AnimationState) != attackState || !move.DamageTrigger) continue;
        lastAttackTime = World().Time().Now();
        const MeleeTiming timing = MeleeTriggerTiming(move.AnimationLength);
        Start(SetTrigger(move.DamageTrigger, timing.open, true));
        Start(SetTrigger(move.DamageTrigger, timing.close, false));
        RaisePerformAttack();
    }
}

// The reference is passed by value because the routine outlives the loop that started it, and it
// is tested after the wait because the trigger may be gone by then.
engine::Routine MeleeWeapon::SetTrigger(engine::Ref<MeleeDamageTrigger> trigger, float after, bool open) {
    co_await engine::Seconds(after);
    if (trigger) trigger->SetAttackStatus(open);
}

// Measures against the longest move, whichever was played: with moves of 0.6 and 1.1 seconds, it
// still holds 0.9 seconds after the short one began. Without moves the limit is 0 and the answer
// is false.
bool MeleeWeapon::InMove() const {
    float longest = 0;
    for (const MeleeAnim& move : MeleeAnimations) longest = std::max(longest, move.AnimationLength);
    return World().Time().Now() - LastAttackTime() < longest;
}

void MeleeWeapon::SetDamage(float damage) {
    Damage = damage;
    for (MeleeAnim& move : MeleeAnimations) {
        if (move.DamageTrigger) move.DamageTrigger->Damage = damage;
    }
}

void MeleeWeapon::HitAlarm() {
    if (auto* player = dynamic_cast<Player*>(WeaponOwner()))
        EntityManager::Instance().OverallAlarm(player, nullptr, Position(), AlarmRange);
}

void MeleeHitAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& /*state*/,
                                     int /*layer*/) {
    done = false;
    // Read once at entry, so the attack delivered in the update uses the number this state was
    // entered with, even if the parameter changes in between.
    attackState = animator.GetInt("Melee");
    if (!controller) controller = animator.Owner().FindInParents<WeaponController>();
    if (!controller && GameManager::ShowDebugs()) engine::LogError("Can't find WeaponController");
}

void MeleeHitAssistant::OnStateUpdate(engine::Animator& /*animator*/, const engine::AnimatorStateInfo& /*state*/,
                                      int /*layer*/) {
    if (done) return;
    done = true;
    if (controller) controller->MeleeWeaponAttack(attackState);
}

void ShootingAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& /*state*/,
                                     int /*layer*/) {
    if (!controller) controller = animator.Owner().FindInParents<WeaponController>();
    if (!controller) {
        engine::LogError("Can't find WeaponController");
        return;
    }
    if (const Weapon* weapon = controller->CurrentWeapon()) animator.SetFloat("ShootSpeed", 1 / weapon->AttackDelay);
    shot = false;
}

void ShootingAssistant::OnStateUpdate(engine::Animator& /*animator*/, const engine::AnimatorStateInfo& state,
                                      int /*layer*/) {
    if (!controller) return;
    if (!shot) {
        controller->AttackWithWeapon();
        shot = true;
    }
    // Cleared after the attack check, so the next attack is requested by the update that follows,
    // not by this one.
    if (state.NormalisedTime > kLoopEnd) shot = false;
}

}  // namespace game
