#pragma once

#include "game/combat/weapons/Weapon.h"
#include "game/player/AttackState.h"

namespace game {

/// A weapon that fires. Here what NPCs need of it: their reach, the ammunition count, and the shot refused while a
/// friend of the shooter stands in the line of fire.
class RangedWeapon : public Weapon {
public:
    static constexpr float kDefaultNpcFireDistance = 15;

    int RangedWeaponType = 0;
    float RangedFireDistanceNPC = kDefaultNpcFireDistance;  ///< metres
    int AmmoInCartridgeCount = 12;
    int AmmoOutOfCartridgeCount = 60;

    engine::Event<> RechargeEvent;

    static void Describe(engine::Fields<RangedWeapon>& fields);

    /// All ammunition left, in the cartridge and out of it.
    int AmmoCount() const { return AmmoInCartridgeCount + AmmoOutOfCartridgeCount; }
    /// `Shoot` when ready, `Recharge` while the cartridge is refilled, `Idle` between shots, `ShootInFriendly` when a
    /// friend of `owner` stands between it and `victim`.
    RangedAttackState GetRangedAttackState(HitEntity* owner, HitEntity* victim) const;
    /// Spends one round; an empty cartridge refills from the reserve.
    void Attack(HitEntity* owner, HitEntity* victim) override;
    void RechargeFinish();
};

}  // namespace game
