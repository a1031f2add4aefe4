#include "game/npc/controllers/SmartHumanoidController.h"

#include "game/combat/HitEntity.h"

namespace game {

REGISTER_TYPE(SmartHumanoidController);

void SmartHumanoidController::Describe(engine::Fields<SmartHumanoidController>& fields) {
    fields.Extends<BaseControllerNPC>();
}

void SmartHumanoidController::AddTarget(HitEntity* newTarget, bool toSecondary) {
    if (!toSecondary) primaryTarget = newTarget;
}

void SmartHumanoidController::InitBackToDummyLogic() {
    backToDummy = true;
}

void SmartHumanoidController::DeInit() {
    primaryTarget = nullptr;
    backToDummy = false;
    BaseControllerNPC::DeInit();
}

}  // namespace game
