#pragma once

#include <vector>

#include "engine/animation/StateBehaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Ref.h"
#include "game/combat/weapons/Weapon.h"
#include "game/player/AttackState.h"

namespace engine {
class Collider;
}

namespace game {

class MeleeWeapon;
class Player;
class WeaponController;

enum class MeleeWeaponType { Hand = 0, Knife = 1, DoubleHand = 2, BattleAxe = 3 };

/// The trigger of one melee move: open, it hits each damageable entity that enters once, friends excepted.
class MeleeDamageTrigger : public engine::Component {
public:
    bool DebugLog = false;
    engine::Ref<engine::Collider> DamageTrigger;
    float Damage = 0;

    static void Describe(engine::Fields<MeleeDamageTrigger>& fields);

    void Init(MeleeWeapon& weapon);
    /// Opening forgets who was hit.
    void SetAttackStatus(bool status);
    bool IsOpen() const;

private:
    void OnTriggerEnter(engine::Collider& other) override;

    engine::Ref<HitEntity> owner;
    engine::Ref<MeleeWeapon> parentWeapon;
    std::vector<engine::Ref<HitEntity>> hitedObjectsList;
};

/// One melee move: the animator's value, its trigger and its length in seconds.
struct MeleeAnim {
    MeleeAttackState AnimationState = MeleeAttackState::None;
    engine::Ref<MeleeDamageTrigger> DamageTrigger;
    float AnimationLength = 1;

    static void Describe(engine::Fields<MeleeAnim>& fields);
};

/// When a move's trigger opens and closes, in seconds from the move's start: after a fifth of it, and at its end.
struct MeleeTiming {
    float open = 0;
    float close = 0;
};
MeleeTiming MeleeTriggerTiming(float animationLength);

/// Fists, knives, two-handed weapons: they hit through trigger volumes, not casts. The motor asks for a move, the
/// animator plays it, and the move's first update tells the weapon to attack, which opens that move's trigger.
class MeleeWeapon : public Weapon {
public:
    static constexpr float AlarmRange = 5;

    MeleeWeaponType MeleeType = MeleeWeaponType::Hand;
    std::vector<MeleeAnim> MeleeAnimations;

    static void Describe(engine::Fields<MeleeWeapon>& fields);

    void InitUpgrades();
    /// The player's attack speed shortens the cooldown and every move.
    void UpdateDelay(float attackSpeed);
    /// Stats only grow: a lower speed is not applied.
    void UpdateStats(Player& holder);
    /// Idle on cooldown, None without moves, else a random move.
    MeleeAttackState GetMeleeAttackState();
    void Init() override;
    void DeInit() override;
    void DamageTriggerActivator(bool activate);
    void MeleeAttack(int attackState);
    void SetDamage(float damage);
    void Attack(HitEntity* /*attacker*/) override {}
    void Attack(HitEntity* /*attacker*/, const engine::Vec3& /*direction*/) override {}
    void Attack(HitEntity* /*attacker*/, HitEntity& /*victim*/) override {}
    void HitAlarm();
    /// A move it attacked with is still playing: since the last attack, no longer than its longest move.
    bool InMove() const;
    /// The hit by a trigger, reported to the holder.
    void ReportHit(HitEntity* attacker, HitEntity& victim, const engine::Vec3& at, const engine::Vec3& direction) {
        RaiseInflictDamage(attacker, victim, at, direction, 0);
    }

protected:
    void OnCreate() override;

private:
    engine::Routine SetTrigger(engine::Ref<MeleeDamageTrigger> trigger, float after, bool open);

    int animationRandom = 0;
    float meleeWeaponPlayerAttackSpeed = 1;
    float baseDelay = 0;
    std::vector<float> animationsLength;
    bool upgradesRead = false;
};

/// On the melee states of the hero's animator: the move's first update delivers the attack.
class MeleeHitAssistant : public engine::StateBehaviour {
public:
    static void Describe(engine::Fields<MeleeHitAssistant>& fields) { fields.Extends<engine::StateBehaviour>(); }

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

private:
    engine::Ref<WeaponController> controller;
    int attackState = -1;
    bool done = false;
};

/// On the shooting state of the hero's animator: carries out the stored attack, and again each loop past 90 %.
class ShootingAssistant : public engine::StateBehaviour {
public:
    static constexpr float kLoopEnd = 0.9f;

    static void Describe(engine::Fields<ShootingAssistant>& fields) { fields.Extends<engine::StateBehaviour>(); }

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

private:
    engine::Ref<WeaponController> controller;
    bool shot = false;
};

}  // namespace game

/// The moves' numbers run from -2 to 125.
template <>
inline constexpr std::pair<int, int> engine::kEnumRange<game::MeleeAttackState>{-2, 125};
