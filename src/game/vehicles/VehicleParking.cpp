#include "game/vehicles/VehicleParking.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace game {

REGISTER_TYPE(VehicleParking);

void VehicleParking::Describe(engine::Fields<VehicleParking>& fields) {
    fields.Add("Vehicle", &VehicleParking::Vehicle).Required();
    fields.Add("RespawnDelay", &VehicleParking::RespawnDelay);
}

void VehicleParking::OnStart() {
    Park();
}

void VehicleParking::Park() {
    if (!Vehicle) return;
    engine::Object* copy = PoolManager::Instance().GetFromPool(*Vehicle, Position(), Rotation());
    if (!copy) return;
    parked = copy->Get<DrivableVehicle>();
    if (!parked) {
        engine::LogError("{} is not a drivable vehicle", Vehicle->Path());
        return;
    }
    PoolManager::Instance().AddBeforeReturnEvent(copy, PoolEvent(this, [this](engine::Object&) {
                                                     parked = nullptr;
                                                     if (IsActiveAndEnabled()) Start(ParkLater());
                                                 }));
}

engine::Routine VehicleParking::ParkLater() {
    co_await engine::Seconds(RespawnDelay);
    Park();
}

}  // namespace game
