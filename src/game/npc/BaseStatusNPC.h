#pragma once

#include "engine/core/Ref.h"
#include "game/combat/HitEntity.h"

namespace game {

class BaseNPC;

/// The damageable status of an NPC; only what the alarms need of it so far.
class BaseStatusNPC : public HitEntity {
public:
    engine::Ref<game::BaseNPC> BaseNPC;

    static void Describe(engine::Fields<BaseStatusNPC>& fields);

    /// Someone attacked near this NPC.
    virtual void OnStatusAlarm(HitEntity* disturber);
};

}  // namespace game
