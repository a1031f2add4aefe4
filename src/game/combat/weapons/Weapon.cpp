#include "game/combat/weapons/Weapon.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"

namespace game {

REGISTER_TYPE(Weapon);

void Weapon::Describe(engine::Fields<Weapon>& fields) {
    fields.Add("Type", &Weapon::Type);
    fields.Add("Archetype", &Weapon::Archetype);
    fields.Add("AmmoType", &Weapon::AmmoType);
    fields.Add("WeaponNameInList", &Weapon::WeaponNameInList);
    fields.Add("Damage", &Weapon::Damage);
    fields.Add("WeaponDamageType", &Weapon::WeaponDamageType);
    fields.Add("DefenceIgnorence", &Weapon::DefenceIgnorence);
    fields.Add("AttackDelay", &Weapon::AttackDelay);
}

bool Weapon::IsOnCooldown() const {
    return World().Time().Now() < lastAttackTime + AttackDelay;
}

void Weapon::Attack(HitEntity* /*owner*/, HitEntity* victim) {
    lastAttackTime = World().Time().Now();
    PerformAttackEvent.Raise();
    if (victim == nullptr) return;
    const engine::Vec3 direction = engine::Normalized(victim->Position() - Position());
    InflictDamageEvent.Raise(victim, victim->Position(), direction);
}

}  // namespace game
