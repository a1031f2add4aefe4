#pragma once

namespace game {

/// The player's upgradable stats. The member names are the save keys of their spent points.
enum class StatsList {
    none = -1,
    Health = 0,
    HealthRegeneration = 1,
    Stamina = 2,
    StaminaRegeneration = 3,
    DrivingMaxSpeed = 4,    ///< a multiplier of vehicles' top speed
    CarAcceleration = 5,    ///< a multiplier of vehicles' acceleration
    MeleeWeaponDamage = 6,  ///< a multiplier
    MeleeWeaponAttackSpeed = 7,
    ScatterBullets = 8,  ///< a multiplier of the scatter radius
    SpecialWeaponDamage = 9,
    SpecialWeaponStaminaCost = 10,
    SuperFlySpeedMult = 11,
    SuperFlySprintStaminaCost = 12,
    ExplosionDamageMult = 13,
    ExplosionForceMult = 14,
    BulletsDefence = 15,
    EnergyDefence = 16,
    ExplosionsDefence = 17,
    SpecialStat1 = 18,
    SpecialStat2 = 19,
    SpecialStat3 = 20,
    HealthPickupChance = 21,
    BodyArmorPickupChance = 22,
};

}  // namespace game
