#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/foundation/timers/SlowUpdateProc.h"

namespace game {

class Autopilot;
class DrivableVehicle;
class TrafficManager;

/// Turns armed civilian cars into chase cars when they come near the player. A car leaves the watch lists when it
/// goes back to the pool or the player takes it.
class TrafficChecker : public engine::Component {
public:
    engine::Ref<game::TrafficManager> TrafficManager;
    std::vector<engine::TemplateRef> TrafficVehicles;  ///< the checker works only when this is not empty
    engine::TemplateRef AutopilotPrefab;
    float Distance = 10;
    float PauseTime = 1;

    static void Describe(engine::Fields<TrafficChecker>& fields);

    /// Watches a spawned car that has guns.
    void CheckVehicle(DrivableVehicle& vehicle);
    /// One check of the watched cars against the player.
    void Check();
    /// Stops watching a car.
    void Forget(DrivableVehicle& vehicle);

    const std::vector<engine::Ref<DrivableVehicle>>& AgressiveVehicles() const { return agressiveVehiclesList; }
    bool HasAutopilot(const DrivableVehicle& vehicle) const;

private:
    void OnStart() override;
    void OnStep() override;
    void OnDestroy() override;

    float sqrDistance = 0;
    engine::Ref<engine::Object> playerTransform;
    std::vector<engine::Ref<DrivableVehicle>> vehiclesList;
    std::vector<engine::Ref<DrivableVehicle>> agressiveVehiclesList;
    std::unordered_map<engine::Ref<DrivableVehicle>, engine::Ref<Autopilot>> autopilotsDictionary;
    bool inited = false;
    bool toldNoAutopilot = false;
    std::optional<SlowUpdateProc> updateProc;
};

}  // namespace game
