/*
 * Registers a `HitEntity` that links back to its NPC and ignores alarms unless a subclass
 * overrides the handler.
 */
#include "game/npc/BaseStatusNPC.h"

#include "engine/core/Fields.h"
#include "game/npc/BaseNPC.h"

namespace game {

REGISTER_TYPE(BaseStatusNPC);

void BaseStatusNPC::Describe(engine::Fields<BaseStatusNPC>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("BaseNPC", &BaseStatusNPC::BaseNPC);
}

void BaseStatusNPC::OnStatusAlarm(HitEntity* /*disturber*/) {}

}  // namespace game
