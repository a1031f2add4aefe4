#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class SmartHumanoidController;

/// A fighting NPC's sight: whatever enters it becomes a possible target, whatever leaves it stops being one (the
/// player excepted).
class NPCSensor : public engine::Component {
public:
    bool DebugLog = false;
    engine::Ref<SmartHumanoidController> SmartNpcController;

    static void Describe(engine::Fields<NPCSensor>& fields);

private:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
