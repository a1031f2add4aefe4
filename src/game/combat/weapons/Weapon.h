#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"
#include "game/combat/DamageType.h"
#include "game/combat/HitEntity.h"
#include "game/economy/items/ItemsTypes.h"

namespace engine {
class AudioSource;
}

namespace game {

enum class WeaponArchetype { Ranged = 0, Grenade = 1, Melee = 2 };

/// What kind of weapon it is; decides the weapon slot it goes into.
enum class WeaponTypes { None = -1, Melee = 0, Pistol = 1, Rifle = 2, Heavy = 3, Shotgun = 4, SMG = 5 };

/// The kinds of weapon slot.
enum class WeaponSlotTypes { None = -1, Melee = 0, Additional = 1, Main = 2, Heavy = 3, Universal = 4 };

/// The reserves a gun draws on; each is the owned count of one ammunition item.
enum class AmmoTypes {
    None = -1,
    mm9 = 0,
    Magnum357 = 1,
    NATO556mm = 2,
    mm762 = 3,
    cal12 = 4,
    Rocket = 5,
    HomingRocket = 6,
    Grenade = 7,
    Battery = 8,
    HVBattery = 9,
};

/// How a stored attack request is carried out.
enum class AttackMethod { None = -1, Attack = 0, AttackByDirection = 1, AttackEntity = 2 };

/// The base of every weapon: the player's fists, melee weapons and guns, NPC weapons, vehicle and mech guns. It holds
/// the stats the shop and the damage code read, and reports through two single-listener hooks that its holder
/// assigns: that it attacked, and that it hit a victim. The holder decides what those do.
class Weapon : public engine::Component {
public:
    using AttackEvent = engine::Listener<Weapon&>;
    /// (weapon, owner, victim, hit point, hit direction, defence reduction)
    using DamageEvent =
        engine::Listener<Weapon&, HitEntity*, HitEntity&, const engine::Vec3&, const engine::Vec3&, float>;

    bool DebugLog = false;
    WeaponArchetype Archetype = WeaponArchetype::Ranged;
    WeaponTypes Type = WeaponTypes::None;
    AmmoTypes AmmoType = AmmoTypes::None;
    game::WeaponNameList WeaponNameInList = game::WeaponNameList::None;
    std::string Name;
    float AttackDistance = 0;  ///< metres; 0 or less: the camera's far plane for guns, 1 for melee
    float Damage = 0;
    DamageType WeaponDamageType = DamageType::Bullet;
    float DefenceIgnorence = 0;  ///< fraction of the victim's defence ignored
    float AttackDelay = 0;       ///< seconds between attacks
    std::shared_ptr<engine::AudioClip> SoundAttack;
    std::shared_ptr<engine::AudioClip> SoundHit;
    std::shared_ptr<engine::Sprite> image;
    bool Unique = false;
    std::vector<engine::Ref<engine::Object>> WeaponObjects;  ///< its visible parts
    engine::Vec2 AimOffset{0, 0};                            ///< of the aiming pose

    AttackEvent PerformAttackEvent;
    DamageEvent InflictDamageEvent;

    static void Describe(engine::Fields<Weapon>& fields);

    HitEntity* WeaponOwner() const { return owner.Get(); }
    void SetWeaponOwner(HitEntity* newOwner) { owner = newOwner; }

    /// Takes the owner from the weapon's parents when none is set.
    virtual void Init();
    virtual void DeInit();
    /// At the crosshair.
    virtual void Attack(HitEntity* attacker) = 0;
    virtual void Attack(HitEntity* attacker, const engine::Vec3& direction) = 0;
    virtual void Attack(HitEntity* attacker, HitEntity& victim) = 0;

    bool IsOnCooldown() const;
    float LastAttackTime() const { return lastAttackTime; }
    void PlaySound(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip) const;
    void PlayAttackSound(engine::AudioSource* source) const { PlaySound(source, SoundAttack); }
    void PlayHitSound(const engine::Vec3& position) const;

protected:
    /// Fills the stats left at 0 with their working defaults.
    void OnCreate() override;
    void RaisePerformAttack() {
        if (PerformAttackEvent) PerformAttackEvent(*this);
    }
    void RaiseInflictDamage(HitEntity* attacker, HitEntity& victim, const engine::Vec3& hitPos,
                            const engine::Vec3& hitVector, float defenceReduction) {
        if (InflictDamageEvent) InflictDamageEvent(*this, attacker, victim, hitPos, hitVector, defenceReduction);
    }

    double lastAttackTime = -1e9;

private:
    engine::Ref<HitEntity> owner;
};

}  // namespace game
