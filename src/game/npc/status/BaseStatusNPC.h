#pragma once

#include "engine/core/Ref.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/pool/IInitable.h"

namespace game {

class BaseNPC;

/// The health of an NPC.
class BaseStatusNPC : public HitEntity, public IInitable {
public:
    static void Describe(engine::Fields<BaseStatusNPC>& fields);

    game::BaseNPC* BaseNPC() const;
    void Init() override;
    void DeInit() override {}
    virtual void OnStatusAlarm(HitEntity* disturber);
};

}  // namespace game
