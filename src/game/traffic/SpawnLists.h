#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Template.h"
#include "game/foundation/lists/BaseListScriptable.h"

namespace engine {
class Random;
}

namespace game {

class DrivableVehicle;
class DummyDriver;

/// Vehicle templates to draw from.
class CarList : public BaseListScriptable<engine::TemplateRef, CarList> {
public:
    /// A uniformly random template; null for an empty list.
    engine::Template* GetRandomVehicle(engine::Random& random) const;
};

/// What spawns together: the driver template (a `TrafficDriver`, `Autopilot` or `TransformerAutopilot`) and the
/// cars it may drive.
class SpawnVehicleList : public engine::Data<SpawnVehicleList> {
public:
    engine::TemplateRef m_AutoPilotPrefab;
    std::shared_ptr<CarList> m_VehicleList;

    static void Describe(engine::Fields<SpawnVehicleList>& fields);
};

/// One police list per star.
struct CopsSpawnLists {
    std::vector<std::shared_ptr<SpawnVehicleList>> m_Details;

    static void Describe(engine::Fields<CopsSpawnLists>& fields);
    /// The list of a star count, kept within the lists there are; null when there are none.
    SpawnVehicleList* GetListByStar(int starCount) const;
};

/// A rectangle of the city with its own cars.
class TrafficVehicleZone : public engine::Component {
public:
    std::shared_ptr<CarList> VehiclesList;
    engine::Vec3 LeftCorner{0};
    engine::Vec3 RightCorner{0};

    static void Describe(engine::Fields<TrafficVehicleZone>& fields);
    /// x and z between the corners, bounds included; height is ignored.
    bool Covers(const engine::Vec3& position) const;
};

/// A template with its share of a mix, in percent.
struct Chance {
    engine::TemplateRef Prefab;
    float Percent = 0;

    static void Describe(engine::Fields<Chance>& fields);
};

/// A weighted list of templates.
struct PrefabDistribution {
    std::vector<Chance> Chances;

    static void Describe(engine::Fields<PrefabDistribution>& fields);

    /// Percents scaled to sum to 100, rounded to two decimals, halves to even. An empty or all-zero mix is kept.
    void Normalize();
    /// Adds each chance to the entry with the same template, or appends it; then normalises.
    static PrefabDistribution Average(const std::vector<const PrefabDistribution*>& mixes);
    /// Mixes weighted by 1 / distance: nearer ones count more; shares below 0.1 drop to 0.
    static PrefabDistribution DistanceWeighted(const std::vector<std::pair<const PrefabDistribution*, float>>& mixes);
    /// Draws by percent: the first chance whose running sum exceeds a uniform draw in [0, sum]; else the last. Null
    /// for an empty mix.
    engine::Template* GetRandom(engine::Random& random) const;
    float Sum() const;
    std::string ToString() const;
};

/// A pedestrian mix anchored where this object stands.
class CivilianWeightObject : public engine::Component {
public:
    bool IsDebug = false;
    PrefabDistribution Distribution;

    static void Describe(engine::Fields<CivilianWeightObject>& fields);
};

/// The drivers that may sit in one car template.
struct VehicleDistribution {
    engine::TemplateRef Vehicle;
    PrefabDistribution Distribution;  ///< of `DummyDriver` templates

    static void Describe(engine::Fields<VehicleDistribution>& fields);
};

/// Which visible driver sits in which car.
class VehicleDriversWeight : public engine::Component {
public:
    engine::TemplateRef DefaultDriver;  ///< a `DummyDriver` template
    std::vector<VehicleDistribution> VehicleDistributions;

    static void Describe(engine::Fields<VehicleDriversWeight>& fields);
    /// The driver template for a car template: drawn from the car's entry, else the default.
    engine::Template* GetVehicleDriver(const engine::Template& vehicle, engine::Random& random) const;
};

/// A trigger where the robots come fast while the player stays in it.
class FastSpawnArea : public engine::Component {
public:
    bool DebugLog = false;

    static void Describe(engine::Fields<FastSpawnArea>& fields);
    /// A player collider stayed in some fast-spawn area during the last second.
    static bool PlayerInArea();
    /// Forgets the last stay, for a new scene.
    static void Reset();

private:
    void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace game
