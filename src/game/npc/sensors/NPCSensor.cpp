/*
 * Turns colliders entering and leaving a character's trigger into targets added to or removed from
 * its SmartHumanoidController. On entry a collider may yield the hit entity above it, a vehicle's
 * driver or the vehicle's status; on exit the hit entity above the collider is removed. Nothing is
 * stored here: the controller keeps the targets, and until it is set and inited both events are
 * ignored.
 */
#include "game/npc/sensors/NPCSensor.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/app/GameManager.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {

REGISTER_TYPE(NPCSensor);

void NPCSensor::Describe(engine::Fields<NPCSensor>& fields) {
    fields.Add("DebugLog", &NPCSensor::DebugLog);
    fields.Add("SmartNpcController", &NPCSensor::SmartNpcController);
}

void NPCSensor::OnTriggerEnter(engine::Collider& other) {
    SmartHumanoidController* controller = SmartNpcController.Get();
    if (controller == nullptr || !controller->IsInited()) return;
    auto* target = other.FindInParents<HitEntity>();
    auto* vehicle = other.FindInParents<DrivableVehicle>();
    VehicleStatus* vehicleStatus = vehicle ? vehicle->GetVehicleStatus() : nullptr;
    // A car is no one: it is seen through whoever drives it, or as a vehicle by those who hunt vehicles.
    if (target && target != vehicleStatus) controller->AddTarget(target, false);
    if (vehicle == nullptr) return;
    // An empty car adds nothing here and is noticed only through VehiclesAsTargets.
    if (DriverStatus* driver = vehicle->CurrentDriver.Get()) {
        if (vehicle->DriverIsVulnerable()) {
            // A driver who can be hurt is the target himself; otherwise the car's status stands in
            // for him.
            controller->AddTarget(driver, true);
        } else {
            controller->AddTarget(vehicleStatus, false);
        }
    }
    // Independent of the driver: a hunter of vehicles meeting a car with a shielded driver adds
    // its status twice, first with false and then with true.
    if (controller->VehiclesAsTargets) {
        if (vehicleStatus) {
            controller->AddTarget(vehicleStatus, true);
        } else if (DebugLog && GameManager::ShowDebugs()) {
            engine::LogInfo("{} has no vehicle status", vehicle->Owner().Name);
        }
    }
}

void NPCSensor::OnTriggerExit(engine::Collider& other) {
    SmartHumanoidController* controller = SmartNpcController.Get();
    if (controller == nullptr || !controller->IsInited()) return;
    auto* target = other.FindInParents<HitEntity>();
    // Scenery and other colliders with no hit entity above them end here.
    if (target == nullptr) return;
    controller->RemoveTarget(target, true);
    if (DebugLog && GameManager::ShowDebugs())
        engine::LogInfo("Left the sight of {}: {}", Owner().Name, target->Owner().Name);
}

}  // namespace game
