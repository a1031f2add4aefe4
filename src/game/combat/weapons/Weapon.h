#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/combat/DamageType.h"

namespace game {

class HitEntity;

/// What kind of weapon it is; decides the weapon slot it goes into.
enum class WeaponTypes { None = 0, Melee = 1, Pistol = 2, Rifle = 3, Heavy = 4, Shotgun = 5, SMG = 6 };

/// The kinds of weapon slot.
enum class WeaponSlotTypes { None = -1, Melee = 0, Additional = 1, Main = 2, Heavy = 3, Universal = 4 };

/// How a weapon is used: fired, thrown or swung.
enum class WeaponArchetype { Ranged = 0, Grenade = 1, Melee = 2 };

/// The ammunition kinds; the numbers are stored.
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

/// The weapon base shared by the player, NPCs, vehicles and mechs. Here what the loadout and the NPCs' hands need of
/// it: its archetype, damage and rate, and an attack that lands its damage on the victim at once.
class Weapon : public engine::Component {
public:
    WeaponTypes Type = WeaponTypes::None;
    WeaponArchetype Archetype = WeaponArchetype::Melee;
    game::AmmoTypes AmmoType = game::AmmoTypes::None;
    std::string WeaponNameInList;
    float Damage = 10;
    DamageType WeaponDamageType = DamageType::MeleeHit;
    float DefenceIgnorence = 0;  ///< fraction of the victim's defence ignored
    float AttackDelay = 0.5f;    ///< seconds between attacks

    /// Raised when an attack starts, and when its damage lands (victim, hit point, hit vector).
    engine::Event<> PerformAttackEvent;
    engine::Event<HitEntity*, engine::Vec3, engine::Vec3> InflictDamageEvent;

    static void Describe(engine::Fields<Weapon>& fields);

    virtual void Init() {}
    virtual void DeInit() {}
    /// Starts the cooldown and raises both events; the damage goes to whoever listens to `InflictDamageEvent`.
    virtual void Attack(HitEntity* owner, HitEntity* victim);
    bool IsOnCooldown() const;

protected:
    double lastAttackTime = -1e9;
};

}  // namespace game
