#include "game/combat/weapons/Weapon.h"

namespace game {

REGISTER_TYPE(Weapon);

void Weapon::Describe(engine::Fields<Weapon>& fields) {
    fields.Add("Type", &Weapon::Type);
}

}  // namespace game
