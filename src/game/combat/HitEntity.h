#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/combat/DamageType.h"
#include "game/economy/stats/CharacterStat.h"
#include "game/npc/factions/Faction.h"

namespace game {

/// The base of everything that takes damage. Here only what the economy and the hero's body need of it so far:
/// faction, health, a hit, and death, raised once. Defences, registration and kill rewards come with the damage rules.
class HitEntity : public engine::Component {
public:
    game::Faction Faction = game::Faction::NoneFaction;
    CharacterStat Health;
    bool Immortal = false;

    /// Once for each death, however many hits land on the dead.
    engine::Event<> DiedEvent;
    engine::Event<> ResurrectEvent;
    /// Every hit that lands, with the attacker (null for none).
    engine::Event<HitEntity*> OnHitEvent;
    /// Added to its position when NPCs shoot at it or from it: the chest, not the feet.
    engine::Vec3 NPCShootVectorOffset{0, 1.2f, 0};

    static void Describe(engine::Fields<HitEntity>& fields);

    bool IsDead() const { return dead; }
    DamageType LastDamageType() const { return lastDamageType; }
    float LastDamage() const { return lastDamage; }
    engine::Vec3 LastHitVector() const { return lastHitVector; }
    engine::Ref<HitEntity> LastOwner() const { return lastOwner; }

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

    float lastDamage = 0;
    engine::Vec3 lastHitVector = engine::kZero;
    DamageType lastDamageType = DamageType::Instant;
    engine::Ref<HitEntity> lastOwner;

private:
    bool dead = false;
    bool diedRaised = false;
};

}  // namespace game
