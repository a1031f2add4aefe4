#include "game/traffic/TrafficManager.h"

#include <cmath>
#include <stdexcept>

#include "engine/scene/World.h"

namespace game {
namespace {

TrafficManager* instance = nullptr;

}  // namespace

REGISTER_TYPE(TrafficManager);

CopsAllowance PoliceStars(float policeRelation, int copsPerStar) {
    float size = std::fabs(policeRelation);
    if (size > 1 && size < 2) size += 1;
    CopsAllowance allowance;
    allowance.stars = static_cast<int>(std::trunc(size)) / 2;
    allowance.maxCopsVehicle = copsPerStar * allowance.stars;
    return allowance;
}

int TrafficDensityLimit(float value) {
    return static_cast<int>(std::trunc(value));
}

void TrafficManager::Describe(engine::Fields<TrafficManager>& fields) {
    fields.Add("CollisionDetectionLayes", &TrafficManager::CollisionDetectionLayes);
    fields.Add("RoadLineSize", &TrafficManager::RoadLineSize);
    fields.Add("OffsetFromCrossRoadPoint", &TrafficManager::OffsetFromCrossRoadPoint);
    fields.Add("SideWalkLineSize", &TrafficManager::SideWalkLineSize);
    fields.Add("DebugShowLines", &TrafficManager::DebugShowLines);
    fields.Add("TransformerAutopilotPrefab", &TrafficManager::TransformerAutopilotPrefab);
    fields.Add("m_CitizenSpawnVehicles", &TrafficManager::m_CitizenSpawnVehicles);
    fields.Add("m_CopsSpawnList", &TrafficManager::m_CopsSpawnList);
    fields.Add("TransformerVehiclesPrefab", &TrafficManager::TransformerVehiclesPrefab);
    fields.Add("OnlyPlayerVehicles", &TrafficManager::OnlyPlayerVehicles);
    fields.Add("VehicleDriversWeight", &TrafficManager::VehicleDriversWeight);
    fields.Add("MaxCountVehicles", &TrafficManager::MaxCountVehicles);
    fields.Add("MaxCountPedestrians", &TrafficManager::MaxCountPedestrians);
    fields.Add("m_RoadMapCars", &TrafficManager::m_RoadMapCars);
    fields.Add("m_RoadMapPedestrian", &TrafficManager::m_RoadMapPedestrian);
    fields.Add("CiviliansWeightPoints", &TrafficManager::CiviliansWeightPoints);
    fields.Add("CopsSpawnCooldown", &TrafficManager::CopsSpawnCooldown);
    fields.Add("CopsPerStar", &TrafficManager::CopsPerStar);
    fields.Add("TransformerSpawnCooldown", &TrafficManager::TransformerSpawnCooldown);
    fields.Add("TransformersMaxCountOnHighLevel", &TrafficManager::TransformersMaxCountOnHighLevel);
    fields.Add("UseZones", &TrafficManager::UseZones);
    fields.Add("VehicleZones", &TrafficManager::VehicleZones);
    fields.Add("PoliceVehicleZones", &TrafficManager::PoliceVehicleZones);
}

TrafficManager& TrafficManager::Instance() {
    if (!instance) throw std::runtime_error("TrafficManager is not initialized");
    return *instance;
}

TrafficManager* TrafficManager::Find() {
    return instance;
}

void TrafficManager::ChangeTrafficDensity(float value) {
    MaxCountVehicles = TrafficDensityLimit(value);
    MaxCountPedestrians = TrafficDensityLimit(value);
}

void TrafficManager::SetTransformersMaxCount(int count) {
    TransformersMaxCountOnHighLevel = count - count % kTransformersLimit;
}

void TrafficManager::ClearTraffic() {}
void TrafficManager::CalmDownCops() {}
BaseStatusNPC* TrafficManager::SpawnConcreteNpcAtPoint(const engine::Template&, const engine::Vec3&) {
    return nullptr;
}
void TrafficManager::ResetTransformersSpawnTime() {
    lastTransformerSpawnTime = Now();
}
void TrafficManager::TakePedestrianSlot(BaseNPC*) {
    ++currentPedestrianCount;
}
void TrafficManager::FreePedestrianSlot() {
    --currentPedestrianCount;
}
void TrafficManager::TrafficVehicleOutOfRange(DrivableVehicle&, TrafficDriver*) {}

LaneEnds TrafficManager::CalcTargetPoint(const RoadMap& map, int from, int to, int line) const {
    return roads::CalcTargetPoint(map, map.At(from), map.At(to), line, Widths());
}

LaneEnds TrafficManager::CalcTargetSidewalkPoint(const RoadMap& map, int from, int to, int line) const {
    return roads::CalcTargetSidewalkPoint(map, map.At(from), map.At(to), line, Widths());
}

void TrafficManager::GetNextRoute(const RoadMap& map, int& from, int& to, int& line) {
    roads::GetNextRoute(map, from, to, line, random);
}

namespace {

const RoadMapPoint* PointOf(const std::shared_ptr<RoadMap>& map, int index) {
    return map && index >= 0 ? &map->At(index) : nullptr;
}

}  // namespace

const RoadMapPoint* TrafficManager::FindClosestRoadPointFullSearch(const engine::Vec3& pos) const {
    return m_RoadMapCars ? PointOf(m_RoadMapCars, roads::FindClosestFullSearch(*m_RoadMapCars, pos)) : nullptr;
}

const RoadMapPoint* TrafficManager::FindClosestRoadPointFullSearch(const engine::Vec3& pos,
                                                                   float minSqrDistance) const {
    return m_RoadMapCars ? PointOf(m_RoadMapCars, roads::FindClosestFullSearch(*m_RoadMapCars, pos, minSqrDistance))
                         : nullptr;
}

const RoadMapPoint* TrafficManager::FindClosestPedestrianPointFullSearch(const engine::Vec3& pos) const {
    return m_RoadMapPedestrian ? PointOf(m_RoadMapPedestrian, roads::FindClosestFullSearch(*m_RoadMapPedestrian, pos))
                               : nullptr;
}

const RoadMapPoint* TrafficManager::FindClosestPedestrianPointFullSearch(const engine::Vec3& pos,
                                                                         float minSqrDistance) const {
    return m_RoadMapPedestrian
               ? PointOf(m_RoadMapPedestrian, roads::FindClosestFullSearch(*m_RoadMapPedestrian, pos, minSqrDistance))
               : nullptr;
}

const RoadMapPoint* TrafficManager::FindClosestPedestrianPoint(const engine::Vec3&) const {
    return nullptr;
}

void TrafficManager::AwakeDeferred() {}
void TrafficManager::SlowUpdate() {}
bool TrafficManager::CheckCopsSpawn() {
    return false;
}

void TrafficManager::OnCreate() {}
void TrafficManager::OnStart() {
    if (!instance) {
        instance = this;
        registered = true;
    }
}
void TrafficManager::OnStep() {}
void TrafficManager::OnDestroy() {
    if (registered) instance = nullptr;
}

double TrafficManager::Now() const {
    return World().Time().Now();
}

}  // namespace game
