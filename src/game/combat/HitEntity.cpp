#include "game/combat/HitEntity.h"

#include "engine/core/Fields.h"
#include "game/combat/EntityManager.h"

namespace game {

REGISTER_TYPE(HitEntity);

void HitEntity::Describe(engine::Fields<HitEntity>& fields) {
    fields.Add("Faction", &HitEntity::Faction);
    fields.Add("Health", &HitEntity::Health);
    fields.Add("Immortal", &HitEntity::Immortal);
    fields.Add("NPCShootVectorOffset", &HitEntity::NPCShootVectorOffset);
}

void HitEntity::Initialization(bool setUpHealth, bool reg) {
    if (setUpHealth) Health.Setup();
    dead = false;
    diedRaised = false;
    lastDamageType = DamageType::Instant;
    if (EntityManager* manager = EntityManager::Instance(); reg && manager) manager->Register(*this);
}

void HitEntity::OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& /*hitPoint*/,
                      const engine::Vec3& hitVector, float /*defenceReduction*/) {
    if (dead) return;
    lastDamageType = type;
    lastDamage = damage;
    lastHitVector = hitVector;
    lastOwner = owner;
    OnHitEvent.Raise(owner);
    if (Immortal) return;
    Health.Change(-damage);
    if (Health.Current <= 0) OnDie();
}

void HitEntity::Resurrect(bool reg) {
    Initialization(true, reg);
    ResurrectEvent.Raise();
}

void HitEntity::OnDie() {
    dead = true;
    if (diedRaised) return;
    diedRaised = true;
    if (EntityManager* manager = EntityManager::Instance()) manager->OnDeath(*this);
    DiedEvent.Raise();
}

}  // namespace game
