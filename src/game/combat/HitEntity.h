#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/combat/DamageType.h"
#include "game/economy/items/ItemsTypes.h"
#include "game/economy/stats/CharacterStat.h"
#include "game/npc/factions/Faction.h"

namespace game {

/// The base of everything that takes damage. Here only what the economy and the hero's body need of it so far:
/// faction, health, a hit, and death, raised once. Defences, registration and kill rewards come with the damage rules.
class HitEntity : public engine::Component {
public:
    static constexpr float kDefaultExperienceForAKill = 100;

    game::Faction Faction = game::Faction::NoneFaction;
    CharacterStat Health;
    bool Immortal = false;
    engine::Vec3 LastHitVector = engine::kZero;
    float LastDamage = 0;
    engine::Ref<HitEntity> LastHitOwner;
    DamageType LastDamageType = DamageType::Instant;
    /// Set by an ability on the victim it hits, so that the kill counts for it.
    WeaponNameList KilledByAbillity = WeaponNameList::None;
    float ExperienceForAKill = kDefaultExperienceForAKill;

    /// After damage is applied, with the damage dealt and the attacker.
    engine::Event<float, HitEntity*> DamageEvent;
    /// Once for each death, however many hits land on the dead.
    engine::Event<> DiedEvent;
    engine::Event<> ResurrectedEvent;

    static void Describe(engine::Fields<HitEntity>& fields);

    bool IsDead() const { return dead; }
    /// The point attackers aim at, in world axes: the stored offset is in the entity's own.
    engine::Vec3 NPCShootVectorOffset() const;
    void SetNPCShootVectorOffset(const engine::Vec3& local) { npcShootVectorOffset = local; }
    /// Kills through `OnHit` with twice the health.
    virtual void Die();

    /// Clears the dead flag; `setUpHealth` refills.
    virtual void Initialization(bool setUpHealth, bool reg);
    /// Takes `damage` health (defences are not in yet); dies at 0. A dead entity takes nothing.
    virtual void OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& hitPoint,
                       const engine::Vec3& hitVector, float defenceReduction = 0);
    virtual void Resurrect(bool reg);

protected:
    void OnCreate() override { Health.Setup(); }
    /// Sets the dead flag and raises `DiedEvent`, unless this death has raised it already.
    virtual void OnDie();
    void SetDead(bool value) { dead = value; }

private:
    bool dead = false;
    engine::Vec3 npcShootVectorOffset = engine::kZero;
    bool diedRaised = false;
};

}  // namespace game
