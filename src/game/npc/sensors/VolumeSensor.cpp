/*
 * Turns the guards of an area on whoever enters it, and calls them off when the intruder leaves.
 * Respawners announce their NPCs through an event, which fills a list of controllers to command
 * and a map from each controller to its NPC's status, used to recognise guards. The two are filled
 * and cleared together when an NPC is added or its controller goes back to the pool. Trigger
 * callbacks then walk a copy of the list.
 */
#include "game/npc/sensors/VolumeSensor.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/app/GameManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/respawn/ObjectRespawner.h"

namespace game {

REGISTER_TYPE(VolumeSensor);

void VolumeSensor::Describe(engine::Fields<VolumeSensor>& fields) {
    fields.Add("DebugLog", &VolumeSensor::DebugLog);
    fields.Add("respawners", &VolumeSensor::respawners);
}

void VolumeSensor::OnCreate() {
    smartNpcControllerList.clear();
    guardEntitiesDictionary.clear();
    for (const auto& respawner : respawners) {
        // Subscribing comes after the clearing above, so a guard announced from here on is kept.
        if (respawner) respawner->GetNPCControllerEvent.Add(this, &VolumeSensor::AddSmartController);
    }
}

void VolumeSensor::AddSmartController(BaseNPC* npc) {
    // An NPC whose current controller is of another kind is ignored, as is a null one.
    auto* controller = npc ? dynamic_cast<SmartHumanoidController*>(npc->CurrentController()) : nullptr;
    if (controller == nullptr) return;
    if (std::ranges::find(smartNpcControllerList, engine::Ref<SmartHumanoidController>(controller)) ==
        smartNpcControllerList.end()) {
        smartNpcControllerList.emplace_back(controller);
    }
    // The trigger finds statuses, not controllers, so the status is stored to let a guard be told
    // from an intruder.
    if (!guardEntitiesDictionary.contains(controller)) {
        guardEntitiesDictionary[controller] = npc->StatusNpc.Get();
    }
    // A controller that goes back to the pool guards nothing: the next NPC to borrow it is no guard of this place.
    if (PoolManager* pool = &PoolManager::Instance()) {
        pool->AddBeforeReturnEvent(&controller->Owner(),
                                   {this, [this, controller](engine::Object&) { RemoveSmartController(controller); }});
    }
}

void VolumeSensor::RemoveSmartController(SmartHumanoidController* controller) {
    // Compares raw pointers and does nothing for a controller that is not listed, so calling it
    // twice is harmless.
    std::erase_if(smartNpcControllerList, [controller](const auto& entry) { return entry.Get() == controller; });
    guardEntitiesDictionary.erase(controller);
}

void VolumeSensor::AddVehicle(VehicleStatus* status) {
    DropDestroyed();
    // The loop runs over a copy, so a guard added or removed during these calls cannot invalidate
    // it.
    const auto guards = smartNpcControllerList;
    for (const auto& guard : guards) {
        if (guard) guard->RemoveTarget(status, true);
    }
}

void VolumeSensor::DropDestroyed() {
    std::erase_if(smartNpcControllerList, [this](const auto& entry) {
        if (entry) return false;
        return true;
    });
    // Checked on its own, because a status can be gone while its controller still exists.
    std::erase_if(guardEntitiesDictionary, [](const auto& entry) { return !entry.second; });
}

bool VolumeSensor::IsGuard(const HitEntity* entity) const {
    // The map is keyed by controller, so finding a status means looking through the values.
    return std::ranges::any_of(guardEntitiesDictionary,
                               [entity](const auto& entry) { return entry.second.Get() == entity; });
}

void VolumeSensor::OnTriggerEnter(engine::Collider& other) {
    if (smartNpcControllerList.empty()) return;
    auto* target = other.FindInParents<HitEntity>();
    auto* vehicle = other.FindInParents<DrivableVehicle>();
    VehicleStatus* vehicleStatus = vehicle ? vehicle->GetVehicleStatus() : nullptr;
    // Runs before the copy is taken and before the guard check, so both work on live entries.
    DropDestroyed();
    const auto guards = smartNpcControllerList;
    // A car parked on the place is no intruder; whoever drives one in is.
    if (target && target != vehicleStatus && !IsGuard(target)) {
        // Reached for an entity that is neither a guard nor the status of the vehicle it was found
        // with.
        for (const auto& guard : guards) {
            if (guard && guard->IsInited()) guard->AddPersonalTarget(target);
        }
    }
    if (vehicle == nullptr) return;
    DriverStatus* driver = vehicle->CurrentDriver.Get();
    for (const auto& guard : guards) {
        if (!guard || !guard->IsInited()) continue;
        // An exposed driver is targeted himself; one the vehicle shields is reached through the
        // vehicle's status. An empty vehicle adds nothing here.
        if (driver) {
            if (vehicle->DriverIsVulnerable()) {
                guard->AddTarget(driver, true);
            } else {
                guard->AddPersonalTarget(vehicleStatus);
            }
        }
        // Independent of the driver: a guard with this flag goes for an empty vehicle too, and for
        // one with an exposed driver it gets both targets.
        if (guard->VehiclesAsTargets) {
            if (vehicleStatus) {
                guard->AddTarget(vehicleStatus, true);
            } else if (DebugLog && GameManager::ShowDebugs()) {
                engine::LogInfo("{} has no vehicle status", vehicle->Owner().Name);
            }
        }
    }
}

void VolumeSensor::OnTriggerExit(engine::Collider& other) {
    if (smartNpcControllerList.empty()) return;
    auto* target = other.FindInParents<HitEntity>();
    if (target == nullptr) return;
    const auto guards = smartNpcControllerList;
    for (const auto& guard : guards) {
        // Unlike on entry, a guard that is not inited is told as well.
        if (guard) guard->RemoveTarget(target, true);
    }
    if (DebugLog && GameManager::ShowDebugs()) engine::LogInfo("Left the guarded place: {}", target->Owner().Name);
}

}  // namespace game
