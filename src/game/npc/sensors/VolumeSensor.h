#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class BaseNPC;
class HitEntity;
class ObjectRespawner;
class SmartHumanoidController;
class VehicleStatus;

/// A guarded area: whoever enters becomes the personal target of every guard its respawners produced. A guard
/// leaves the list when its controller goes back to the pool, so a reused controller guards nothing.
class VolumeSensor : public engine::Component {
public:
    bool DebugLog = false;
    std::vector<engine::Ref<ObjectRespawner>> respawners;

    static void Describe(engine::Fields<VolumeSensor>& fields);

    void AddSmartController(BaseNPC* npc);
    void RemoveSmartController(SmartHumanoidController* controller);
    void AddVehicle(VehicleStatus* status);
    const std::vector<engine::Ref<SmartHumanoidController>>& Guards() const { return smartNpcControllerList; }

private:
    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void DropDestroyed();
    bool IsGuard(const HitEntity* entity) const;

    std::vector<engine::Ref<SmartHumanoidController>> smartNpcControllerList;
    std::unordered_map<const SmartHumanoidController*, engine::Ref<HitEntity>> guardEntitiesDictionary;
};

}  // namespace game
