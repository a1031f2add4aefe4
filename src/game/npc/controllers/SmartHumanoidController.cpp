#include "game/npc/controllers/SmartHumanoidController.h"

#include "game/combat/HitEntity.h"

namespace game {

REGISTER_TYPE(SmartHumanoidController);

void SmartHumanoidController::Describe(engine::Fields<SmartHumanoidController>& fields) {
    fields.Extends<BaseControllerNPC>();
}

void SmartHumanoidController::AddPersonalTarget(HitEntity* target) {
    if (target) personalTargets.emplace_back(target);
}

void SmartHumanoidController::AddTarget(HitEntity* newTarget, bool toSecondary) {
    if (!toSecondary) enemyTarget = newTarget;
}

void SmartHumanoidController::InitBackToDummyLogic() {
    backToDummy = true;
}

void SmartHumanoidController::DeInit() {
    enemyTarget = nullptr;
    personalTargets.clear();
    backToDummy = false;
    BaseControllerNPC::DeInit();
}

}  // namespace game
