#include "game/npc/BaseNPC.h"

#include "engine/core/Fields.h"

namespace game {

REGISTER_TYPE(BaseNPC);

void SpecificNpcLinks::Describe(engine::Fields<SpecificNpcLinks>& fields) {
    fields.Add("SmartActionType", &SpecificNpcLinks::SmartActionType);
}

void BaseNPC::Describe(engine::Fields<BaseNPC>& fields) {
    fields.Add("SpecificNpcLinks", &BaseNPC::SpecificNpcLinks);
}

}  // namespace game
