#include "game/vehicles/VehicleStatus.h"

#include "game/combat/DriverStatus.h"
#include "game/vehicles/DrivableVehicle.h"

namespace game {

REGISTER_TYPE(VehicleStatus);

void VehicleStatus::Describe(engine::Fields<VehicleStatus>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("IsArmored", &VehicleStatus::IsArmored);
}

DrivableVehicle* VehicleStatus::RootVehicle() {
    return FindInParents<DrivableVehicle>(true);
}

HitEntity* VehicleStatus::GetVehicleDriver() {
    DrivableVehicle* vehicle = RootVehicle();
    return vehicle ? vehicle->CurrentDriver.Get() : nullptr;
}

}  // namespace game
