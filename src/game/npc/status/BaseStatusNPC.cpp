#include "game/npc/status/BaseStatusNPC.h"

#include "game/npc/BaseNPC.h"

namespace game {

REGISTER_TYPE(BaseStatusNPC);

void BaseStatusNPC::Describe(engine::Fields<BaseStatusNPC>& fields) {
    fields.Extends<HitEntity>();
}

game::BaseNPC* BaseStatusNPC::BaseNPC() const {
    return FindInParents<game::BaseNPC>(true);
}

void BaseStatusNPC::Init() {
    Initialization(true, false);
}

void BaseStatusNPC::OnStatusAlarm(HitEntity*) {}

}  // namespace game
