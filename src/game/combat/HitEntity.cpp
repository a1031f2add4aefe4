#include "game/combat/HitEntity.h"

namespace game {

REGISTER_TYPE(HitEntity);

void HitEntity::Describe(engine::Fields<HitEntity>& fields) {
    fields.Add("Faction", &HitEntity::Faction);
    fields.Add("Health", &HitEntity::Health);
}

}  // namespace game
