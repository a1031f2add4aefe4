#pragma once

#include "engine/core/Ref.h"
#include "game/npc/controllers/BaseControllerNPC.h"

namespace game {

class HitEntity;

/// The fighter: chases and attacks its targets, and turns quiet again once it has none for a while.
class SmartHumanoidController : public BaseControllerNPC {
public:
    static void Describe(engine::Fields<SmartHumanoidController>& fields);

    void AddTarget(HitEntity* newTarget, bool toSecondary);
    void InitBackToDummyLogic();

    HitEntity* PrimaryTarget() const { return primaryTarget.Get(); }
    bool BackToDummy() const { return backToDummy; }
    void DeInit() override;

private:
    engine::Ref<HitEntity> primaryTarget;
    bool backToDummy = false;
};

}  // namespace game
