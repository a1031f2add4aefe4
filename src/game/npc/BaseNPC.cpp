#include "game/npc/BaseNPC.h"

#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/npc/controllers/BaseControllerNPC.h"
#include "game/player/SurfaceSensor.h"

namespace game {

REGISTER_TYPE(BaseNPC);

void SpecificNpcLinks::Describe(engine::Fields<SpecificNpcLinks>& fields) {
    fields.Add("SmartActionType", &SpecificNpcLinks::SmartActionType);
}

void BaseNPC::NPCControllerLink::Describe(engine::Fields<NPCControllerLink>& fields) {
    fields.Add("ControllerType", &NPCControllerLink::ControllerType);
    fields.Add("Controller", &NPCControllerLink::Controller);
}

void BaseNPC::Describe(engine::Fields<BaseNPC>& fields) {
    fields.Add("SpecificNpcLinks", &BaseNPC::SpecificNpcLinks);
    fields.Add("Controllers", &BaseNPC::Controllers);
    fields.Add("QuietControllerType", &BaseNPC::QuietControllerType);
    fields.Add("StatusNpc", &BaseNPC::StatusNpc);
    fields.Add("WaterSensor", &BaseNPC::WaterSensor);
}

void BaseNPC::DeInit() {
    DeInitCurrentController();
}

void BaseNPC::ChangeController(NPCControllerType type) {
    BaseControllerNPC* controller = nullptr;
    ChangeController(type, controller);
}

void BaseNPC::ChangeController(NPCControllerType type, BaseControllerNPC*& controller) {
    if (currentNpcController && currentControllerType == type) {
        controller = currentNpcController.Get();
        return;
    }
    DeInitCurrentController();
    controller = nullptr;
    for (const NPCControllerLink& link : Controllers) {
        if (link.ControllerType != type || !link.Controller) continue;
        engine::Object* copy = PoolManager::Instance().GetFromPool(*link.Controller, Position(), Rotation());
        if (!copy) return;
        copy->SetParent(&Owner());
        controller = copy->Get<BaseControllerNPC>();
        if (controller) controller->Init(*this);
        break;
    }
    currentNpcController = controller;
    currentControllerType = controller ? type : NPCControllerType::None;
}

void BaseNPC::DeInitCurrentController() {
    if (BaseControllerNPC* controller = currentNpcController.Get()) {
        controller->DeInit();
        if (!PoolManager::Instance().ReturnToPool(&controller->Owner())) controller->Owner().Destroy();
    }
    currentNpcController = nullptr;
    currentControllerType = NPCControllerType::None;
}

}  // namespace game
