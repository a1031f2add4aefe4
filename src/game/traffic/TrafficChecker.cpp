#include "game/traffic/TrafficChecker.h"

#include "game/traffic/Autopilot.h"
#include "game/traffic/TrafficManager.h"

namespace game {

REGISTER_TYPE(TrafficChecker);

void TrafficChecker::Describe(engine::Fields<TrafficChecker>& fields) {
    fields.Add("TrafficManager", &TrafficChecker::TrafficManager);
    fields.Add("TrafficVehicles", &TrafficChecker::TrafficVehicles);
    fields.Add("AutopilotPrefab", &TrafficChecker::AutopilotPrefab);
    fields.Add("Distance", &TrafficChecker::Distance);
    fields.Add("PauseTime", &TrafficChecker::PauseTime);
}

void TrafficChecker::CheckVehicle(DrivableVehicle&) {}
void TrafficChecker::Check() {}
void TrafficChecker::Forget(DrivableVehicle&) {}
bool TrafficChecker::HasAutopilot(const DrivableVehicle&) const {
    return false;
}
void TrafficChecker::OnStart() {}
void TrafficChecker::OnStep() {}
void TrafficChecker::OnDestroy() {}

}  // namespace game
