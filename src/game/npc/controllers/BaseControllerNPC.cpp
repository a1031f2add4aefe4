#include "game/npc/controllers/BaseControllerNPC.h"

#include "game/npc/BaseNPC.h"

namespace game {

REGISTER_TYPE(BaseControllerNPC);

void BaseControllerNPC::Describe(engine::Fields<BaseControllerNPC>&) {}

void BaseControllerNPC::Init(BaseNPC& npc) {
    currentControlledNpc = &npc;
    isInited = true;
}

void BaseControllerNPC::DeInit() {
    currentControlledNpc = nullptr;
    isInited = false;
}

}  // namespace game
