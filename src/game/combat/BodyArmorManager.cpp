#include "game/combat/BodyArmorManager.h"

namespace game {

REGISTER_TYPE(BodyArmorManager);

void BodyArmorManager::Describe(engine::Fields<BodyArmorManager>& fields) {
    fields.Add("BodyArmorStat", &BodyArmorManager::BodyArmorStat);
}

}  // namespace game
