#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/combat/DamageType.h"
#include "game/combat/Defence.h"
#include "game/economy/items/ItemsTypes.h"
#include "game/economy/stats/CharacterStat.h"
#include "game/npc/factions/Faction.h"

namespace engine {
class Collider;
}

namespace game {

/// The damage that a hit deals after the victim's defence for its type, lowered by the attacker's defence
/// ignorance. The removed fraction is capped at 1, so defences added past it never turn a hit into healing, and an
/// ignorance beyond the defence never raises the damage.
float DamageAfterDefence(float damage, float defence, float defenceReduction);

/// The base of everything that takes damage: the player and other humans, NPCs, their parts and ragdolls, vehicles,
/// drivers and static objects. `OnHit` is the single way damage comes in.
class HitEntity : public engine::Component {
public:
    static constexpr float kDefaultExperienceForAKill = 100;
    /// How long a blow stays the cause of a death that comes by nobody's hand: a body it threw lands, tumbles on
    /// the street and comes to rest within seconds.
    static constexpr double kKillCreditTime = 10;

    game::Faction Faction = game::Faction::NoneFaction;
    engine::Ref<engine::Collider> MainCollider;
    HitEffectType HitEffect = HitEffectType::None;
    bool Immortal = false;  ///< hits are recorded and shown but change nothing
    engine::Vec3 LastHitVector = engine::kZero;
    float LastDamage = 0;  ///< after the defence
    engine::Ref<HitEntity> LastHitOwner;
    DamageType LastDamageType = DamageType::Instant;
    bool IsInWater = false;  ///< kept by the water sensor
    CharacterStat Health;
    /// Set by an ability on the victim it hits, so that the kill counts for it; cleared by `Initialization`.
    WeaponNameList KilledByAbillity = WeaponNameList::None;
    game::Defence Defence;
    float ExperienceForAKill = kDefaultExperienceForAKill;
    bool IsDebug = false;

    /// After damage is applied (after a death, too), with the damage dealt and the attacker.
    engine::Event<float, HitEntity*> DamageEvent;
    /// On every hit that is not ignored, with the attacker; its listeners see the new health, not yet the death.
    engine::Event<HitEntity*> OnHitEvent;
    /// Once for each death. `Initialization` drops its listeners, so listeners subscribe after it.
    engine::Event<> DiedEvent;
    engine::Event<> ResurrectedEvent;

    static void Describe(engine::Fields<HitEntity>& fields);

    bool IsDead() const { return isDead; }
    /// The point attackers aim at, in world axes: the stored offset is in the entity's own.
    engine::Vec3 NPCShootVectorOffset() const;
    void SetNPCShootVectorOffset(const engine::Vec3& local) { npcShootVectorOffset = local; }

    /// Alive again with its death listeners dropped; `setUpHealth` refills, `registerIManager` registers it.
    virtual void Initialization(bool setUpHealth, bool registerIManager);
    /// Called while it lies in water deep enough to drown; nothing for a thing that cannot.
    virtual void Drowning(float waterHeight, float drowningDamageCounter);
    /// Where its body is, as the water that drowns it measures: its own place, or a ragdoll's hips.
    virtual engine::Vec3 BodyPosition() const { return Position(); }
    /// Only for the dead: full health, alive, registered when asked, then `ResurrectedEvent`.
    virtual void Resurrect(bool registerInManager);
    /// Kills through `OnHit` with twice the health, so armour and immortality still hold.
    virtual void Die();
    virtual void Die(HitEntity* lastHitOwner);
    /// The damage entry point: defence, the last-hit record, armour or health, a health kit, the events, death and
    /// the hit particles. A dead entity ignores it.
    virtual void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
                       const engine::Vec3& hitVector, float defenceReduction = 0);
    virtual void SpecifficEffect(const engine::Vec3& hitPos);
    /// Heals a living, hurt entity by `hp`; the base always answers false.
    virtual bool OnHealthPickUp(float hp);
    /// For animation events.
    virtual void OnDieEventCaller() { OnDie(); }
    /// The entity this one stands for: itself, or for a body part the whole it passes its hits to.
    virtual HitEntity& Whole() { return *this; }
    /// Current over maximum health; none for a maximum of none, rather than a division by it.
    virtual float GetHealthRate() const { return Health.Max > 0 ? Health.Current / Health.Max : 0; }
    bool DeadByDamage(float damage) const { return damage >= Health.Current; }
    /// Whom its death is put down to: the last hit's owner, or, when that hit was nobody's (the street a blow threw
    /// it on, a fall, water, a bump), the last one who hurt it, for `kKillCreditTime` after his blow. Null for none.
    HitEntity* Killer() const;

protected:
    void OnCreate() override;
    /// Once a death: marks it dead, lets the registry book it, raises `DiedEvent` and tells the quest hub.
    virtual void OnDie();
    void SetDead(bool value) { isDead = value; }
    /// The raise and the reports of a death, for a subclass that has set the dead flag itself.
    void ReportDeath();
    /// For a body taken up again outside `Initialization`: its last use's attackers are no cause of its deaths.
    void ForgetAttackers();

private:
    /// A stored kit saves the player from a bullet or a blow; true when one was used.
    bool UsedHealthKit(DamageType damageType);
    bool IsCurrentPlayer() const;

    bool isDead = false;
    engine::Vec3 npcShootVectorOffset = engine::kZero;
    engine::Ref<HitEntity> lastAttacker;  ///< the owner of the last hit that had one
    double lastAttackTime = 0;
};

/// A thing fitted to a vehicle, an armour plate or a spoiler, that takes no hits of its own: what strikes it strikes
/// the vehicle it is fitted to.
class ICarHitEntity {
public:
    virtual ~ICarHitEntity() = default;
    /// The vehicle's damage receiver, or null while the thing is not fitted.
    virtual HitEntity* GetCarHitEntity() const = 0;
};

/// Whom a blow on `collider` hurts: the entity on its object or above it, else the vehicle of a fitted part it belongs
/// to (null while the part is not fitted), else the vehicle whose body it is part of; null for none of these.
HitEntity* StruckEntity(const engine::Collider* collider);

/// Whether `collider` is the `shooter`'s own: his body, a limb or anything he carries, the figure that sits in his
/// place at a wheel, or the vehicle he drives. His aim, his sights, his guns' friend checks and his rounds pass over
/// these, so that nothing of his is his target or stands in his way. False for no shooter.
bool IsShootersOwn(const HitEntity* shooter, const engine::Collider& collider);

}  // namespace game
