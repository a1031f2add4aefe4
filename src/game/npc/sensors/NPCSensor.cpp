#include "game/npc/sensors/NPCSensor.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/app/GameManager.h"
#include "game/npc/controllers/SmartHumanoidController.h"

namespace game {

REGISTER_TYPE(NPCSensor);

void NPCSensor::Describe(engine::Fields<NPCSensor>& fields) {
    fields.Add("DebugLog", &NPCSensor::DebugLog);
    fields.Add("SmartNpcController", &NPCSensor::SmartNpcController);
}

void NPCSensor::OnTriggerEnter(engine::Collider& other) {
    SmartHumanoidController* controller = SmartNpcController.Get();
    if (controller == nullptr || !controller->IsInited()) return;
    // Vehicles as targets come with the vehicles' own health; until then only bodies are seen.
    if (auto* target = other.FindInParents<HitEntity>()) controller->AddTarget(target, false);
}

void NPCSensor::OnTriggerExit(engine::Collider& other) {
    SmartHumanoidController* controller = SmartNpcController.Get();
    if (controller == nullptr || !controller->IsInited()) return;
    auto* target = other.FindInParents<HitEntity>();
    if (target == nullptr) return;
    controller->RemoveTarget(target, true);
    if (DebugLog && GameManager::ShowDebugs())
        engine::LogInfo("Left the sight of {}: {}", Owner().Name, target->Owner().Name);
}

}  // namespace game
