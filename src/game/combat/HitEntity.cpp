#include "game/combat/HitEntity.h"

#include "engine/core/Fields.h"
#include "game/combat/BodyArmorManager.h"
#include "game/combat/EntityManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"

namespace game {

REGISTER_TYPE(HitEntity);

void HitEntity::Describe(engine::Fields<HitEntity>& fields) {
    fields.Add("Faction", &HitEntity::Faction);
    fields.Add("Health", &HitEntity::Health);
    fields.Add("Immortal", &HitEntity::Immortal);
    fields.Add("ExperienceForAKill", &HitEntity::ExperienceForAKill);
}

void HitEntity::Initialization(bool setUpHealth, bool /*reg*/) {
    if (setUpHealth) Health.Setup();
    dead = false;
    diedRaised = false;
    LastDamageType = DamageType::Instant;
    KilledByAbillity = WeaponNameList::None;
}

void HitEntity::OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& /*hitPoint*/,
                      const engine::Vec3& hitVector, float /*defenceReduction*/) {
    if (dead) return;
    LastDamageType = type;
    LastDamage = damage;
    LastHitVector = hitVector;
    LastHitOwner = owner;
    if (Immortal) return;
    PlayerManager* players = PlayerManager::Instance();
    const bool currentPlayer = players && players->Player.Get() == this;
    BodyArmorManager* armour = currentPlayer ? BodyArmorManager::Instance() : nullptr;
    if (armour && type != DamageType::Water && armour->BodyArmorStat.Current > 0) {
        // The armour takes the whole hit, however little of it is left.
        armour->Change(-damage);
    } else {
        Health.Change(-damage);
    }
    if (Health.Current <= 0) OnDie();
    DamageEvent.Raise(damage, owner);
}

void HitEntity::Resurrect(bool reg) {
    if (!dead) return;
    Initialization(true, reg);
    ResurrectedEvent.Raise();
}

void HitEntity::Die() {
    OnHit(DamageType::Instant, LastHitOwner.Get(), Health.Current * 2, engine::kZero, engine::kZero, 0);
}

engine::Vec3 HitEntity::NPCShootVectorOffset() const {
    return Owner().TransformDirection(npcShootVectorOffset);
}

void HitEntity::OnDie() {
    dead = true;
    if (diedRaised) return;
    diedRaised = true;
    EntityManager::Instance().OnDeath(this);
    DiedEvent.Raise();
}

}  // namespace game
