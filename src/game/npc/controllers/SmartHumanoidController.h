#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/npc/controllers/BaseControllerNPC.h"

namespace game {

class HitEntity;

/// The fighter: chases and attacks its targets, and turns quiet again once it has none for a while.
class SmartHumanoidController : public BaseControllerNPC {
public:
    static void Describe(engine::Fields<SmartHumanoidController>& fields);

    /// A grudge: it is fought whatever the relations say.
    void AddPersonalTarget(HitEntity* target);
    void AddTarget(HitEntity* newTarget, bool toSecondary);
    void InitBackToDummyLogic();

    HitEntity* EnemyTarget() const { return enemyTarget.Get(); }
    const std::vector<engine::Ref<HitEntity>>& PersonalTargets() const { return personalTargets; }
    bool BackToDummy() const { return backToDummy; }
    void DeInit() override;

private:
    engine::Ref<HitEntity> enemyTarget;
    std::vector<engine::Ref<HitEntity>> personalTargets;
    bool backToDummy = false;
};

}  // namespace game
