/*
 * Deals damage over time with blades fixed to a car. Trigger contacts put victims on a list held
 * by each blade, with one reported hit on entry, and the weapon's timer then has every blade hurt
 * those on its list. Init must run before any of this works: it links blades to the weapon,
 * enables their colliders and starts the timer; DeInit disables the blades and drops the timer.
 * Distance checks against the blade's radius back up the contact reports.
 */
#include "game/combat/weapons/CarMeleeWeapon.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/app/GameManager.h"
#include "game/foundation/pool/IInitable.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/status/BodyPartDamageReciever.h"
#include "game/player/Player.h"

namespace game {

REGISTER_TYPE(CarMeleeDamageTrigger);
REGISTER_TYPE(CarMeleeWeapon);

// Measures reach along z alone: a box with size 2 and centre 1 gives (2 + 1) / 2 = 1.5, a sphere
// of radius 0.5 with centre 1 gives 0.5 + 0.5 = 1.
float CarBladeRadius(const engine::Collider& trigger) {
    const engine::ColliderShape shape = trigger.Shape();
    switch (shape.Is) {
        case engine::ColliderShape::Kind::Box: return (shape.Size.z + shape.Center.z) / 2;
        case engine::ColliderShape::Kind::Sphere:
        case engine::ColliderShape::Kind::Capsule: return shape.Radius + shape.Center.z / 2;
        default: return CarMeleeDamageTrigger::kDefaultRadius;
    }
}

void CarMeleeDamageTrigger::Describe(engine::Fields<CarMeleeDamageTrigger>& fields) {
    fields.Add("DebugLog", &CarMeleeDamageTrigger::DebugLog);
    fields.Add("CheckFriends", &CarMeleeDamageTrigger::CheckFriends);
    fields.Add("DamageTrigger", &CarMeleeDamageTrigger::DamageTrigger);
    fields.Add("Damage", &CarMeleeDamageTrigger::Damage);
}

void CarMeleeDamageTrigger::Init(CarMeleeWeapon& weapon) {
    if (!DamageTrigger) DamageTrigger = Get<engine::Collider>();
    if (DamageTrigger) radius = CarBladeRadius(*DamageTrigger);
    if (!car) car = FindInParents<HitEntity>(true);
    parentWeapon = &weapon;
    owner = weapon.WeaponOwner();
    // The weapon's damage replaces the value set on the trigger, and it is copied: a later change
    // on the weapon reaches the blade at the next Init.
    Damage = weapon.Damage;
}

void CarMeleeDamageTrigger::SetAttackStatus(bool status) {
    if (DamageTrigger) DamageTrigger->SetEnabled(status);
    // Each switch-on starts with an empty list, so victims of an earlier run are not hurt from
    // afar and can be struck anew.
    if (status) hitedObjectsList.clear();
}

// A hit body part stands for its whole entity, so several colliders of one person make one victim.
// A part with no RerouteEntity gives null, and nobody is struck.
HitEntity* CarMeleeDamageTrigger::VictimOf(const engine::Collider& collider) {
    HitEntity* victim = collider.FindInParents<HitEntity>();
    if (auto* part = dynamic_cast<BodyPartDamageReciever*>(victim)) return part->RerouteEntity.Get();
    return victim;
}

bool CarMeleeDamageTrigger::Overlooks(const engine::Collider& other) {
    // The ram strikes what stands in front of it, not the sensors round a person: a fighter's sight sphere across
    // the street, or the small one a walker holds before him, is no body. What it does not take in cannot take
    // anyone out either: the walker's sensor leaving the blade leaves his body pressed against it.
    static const int sensorLayer = engine::LayerNamed("CollisionSensor");
    return other.IsTrigger() && other.Owner().Layer == sensorLayer;
}

void CarMeleeDamageTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!DamageTrigger || !DamageTrigger->Enabled() || Overlooks(other)) return;
    if (HitEntity* victim = VictimOf(other)) Strike(*victim);
}

void CarMeleeDamageTrigger::OnTriggerStay(engine::Collider& other) {
    // One met by the far end of the blade's reach is dropped at the next tick while still out of it; once the car
    // has pushed on and pins him at the blade, he is struck again although he never left the trigger.
    if (!DamageTrigger || !DamageTrigger->Enabled() || Overlooks(other)) return;
    HitEntity* victim = VictimOf(other);
    // With radius 1.5, a victim entering at 2.0 is struck, dropped at the next tick, and struck
    // again here once he is within 1.5. While he stays listed, Strike turns the repeated calls
    // away.
    if (victim && engine::Distance(victim->Position(), DamageTrigger->Position()) <= radius) Strike(*victim);
}

// The order matters: the owner, the car, listed victims and friends leave before the hit is
// reported, and none of them is added to the list, so the ticks do not hurt a friend either.
void CarMeleeDamageTrigger::Strike(HitEntity& victim) {
    if (!car) car = FindInParents<HitEntity>(true);
    if (&victim == owner.Get() || &victim == car.Get()) return;
    if (std::ranges::any_of(hitedObjectsList, [&](const engine::Ref<HitEntity>& in) { return in.Get() == &victim; }))
        return;
    if (DebugLog && GameManager::ShowDebugs()) engine::LogInfo("Boom");
    FactionsManager* factions = FactionsManager::Find();
    // Friends are spared only when the owner and the factions manager are both known; otherwise
    // everyone but the car counts as a target.
    if (CheckFriends && owner && factions &&
        factions->GetRelations(owner->Faction, victim.Faction) == Relations::Friendly)
        return;
    if (CarMeleeWeapon* weapon = parentWeapon.Get()) {
        const engine::Vec3 direction =
            engine::Normalized(victim.Position() + victim.NPCShootVectorOffset() - Position());
        weapon->ReportHit(owner.Get(), victim, Position(), direction);
        weapon->PlayHitSound(Position());
    }
    hitedObjectsList.emplace_back(&victim);
}

void CarMeleeDamageTrigger::OnTriggerExit(engine::Collider& other) {
    if (Overlooks(other)) return;
    const HitEntity* victim = VictimOf(other);
    // One collider leaving drops the whole victim, even with another still inside; OnTriggerStay
    // lists him again if he is within the radius. A null victim merely clears out entries whose
    // entity is gone.
    std::erase_if(hitedObjectsList, [&](const engine::Ref<HitEntity>& in) { return in.Get() == victim; });
}

void CarMeleeDamageTrigger::DamageObjects(bool sendOwner) {
    const engine::Vec3 at = DamageTrigger ? DamageTrigger->Position() : Position();
    // Runs backwards so that erasing an entry shifts only those already handled: removing index 1
    // of 3 moves the old index 2, which has had its turn.
    for (size_t i = hitedObjectsList.size(); i-- > 0;) {
        HitEntity* victim = hitedObjectsList[i].Get();
        // One carried off, put away or left behind leaves no exit report: the distance tells.
        if (!victim || !victim->Owner().ActiveInHierarchy() || engine::Distance(victim->Position(), at) > radius) {
            hitedObjectsList.erase(hitedObjectsList.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        victim->OnHit(DamageType::MeleeHit, sendOwner ? owner.Get() : nullptr, Damage, victim->Position(),
                      victim->LastHitVector, 0);
    }
}

void CarMeleeWeapon::Describe(engine::Fields<CarMeleeWeapon>& fields) {
    fields.Extends<Weapon>();
    fields.Add("AlarmRange", &CarMeleeWeapon::AlarmRange);
    fields.Add("damageTriggers", &CarMeleeWeapon::damageTriggers);
    fields.Add("countsBeforeSendOwner", &CarMeleeWeapon::countsBeforeSendOwner);
}

void CarMeleeWeapon::Init() {
    Weapon::Init();
    Archetype = WeaponArchetype::Melee;
    player = FindInParents<Player>(true);
    InitUpgrades();
    // Searched for only while the list is empty, so a list set by hand is kept and a repeated Init
    // adds no duplicates.
    if (damageTriggers.empty()) {
        for (auto* trigger : Owner().FindAllInChildren<CarMeleeDamageTrigger>(true))
            damageTriggers.emplace_back(trigger);
    }
    for (const auto& trigger : damageTriggers) {
        if (trigger) trigger->Init(*this);
    }
    // Comes after the triggers' Init, which finds the collider this enables.
    DamageTriggerActivator(true);
    // Spaces attributed hits about a second apart at least: a delay of 0.25 gives 1 / 0.25 = 4
    // ticks, and a larger configured count stays. AttackDelay must be above 0.
    countsBeforeSendOwner = std::max(countsBeforeSendOwner, static_cast<int>(1 / AttackDelay));
    countNumber = 0;
    updateProc = std::make_unique<SlowUpdateProc>([this] { DamageObjects(); }, AttackDelay);
}

void CarMeleeWeapon::DeInit() {
    Weapon::DeInit();
    DamageTriggerActivator(false);
    updateProc.reset();
}

void CarMeleeWeapon::InitUpgrades() {
    // Recorded once, so a later Init does not replace the first delay.
    if (baseDelay <= 0) baseDelay = AttackDelay;
    if (!player) return;
    const float speed = player->stats.GetPlayerStat(StatsList::MeleeWeaponAttackSpeed);
    if (speed > 0) meleeWeaponPlayerAttackSpeed = speed;
}

void CarMeleeWeapon::UpdateStats(Player& holder) {
    const float speed = holder.stats.GetPlayerStat(StatsList::MeleeWeaponAttackSpeed);
    // Raises the speed but does not lower it: after 1.2, a stat of 1.0 changes nothing.
    if (speed > meleeWeaponPlayerAttackSpeed) meleeWeaponPlayerAttackSpeed = speed;
}

void CarMeleeWeapon::DamageTriggerActivator(bool activate) {
    for (const auto& trigger : damageTriggers) {
        if (!trigger) continue;
        trigger->SetAttackStatus(activate);
        // A pooled piece under the trigger (a blade's spark, a saw's dust) is taken and given back with the blow.
        if (auto* piece = trigger->FindInChildren<IInitable>(true)) {
            if (activate) {
                piece->Init();
            } else {
                piece->DeInit();
            }
        }
    }
}

void CarMeleeWeapon::DamageObjects() {
    ++countNumber;
    // Decided once before the loop so that all blades agree within a tick. With a count of 4,
    // ticks 1 to 3 hurt without naming an attacker, and tick 4 names the owner and restarts the
    // count.
    const bool sendOwner = countNumber >= countsBeforeSendOwner;
    for (const auto& trigger : damageTriggers) {
        if (trigger) trigger->DamageObjects(sendOwner);
    }
    if (sendOwner) countNumber = 0;
}

void CarMeleeWeapon::OnStep() {
    if (updateProc) updateProc->ProceedOnFixedUpdate();
}

}  // namespace game
