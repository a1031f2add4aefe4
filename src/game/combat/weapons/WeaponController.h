#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponSet.h"

namespace engine {
class AudioSource;
class Image;
class Text;
}  // namespace engine

namespace game {

class GameItemWeapon;
class HitEntity;
class Player;
class RangedWeapon;

/// The attack the player's logic asked for; the shooting animation carries it out.
struct AttackTargetParameters {
    game::AttackMethod AttackMethod = game::AttackMethod::None;
    engine::Ref<HitEntity> Victim;
    engine::Vec3 Direction = engine::kZero;
};

/// The slot type a weapon of `type` goes into.
WeaponSlotTypes TargetSlotOfType(WeaponTypes type);
/// The melee damage multiplier of a hit: the player's bonus for its melee weapons, 1 for anything else.
float HitDamageMultiplier(bool playerHolder, WeaponArchetype archetype, float meleeMultiplier);

/// The holder of the player's weapons. It keeps the loadout, switches the current weapon and hands it its owner,
/// shows the ammunition text and icon, turns the weapon's hit into the victim's damage (with the melee bonus) and
/// its attack into the shot sound, flash and camera kick. Attacks run in two phases: the player's logic stores a
/// request (`Attack`), and the shooting animation carries it out (`AttackWithWeapon`), so shots keep the rhythm
/// of the animation and the weapon's cooldown.
class WeaponController : public engine::Component {
public:
    bool DebugLog = false;
    engine::Ref<engine::AudioSource> AudioSource;
    engine::Ref<HitEntity> Owner;
    engine::Ref<engine::Text> AmmoText;
    engine::Ref<engine::Image> WeaponImage;
    std::vector<engine::Ref<Weapon>> Weapons;  ///< the switchable list
    engine::Ref<Weapon> StartWeapon;
    game::WeaponSet WeaponSet;

    static void Describe(engine::Fields<WeaponController>& fields);

    /// Run by the player's setup.
    void Initialization();
    /// Puts the current weapon away; a gun gives its cartridge back to the reserve.
    void Deinitialization();
    void OnExitToMenu();

    Weapon* CurrentWeapon() const { return currentWeapon.Get(); }
    int CurrentSlotIndex() const { return currentSlotIndex; }
    float MeleeWeaponDamageMultipler() const { return meleeWeaponDamageMultipler; }

    // The first phase: remember what to attack.
    void Attack();
    void Attack(HitEntity& victim);
    void Attack(const engine::Vec3& direction);
    /// The second phase, from the shooting animation.
    void AttackWithWeapon();
    void MeleeWeaponAttack(int attackState);

    void InitWeapon();
    void InitWeapon(int index);
    void DeInitWeapon(Weapon* weapon);
    /// Gives every slot's weapon back to the pool, as a body that is about to go must.
    void ReturnWeapons();
    void GetWeapon(int index);
    void GetWeapon(const std::string& name);
    void SwitchWeapon(bool right);
    bool ActivateWeaponByType(WeaponArchetype archetype);
    void AddWeaponInList(Weapon& weapon);
    void RemoveWeaponFromList(Weapon& weapon);
    void HideWeapon();
    void ShowWeapon();
    void CheckReloadOnWakeUp();
    void UpdatePlayerStats();
    void UpdateAmmoText(RangedWeapon& weapon);
    void UpdateAmmoText();
    void Aim() {}
    void Hold() {}
    /// Nothing: which weapon is lost stays with the loadout.
    void LostCurrentWeapon();

    // The loadout.
    void ActivateFists();
    static WeaponSlotTypes GetTargetSlot(const Weapon& weapon) { return TargetSlotOfType(weapon.Type); }
    static WeaponSlotTypes GetTargetSlot(const GameItemWeapon& item);
    bool WeaponSlotIsEmpty(int slotIndex) const { return WeaponSet.SlotIsEmpty(slotIndex); }
    /// The ID that the slot held before (0 when none); -1, changing nothing, for a locked set or a slot that does not
    /// exist. A `temporary` weapon (lent by a quest) shoots without ammunition and stays out of the loadout, so a
    /// save during the loan keeps the player's own choice.
    int EquipWeapon(GameItemWeapon& weaponItem, int slotIndex, bool temporary);
    void UnEquipWeapon(int slotIndex);
    /// Refused for a locked set, a slot that does not exist and an empty slot.
    bool ChooseSlot(int slotIndex);
    void LockWeponSet() { WeaponSet.Locked = true; }

private:
    void OnDestroy() override;
    void OnQuit() override { Deinitialization(); }
    void UpdateWeaponSlotPlaceholder(int slotIndex);
    /// Gives a slot's weapon back to the pool it came from.
    static void PutAway(engine::Object* instance);

    // Handlers assigned to the current weapon.
    void PerformAttackEvent(Weapon& weapon);
    void InflictDamageEvent(Weapon& weapon, HitEntity* owner, HitEntity& victim, const engine::Vec3& hitPos,
                            const engine::Vec3& hitVector, float defenceReduction);
    void AmmoChanged(Weapon& weapon);
    void RechargeStarted(Weapon& weapon);

    engine::Ref<Weapon> currentWeapon;
    int currentSlotIndex = 0;
    int currentWeaponIndex = 0;
    AttackTargetParameters attackTargetParameters;
    engine::Ref<game::Player> player;
    /// Stays 1 for a body without the stat (a transformer).
    float meleeWeaponDamageMultipler = 1;
};

}  // namespace game
