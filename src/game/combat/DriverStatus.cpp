/*
 * Lets a damageable figure stand in for whoever sits in a vehicle's seat. `Init` ties it to a
 * dummy driver or to a real body, not both, and that choice steers the rest. Hits on a real body
 * are passed on and its health is copied back; otherwise the figure takes them through the base
 * class, whose death path leads to `OnDie` here.
 */
#include "game/combat/DriverStatus.h"

#include "engine/core/Fields.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/player/Human.h"
#include "game/traffic/DummyDriver.h"

namespace game {

REGISTER_TYPE(DriverStatus);

void DriverStatus::Describe(engine::Fields<DriverStatus>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("Vulnerable", &DriverStatus::Vulnerable);
}

void DriverStatus::Init(engine::Object& originalDriverGO, bool vulnerable) {
    // Comes first because it revives the figure and refills its health, which the lender's numbers
    // below then replace.
    Initialization(true, true);
    Vulnerable = vulnerable;
    // Armour is a flag of its own rather than `Immortal`, so that an `Instant` hit can still kill.
    inArmoredVehicle = !vulnerable;
    Immortal = false;
    dummyDriver = originalDriverGO.Get<DummyDriver>();
    originalDriver = dummyDriver ? nullptr : originalDriverGO.Get<HitEntity>();
    isPlayer = dynamic_cast<Human*>(originalDriver.Get()) != nullptr;
    const HitEntity* lender = originalDriver.Get();
    if (dummyDriver && dummyDriver->DriverNPC) {
        const engine::Template& person = *dummyDriver->DriverNPC;
        lender = person.Get<BaseStatusNPC>();
        if (!lender) lender = person.Root().FindInChildren<BaseStatusNPC>(true);
    }
    // With nobody to borrow from, the figure keeps its own faction and defence and the health just
    // refilled.
    if (!lender) return;
    Faction = lender->Faction;
    Defence = lender->Defence;
    // The person who would get out comes from the pool whole, so a seated one is at his full health.
    Health.Setup(originalDriver ? lender->Health.Current : lender->Health.Max, lender->Health.Max);
}

void DriverStatus::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
                         const engine::Vec3& hitVector, float defenceReduction) {
    if (IsDead()) return;
    const auto* human = dynamic_cast<const Human*>(originalDriver.Get());
    const bool armourHolds = inArmoredVehicle && !(human && human->IsTransformer);
    // A hit stopped here leaves no trace: neither the factions manager nor the
    // `DamageNotification` listeners hear of it.
    if (armourHolds && damageType != DamageType::Instant) return;
    if (owner && owner->Faction == Faction::Player)
        if (FactionsManager* factions = FactionsManager::Find()) factions->PlayerAttackHuman(*this);
    if (originalDriver) {
        // The body in the seat takes the hit, armour and kits included, and the figure mirrors its health.
        originalDriver->OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
        Health.Set(originalDriver->Health.Current);
        LastHitOwner = owner;
        LastDamageType = damageType;
        // Only the flag is set. The real body's death is its own to report, and `OnDie` here would
        // book a second one for the figure.
        if (originalDriver->IsDead()) SetDead(true);
    } else {
        HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    }
    // Carries the damage as it came in, before any defence, unlike the base's `DamageEvent`.
    DamageNotification.Raise(damage, owner);
}

void DriverStatus::OnDie() {
    if (IsDead()) return;
    HitEntity::OnDie();
    engine::Ref<DriverStatus> self(this);
    if (dummyDriver) dummyDriver->DriverDie();
    // The figure may be gone after `DriverDie`, hence the check of `self`. One that the pool does
    // not take back is switched off instead.
    if (self && !PoolManager::Instance().ReturnToPool(&Owner())) Owner().SetActive(false);
}

void DriverStatus::OnStep() {
    // Picks up changes made to the body between hits, such as healing, and stops once the figure
    // is dead.
    if (HitEntity* driver = originalDriver.Get(); driver && !IsDead()) Health.Set(driver->Health.Current);
}

void DriverStatus::Drowning(float waterHeight, float drowningDamageCounter) {
    if (originalDriver) originalDriver->Drowning(waterHeight, drowningDamageCounter);
}

}  // namespace game
