#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/combat/weapons/Weapon.h"
#include "game/foundation/timers/SlowUpdateProc.h"

namespace engine {
class Collider;
}

namespace game {

class CarMeleeWeapon;
class Player;

/// How far from a car blade's trigger a victim may stand and still be cut: half the reach of its shape forward.
float CarBladeRadius(const engine::Collider& trigger);

/// One blade or ram of a car: whatever enters is hit at once, and everyone still inside is hurt again at each of
/// the weapon's ticks until he leaves or stands out of reach.
class CarMeleeDamageTrigger : public engine::Component {
public:
    static constexpr float kDefaultRadius = 1.5f;  ///< metres, for a shape it cannot measure

    bool DebugLog = false;
    bool CheckFriends = false;  ///< spare those the owner counts as friends
    engine::Ref<engine::Collider> DamageTrigger;
    float Damage = 0;

    static void Describe(engine::Fields<CarMeleeDamageTrigger>& fields);

    void Init(CarMeleeWeapon& weapon);
    void SetAttackStatus(bool status);
    /// Hurts those inside; names the owner as the hitter only when `sendOwner`.
    void DamageObjects(bool sendOwner);
    const std::vector<engine::Ref<HitEntity>>& Inside() const { return hitedObjectsList; }
    float Radius() const { return radius; }

private:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    /// Lists a victim not yet inside and gives him the blade's first blow, unless he is the car, its driver or a
    /// friend of his.
    void Strike(HitEntity& victim);
    static bool Overlooks(const engine::Collider& other);
    static HitEntity* VictimOf(const engine::Collider& collider);

    engine::Ref<HitEntity> owner;
    engine::Ref<CarMeleeWeapon> parentWeapon;
    engine::Ref<HitEntity> car;
    std::vector<engine::Ref<HitEntity>> hitedObjectsList;
    float radius = kDefaultRadius;
};

/// The melee weapon of a car (blades, rams): armed from `Init` to `DeInit`, while the car is driven with it fitted.
/// Its triggers stay open and hurt what stays in them every `AttackDelay` seconds; the owner is named as the hitter
/// only every `countsBeforeSendOwner` ticks, so kills and crimes are credited to him at most that often.
class CarMeleeWeapon : public Weapon {
public:
    float AlarmRange = 10;
    std::vector<engine::Ref<CarMeleeDamageTrigger>> damageTriggers;  ///< found among the children when empty
    int countsBeforeSendOwner = 10;

    static void Describe(engine::Fields<CarMeleeWeapon>& fields);

    void Init() override;
    void DeInit() override;
    void Attack(HitEntity* /*attacker*/) override {}
    void Attack(HitEntity* /*attacker*/, const engine::Vec3& /*direction*/) override {}
    void Attack(HitEntity* /*attacker*/, HitEntity& /*victim*/) override {}
    void DamageTriggerActivator(bool activate);
    void DamageObjects();
    /// The holder's stat of attack speed, kept when it is higher than the one applied.
    void UpdateStats(Player& holder);
    void SetDamage(float damage) { Damage = damage; }
    void ReportHit(HitEntity* attacker, HitEntity& victim, const engine::Vec3& at, const engine::Vec3& direction) {
        RaiseInflictDamage(attacker, victim, at, direction, 0);
    }

private:
    void OnStep() override;
    void InitUpgrades();

    float meleeWeaponPlayerAttackSpeed = 1;
    float baseDelay = 0;
    engine::Ref<Player> player;
    std::unique_ptr<SlowUpdateProc> updateProc;
    int countNumber = 0;
};

}  // namespace game
