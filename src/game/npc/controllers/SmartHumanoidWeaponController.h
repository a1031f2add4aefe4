#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/combat/weapons/Weapon.h"
#include "game/player/AttackState.h"

namespace engine {
class AudioSource;
class Object;
}  // namespace engine

namespace game {

class BaseNPC;
class HitEntity;
class SmartHumanoidWeaponController;

/// The pooled weapon set of one NPC kind: the weapons under it and the placeholders that hang on the hands.
class WeaponForSmartHumanoidNPC : public engine::Component {
public:
    engine::Ref<engine::Object> RightHandWeaponPlaceholder;
    engine::Ref<engine::Object> LeftHandWeaponPlaceholder;

    static void Describe(engine::Fields<WeaponForSmartHumanoidNPC>& fields);

    /// First use: finds the weapons and remembers each gun's spare ammunition; later uses give it back. Hangs the
    /// placeholders on the NPC's hands.
    void Init(BaseNPC& npc, SmartHumanoidWeaponController& weaponController);
    void DeInit();

private:
    std::vector<engine::Ref<Weapon>> weaponsInCase;
    std::vector<int> weaponsStartAmmo;
    engine::Ref<SmartHumanoidWeaponController> currentWeaponController;
    bool collected = false;
};

/// The weapon side of a fighting NPC: takes its kind's weapon set from the pool, switches weapons by archetype,
/// reports the attack state against the target each frame and strikes when the animation says so.
class SmartHumanoidWeaponController : public engine::Component {
public:
    bool DebugLog = false;
    /// The blows land when the animator's shooting and melee states say so; off, they land as they are asked for
    /// (a body whose animator has no such states).
    bool StrikesOnAnimation = false;
    engine::Ref<engine::AudioSource> WeaponAudio;
    std::vector<engine::Ref<Weapon>> Weapons;
    /// Set by its fighter while it may not strike: no shot and no blow is delivered, not even one the animator plays.
    bool HoldsFire = false;

    static void Describe(engine::Fields<SmartHumanoidWeaponController>& fields);

    void Init(BaseNPC& npc);
    void DeInit();
    void Attack(HitEntity* victim);
    AttackState UpdateAttackState(bool attack);
    bool ActivateWeaponByType(WeaponArchetype archetype);
    bool CheckCurrentWeaponAmmoExist() const;
    void ChangeWeapon(Weapon* weapon);
    void MeleeWeaponAttack(int state);
    void AttackWithWeapon();
    void HideWeapon();
    void ShowWeapon();
    void CheckReloadOnWakeUp();

    Weapon* CurrentWeapon() const { return currentWeapon.Get(); }
    WeaponArchetype CurrentArchetype() const;
    engine::Object* CurrentWeaponSet() const { return currentInitedWeapons.Get(); }

private:
    void OnEnable() override;
    void InitWeapon(Weapon& weapon);
    void DeInitWeapon();
    void OnPerformAttack(Weapon& weapon);
    void OnRecharge(Weapon& weapon);
    void OnInflictDamage(Weapon& weapon, HitEntity* owner, HitEntity& victim, const engine::Vec3& point,
                         const engine::Vec3& vector, float defenceReduction);

    engine::Ref<HitEntity> controllerOwner;
    engine::Ref<engine::Object> currentInitedWeapons;
    engine::Ref<Weapon> currentWeapon;
    engine::Ref<HitEntity> attackVictim;
    MeleeAttackState requestedMove = MeleeAttackState::None;  ///< the last move the melee weapon offered
};

}  // namespace game
