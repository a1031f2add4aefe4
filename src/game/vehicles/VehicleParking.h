#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace game {

class DrivableVehicle;

/// A parking place in the city: it takes a vehicle of its template from the pool where it stands, and when that
/// copy goes back to the pool (it blew up, or was taken away) it parks a new one after `RespawnDelay` seconds.
class VehicleParking : public engine::Component {
public:
    engine::TemplateRef Vehicle;
    float RespawnDelay = 10;

    static void Describe(engine::Fields<VehicleParking>& fields);

    DrivableVehicle* Parked() const { return parked.Get(); }

private:
    void OnStart() override;
    void Park();
    engine::Routine ParkLater();

    engine::Ref<DrivableVehicle> parked;
};

}  // namespace game
