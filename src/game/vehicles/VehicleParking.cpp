/*
 * Keeps one pooled vehicle standing at a parking place. A check at start, and then a periodic one,
 * parks a copy once the place is empty, its delay has passed and its sector is active. The copy's
 * return to the pool empties the place and sets the next due time, which the periodic check then
 * picks up.
 */
#include "game/vehicles/VehicleParking.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace game {

REGISTER_TYPE(VehicleParking);

void VehicleParking::Describe(engine::Fields<VehicleParking>& fields) {
    fields.Add("Vehicle", &VehicleParking::Vehicle).Required();
    fields.Add("RespawnDelay", &VehicleParking::RespawnDelay);
}

void VehicleParking::OnStart() {
    ParkWhenDue();
}

void VehicleParking::OnStep() {
    checkProc.ProceedOnFixedUpdate();
}

void VehicleParking::ParkWhenDue() {
    if (parked || !Vehicle || World().Time().Now() < dueAt) return;
    const auto* sectors = Instances::Find<SectorManager>();
    // Without a sector manager the place parks regardless of sectors.
    if (sectors && !sectors->IsInActiveSector(Owner())) return;
    Park();
}

void VehicleParking::Park() {
    engine::Object* copy = PoolManager::Instance().GetFromPool(*Vehicle, Position(), Rotation());
    // The place stays empty and due, so the next check tries again.
    if (!copy) return;
    parked = copy->Get<DrivableVehicle>();
    if (!parked) {
        engine::LogError("{} is not a drivable vehicle", Vehicle->Path());
        // Never again: the place would take a copy every check.
        Vehicle = nullptr;
        return;
    }
    // A copy returned at time 100 with a delay of 10 lets the place park from 110, at the first
    // check after that.
    PoolManager::Instance().AddBeforeReturnEvent(copy, PoolEvent(this, [this](engine::Object&) {
                                                     parked = nullptr;
                                                     dueAt = World().Time().Now() + RespawnDelay;
                                                 }));
}

}  // namespace game
