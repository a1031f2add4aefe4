#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/foundation/timers/SlowUpdateProc.h"

namespace game {

class DrivableVehicle;

/// A parking place in the city: it takes a vehicle of its template from the pool where it stands, and when that
/// copy goes back to the pool (it blew up, or was taken away) it parks a new one after `RespawnDelay` seconds.
/// A vehicle left outside the active sectors goes back to the pool on its own, so a place parks only while its
/// sector is active, and parks again when the viewer comes back to it.
class VehicleParking : public engine::Component {
public:
    static constexpr float kCheckPeriod = 0.5f;

    engine::TemplateRef Vehicle;
    float RespawnDelay = 10;

    static void Describe(engine::Fields<VehicleParking>& fields);

    DrivableVehicle* Parked() const { return parked.Get(); }

private:
    void OnStart() override;
    void OnStep() override;
    void ParkWhenDue();
    void Park();

    engine::Ref<DrivableVehicle> parked;
    /// World time from which the place may park again.
    double dueAt = 0;
    SlowUpdateProc checkProc{[this] { ParkWhenDue(); }, kCheckPeriod};
};

}  // namespace game
