#include "game/combat/DriverStatus.h"

#include "engine/core/Fields.h"

namespace game {

REGISTER_TYPE(DriverStatus);

void DriverStatus::Describe(engine::Fields<DriverStatus>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("Vulnerable", &DriverStatus::Vulnerable);
}

void DriverStatus::Init(engine::Object& originalDriverGO, bool vulnerable) {
    originalDriver = originalDriverGO.Get<HitEntity>();
    Vulnerable = vulnerable;
    Immortal = !vulnerable;
    if (originalDriver) {
        Faction = originalDriver->Faction;
        Health.Setup(originalDriver->Health.Current, originalDriver->Health.Max);
    }
    Initialization(false, false);
}

void DriverStatus::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
                         const engine::Vec3& hitVector, float defenceReduction) {
    if (!Vulnerable || IsDead()) return;
    if (originalDriver) {
        // The body in the seat takes the hit, armour and kits included, and the figure mirrors its health.
        originalDriver->OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
        Health.Set(originalDriver->Health.Current);
        LastHitOwner = owner;
        LastDamageType = damageType;
        if (originalDriver->IsDead()) SetDead(true);
    } else {
        HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    }
    DamageNotification.Raise(damage, owner);
}

void DriverStatus::OnStep() {
    if (HitEntity* driver = originalDriver.Get(); driver && !IsDead()) Health.Set(driver->Health.Current);
}

void DriverStatus::Drowning(float waterHeight, float drowningDamageCounter) {
    if (originalDriver) originalDriver->Drowning(waterHeight, drowningDamageCounter);
}

}  // namespace game
