/*
 * Picks the templates of cars, drivers and pedestrians to spawn, and remembers whether the player
 * was recently in a fast-spawn trigger. The mixes are the core: they are merged by template,
 * scaled to percentages and drawn from by running sum, with the caller supplying the random
 * generator. Distance weighting goes through the plain averaging, and the choice of a driver draws
 * from the mix of its car. The trigger time is a single value shared by all areas.
 */
#include "game/traffic/SpawnLists.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/app/GameManager.h"
#include "game/traffic/DummyDriver.h"

namespace game {
namespace {

constexpr float kLeastShare = 0.1f;  ///< weighted shares below this drop out
constexpr double kStayMemory = 1;    ///< seconds a stay in a fast-spawn area counts

// Negative while no stay is remembered.
double lastTimeTriggerStay = -1;

/// To two decimals, halves to even.
float RoundShare(float percent) {
    return static_cast<float>(std::nearbyint(static_cast<double>(percent) * 100) / 100);
}

// Adding A 20, C 80 to A 60, B 40 gives A 80, B 40, C 80; the sum is left for the caller to
// normalise.
void AddInto(PrefabDistribution& into, const PrefabDistribution& mix) {
    for (const Chance& chance : mix.Chances) {
        bool found = false;
        for (Chance& entry : into.Chances)
            if (entry.Prefab == chance.Prefab) {
                entry.Percent += chance.Percent;
                found = true;
                break;
            }
        if (!found) into.Chances.push_back(chance);
    }
}

}  // namespace

REGISTER_TYPE(CarList);
REGISTER_TYPE(SpawnVehicleList);
REGISTER_TYPE(TrafficVehicleZone);
REGISTER_TYPE(CivilianWeightObject);
REGISTER_TYPE(VehicleDriversWeight);
REGISTER_TYPE(FastSpawnArea);

engine::Template* CarList::GetRandomVehicle(engine::Random& random) const {
    if (Count() == 0) return nullptr;
    // Passing `Count()` relies on the integer `Range` leaving out its upper bound.
    return (*this)[static_cast<size_t>(random.Range(0, Count()))].get();
}

void SpawnVehicleList::Describe(engine::Fields<SpawnVehicleList>& fields) {
    fields.Add("m_AutoPilotPrefab", &SpawnVehicleList::m_AutoPilotPrefab);
    fields.Add("m_VehicleList", &SpawnVehicleList::m_VehicleList);
}

void CopsSpawnLists::Describe(engine::Fields<CopsSpawnLists>& fields) {
    fields.Add("m_Details", &CopsSpawnLists::m_Details);
}

SpawnVehicleList* CopsSpawnLists::GetListByStar(int starCount) const {
    // Has to come first: with no lists `last` would be -1, and `std::clamp` needs its lower bound
    // not to exceed the upper.
    if (m_Details.empty()) return nullptr;
    const int last = static_cast<int>(m_Details.size()) - 1;
    // With three lists, star 1 gives the first, 0 also gives the first, and 5 gives the third.
    return m_Details[static_cast<size_t>(std::clamp(starCount - 1, 0, last))].get();
}

void TrafficVehicleZone::Describe(engine::Fields<TrafficVehicleZone>& fields) {
    fields.Add("VehiclesList", &TrafficVehicleZone::VehiclesList);
    fields.Add("LeftCorner", &TrafficVehicleZone::LeftCorner);
    fields.Add("RightCorner", &TrafficVehicleZone::RightCorner);
}

bool TrafficVehicleZone::Covers(const engine::Vec3& position) const {
    // Orders the two bounds itself, so the corners may be given either way round on each axis.
    const auto between = [](float value, float a, float b) {
        return value >= std::min(a, b) && value <= std::max(a, b);
    };
    return between(position.x, LeftCorner.x, RightCorner.x) && between(position.z, LeftCorner.z, RightCorner.z);
}

void Chance::Describe(engine::Fields<Chance>& fields) {
    fields.Add("Prefab", &Chance::Prefab);
    fields.Add("Percent", &Chance::Percent);
}

void PrefabDistribution::Describe(engine::Fields<PrefabDistribution>& fields) {
    fields.Add("Chances", &PrefabDistribution::Chances);
}

float PrefabDistribution::Sum() const {
    float sum = 0;
    for (const Chance& chance : Chances) sum += chance.Percent;
    return sum;
}

void PrefabDistribution::Normalize() {
    const float sum = Sum();
    if (sum <= 0) return;
    // Rounding can move the total off 100: three equal shares become 33.33 each, 99.99 together.
    // `GetRandom` therefore draws up to the real sum.
    for (Chance& chance : Chances) chance.Percent = RoundShare(100 * chance.Percent / sum);
}

// Mixes are added as they are, so one with a larger total weighs more unless it was normalised
// before. Null entries are skipped.
PrefabDistribution PrefabDistribution::Average(const std::vector<const PrefabDistribution*>& mixes) {
    PrefabDistribution result;
    for (const PrefabDistribution* mix : mixes)
        if (mix) AddInto(result, *mix);
    result.Normalize();
    return result;
}

// Needs non-null mixes and distances above zero. Distances of 10 and 30 give an inverse sum of
// about 0.1333 and so weights of 0.75 and 0.25.
PrefabDistribution PrefabDistribution::DistanceWeighted(
    const std::vector<std::pair<const PrefabDistribution*, float>>& mixes) {
    float inverseSum = 0;
    for (const auto& [mix, distance] : mixes) inverseSum += 1 / distance;
    std::vector<PrefabDistribution> weighted;
    for (const auto& [mix, distance] : mixes) {
        PrefabDistribution copy = *mix;
        // Brings each mix to the same total first, so that distance alone decides its weight.
        copy.Normalize();
        for (Chance& chance : copy.Chances) {
            chance.Percent /= distance * inverseSum;
            // Tested per mix and after weighting: 0.3% at a weight of 0.25 is 0.075 and becomes 0,
            // even if another mix holds the same template. The entry itself stays in the list.
            if (chance.Percent < kLeastShare) chance.Percent = 0;
        }
        weighted.push_back(std::move(copy));
    }
    // Addresses are taken only once `weighted` is complete, as a growing vector may move its
    // elements.
    std::vector<const PrefabDistribution*> pointers;
    for (const PrefabDistribution& mix : weighted) pointers.push_back(&mix);
    return Average(pointers);
}

engine::Template* PrefabDistribution::GetRandom(engine::Random& random) const {
    if (Chances.empty()) return nullptr;
    const float drawn = random.Range(0.0f, Sum());
    float running = 0;
    for (const Chance& chance : Chances) {
        running += chance.Percent;
        // With shares of 50, 30 and 20, a draw of 60 passes the first at 50 and stops at the
        // second, where the sum reaches 80. An entry of 0 never raises the sum, so it cannot be
        // picked here.
        if (running > drawn) return chance.Prefab.get();
    }
    // Reached when the draw equals the whole sum, as in a mix of zeros only.
    return Chances.back().Prefab.get();
}

std::string PrefabDistribution::ToString() const {
    std::string text;
    for (const Chance& chance : Chances)
        text += fmt::format("{}% - {}\n", chance.Percent, chance.Prefab ? chance.Prefab->Root().Name : "None");
    return text;
}

void CivilianWeightObject::Describe(engine::Fields<CivilianWeightObject>& fields) {
    fields.Add("IsDebug", &CivilianWeightObject::IsDebug);
    fields.Add("Distribution", &CivilianWeightObject::Distribution);
}

void VehicleDistribution::Describe(engine::Fields<VehicleDistribution>& fields) {
    fields.Add("Vehicle", &VehicleDistribution::Vehicle);
    fields.Add("Distribution", &VehicleDistribution::Distribution);
}

void VehicleDriversWeight::Describe(engine::Fields<VehicleDriversWeight>& fields) {
    fields.Add("DefaultDriver", &VehicleDriversWeight::DefaultDriver);
    fields.Add("VehicleDistributions", &VehicleDriversWeight::VehicleDistributions);
}

engine::Template* VehicleDriversWeight::GetVehicleDriver(const engine::Template& vehicle,
                                                         engine::Random& random) const {
    for (const VehicleDistribution& entry : VehicleDistributions) {
        // Compares addresses, so the caller must pass the very template the entry refers to.
        if (entry.Vehicle.get() != &vehicle) continue;
        // A person drawn who is no seated driver (a designer's slip) gives way to the default one.
        engine::Template* drawn = entry.Distribution.GetRandom(random);
        if (drawn && drawn->Get<DummyDriver>()) return drawn;
        // Only the first entry for a car counts; a second one for the same template is not tried.
        break;
    }
    // Both a car without an entry and a rejected draw end up here.
    if (GameManager::ShowDebugs()) engine::LogInfo("Driver for '{}' not find", vehicle.Root().Name);
    return DefaultDriver.get();
}

void FastSpawnArea::Describe(engine::Fields<FastSpawnArea>& fields) {
    fields.Add("DebugLog", &FastSpawnArea::DebugLog);
}

bool FastSpawnArea::PlayerInArea() {
    // Nothing handles leaving the area; the stay simply lapses. After a stay at 12.0 s this holds
    // at 12.8 and no longer at 13.0.
    return lastTimeTriggerStay >= 0 && engine::App().World().Time().Now() - lastTimeTriggerStay < kStayMemory;
}

void FastSpawnArea::Reset() {
    // The time outlives the scene's objects, so a stay from the previous scene would otherwise be
    // measured against the new world's clock.
    lastTimeTriggerStay = -1;
}

void FastSpawnArea::OnTriggerStay(engine::Collider& other) {
    if (other.Owner().Tag != "Player") return;
    // Renewed on each stay call, whichever area it comes from.
    lastTimeTriggerStay = World().Time().Now();
    if (DebugLog) engine::LogInfo("{} Игрок в зоне.", other.Owner().Name);
}

}  // namespace game
