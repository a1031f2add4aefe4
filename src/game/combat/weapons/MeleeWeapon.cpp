#include "game/combat/weapons/MeleeWeapon.h"

#include "engine/core/Fields.h"

namespace game {

REGISTER_TYPE(MeleeWeapon);

void MeleeWeapon::Describe(engine::Fields<MeleeWeapon>& fields) {
    fields.Extends<Weapon>();
    fields.Add("MeleeType", &MeleeWeapon::MeleeType);
    fields.Add("Moves", &MeleeWeapon::Moves);
}

game::MeleeAttackState MeleeWeapon::GetMeleeAttackState() const {
    return Moves.empty() ? game::MeleeAttackState::PunchLeft1 : Moves[nextMove % Moves.size()];
}

void MeleeWeapon::MeleeAttack(int /*state*/) {
    if (!Moves.empty()) nextMove = (nextMove + 1) % Moves.size();
}

}  // namespace game
