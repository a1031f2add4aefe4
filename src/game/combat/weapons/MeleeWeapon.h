#pragma once

#include <vector>

#include "game/combat/weapons/Weapon.h"
#include "game/player/AttackState.h"

namespace game {

/// A weapon that is swung: fists, bats, knives.
class MeleeWeapon : public Weapon {
public:
    int MeleeType = 0;
    /// The moves it strikes with, in turn.
    std::vector<game::MeleeAttackState> Moves{game::MeleeAttackState::PunchLeft1, game::MeleeAttackState::PunchRight1};

    static void Describe(engine::Fields<MeleeWeapon>& fields);

    /// The next move of the combo.
    game::MeleeAttackState GetMeleeAttackState() const;
    /// Strikes `state` at the victim of the last attack.
    void MeleeAttack(int state);

private:
    size_t nextMove = 0;
};

}  // namespace game
