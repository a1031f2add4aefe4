/*
 * Fills the streets round the viewer with cars and walkers and takes them away again. A start-up
 * routine sorts the road and sidewalk points by sector and works out which pedestrians belong
 * where; after that a slow update tries to add one car and one walker per pass, within the limits.
 * What it spawns comes from the pool and carries a before-return event, which takes it off the
 * lists and lowers its count, so whoever returns it keeps the books straight. Police and robot
 * cars have their own limits and cooldowns, and police cars called off wait on a list until they
 * are out of sight or wanted again.
 */
#include "game/traffic/TrafficManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/combat/DriverStatus.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/PedestrianHumanoidController.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/player/Transformer.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/DummyDriver.h"
#include "game/traffic/TrafficDriver.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {
namespace {

// Set by the first manager to start and cleared only by the one that set it. Find gives it as it
// is, null included, while Instance throws when there is none.
TrafficManager* instance = nullptr;

}  // namespace

REGISTER_TYPE(TrafficManager);

// Works on the size of the relation and ignores its sign, so the caller must check that it is a
// bad one. Two points make a star, and anything between 1 and 2 is lifted to count as the first:
// -1.5 becomes 2.5, cut to 2, which is 1 star; -1 gives none; -5.9 is cut to 5 and gives 2. With 2
// cars per star, that last one allows 4.
CopsAllowance PoliceStars(float policeRelation, int copsPerStar) {
    float size = std::fabs(policeRelation);
    if (size > 1 && size < 2) size += 1;
    CopsAllowance allowance;
    allowance.stars = static_cast<int>(std::trunc(size)) / 2;
    allowance.maxCopsVehicle = copsPerStar * allowance.stars;
    return allowance;
}

// Cuts the fraction off rather than rounding: 7.9 gives 7.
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

// Cars and walkers get the same limit. Lowering it removes nobody: SlowUpdate merely adds none
// until enough have gone.
void TrafficManager::ChangeTrafficDensity(float value) {
    MaxCountVehicles = TrafficDensityLimit(value);
    MaxCountPedestrians = TrafficDensityLimit(value);
}

void TrafficManager::SetTransformersMaxCount(int count) {
    // Rounds down to a whole multiple of `kTransformersLimit`; a positive count below that limit
    // becomes 0.
    TransformersMaxCountOnHighLevel = count - count % kTransformersLimit;
}

// Tells by who sits in the car or, failing that, by whether the player's object hangs below the
// car's in the scene. The routines here that clear cars away ask this first, so that the hero's
// car is not taken from under him.
bool TrafficManager::IsPlayersCar(const DrivableVehicle& vehicle) {
    // A seat that is not the visible traffic driver's is the player's.
    if (vehicle.CurrentDriver &&
        (!vehicle.DummyDriver || vehicle.CurrentDriver.Get() != vehicle.DummyDriver->DriverStatus.Get()))
        return true;
    const PlayerManager* players = PlayerManager::Instance();
    const Player* player = players ? players->Player.Get() : nullptr;
    return player && player->Owner().IsChildOf(vehicle.Owner());
}

void TrafficManager::ClearTraffic() {
    // Works on copies, because a car or walker going back to the pool is erased from the member
    // lists by its before-return event, which would upset a loop over them. The references are
    // checked again in the loop, as one removal may take others with it.
    const std::vector<engine::Ref<DrivableVehicle>> cars = spawnedVehicle;
    for (const auto& car : cars) {
        if (!car || IsPlayersCar(*car)) continue;
        DestroyVehicleEvent.Raise(*car);
        car->DestroyVehicle();
    }
    const std::vector<engine::Ref<BaseNPC>> npcs = spawnedNpcs;
    for (const auto& npc : npcs)
        if (npc) PoolManager::Instance().ReturnToPool(npc.Get());
}

// The abrupt way to end a chase: police on foot fall back to their quiet controller and cars with
// an Autopilot go straight back to the pool, in view or not. StandDownPolice is the gentle one,
// which leaves the cars standing until nobody sees them.
void TrafficManager::CalmDownCops() {
    for (const auto& npc : spawnedNpcs) {
        if (!npc || !npc->StatusNpc || npc->StatusNpc->Faction != Faction::Police) continue;
        npc->ChangeController(npc->QuietControllerType);
    }
    // Returning a car takes it off the list, so gather first.
    std::vector<engine::Ref<DrivableVehicle>> chasing;
    for (const auto& car : spawnedVehicle)
        if (car && car->FindInChildren<Autopilot>() && !IsPlayersCar(*car)) chasing.push_back(car);
    for (const auto& car : chasing)
        if (car) PoolManager::Instance().ReturnToPool(car.Get());
}

void TrafficManager::StandDownPolice() {
    // Searches the whole world instead of `spawnedNpcs`, so that officers this manager does not
    // track are calmed too. Only those under the Smart controller are switched; the others keep
    // what they are doing.
    for (BaseNPC* npc : World().FindAllOfType<BaseNPC>()) {
        if (!npc->Owner().ActiveInHierarchy() || !npc->StatusNpc || npc->StatusNpc->Faction != Faction::Police)
            continue;
        if (npc->CurrentControllerType() == BaseNPC::NPCControllerType::Smart)
            npc->ChangeController(npc->QuietControllerType);
    }
    // Sent straight back to the pool, a car and its officer vanished before the player's eyes.
    for (const auto& car : spawnedVehicle) {
        Autopilot* pilot = car ? car->FindInChildren<Autopilot>() : nullptr;
        // A car already on `calledOff` is skipped, so a second stand-down neither calls it off
        // again nor frees its slot twice.
        if (!pilot || !pilot->IsCopCar || IsPlayersCar(*car) || std::ranges::find(calledOff, car) != calledOff.end())
            continue;
        pilot->CallOff();
        // Its slot goes now, not when it leaves the player's view: a car parked in sight held it, and new crimes
        // beside it brought a star but no police car.
        pilot->FreeCopSlot();
        calledOff.push_back(car);
    }
}

// Gives called-off cars their chase back while the police relation is bad enough and slots are
// left. A car that takes the chase up leaves `calledOff` and holds a slot again; one that can't
// stays on the list, where SendCalledOffCarsAway still sees to it.
void TrafficManager::CallBackToTheChase() {
    if (calledOff.empty()) return;
    const FactionsManager* factions = FactionsManager::Find();
    const float relation =
        factions ? const_cast<FactionsManager*>(factions)->GetPlayerRelationsValue(Faction::Police) : 0;
    if (relation > kPoliceRelationToSpawn) return;
    const int allowed = PoliceStars(relation, CopsPerStar).maxCopsVehicle;
    // A car stood down in sight, its officer still at the wheel, is the first to come: not one from beyond the
    // corner while it stands by.
    std::erase_if(calledOff, [&](const engine::Ref<DrivableVehicle>& car) {
        // The count is read afresh for each car, since the cars taken back earlier in this same
        // pass use up slots as well.
        if (currentCopsVehicleCount >= allowed || !car || !car->Owner().ActiveInHierarchy() || IsPlayersCar(*car))
            return false;
        Autopilot* pilot = car->FindInChildren<Autopilot>();
        engine::Rigidbody* body = car->MainRigidbody();
        if (!pilot || !body || !pilot->TakeUpChaseAgain(*body)) return false;
        pilot->HoldCopSlot();
        return true;
    });
}

// Drops from the list cars that are gone, inactive or taken by the player, keeps those still in
// view, and returns the rest to the pool. Without a camera nothing counts as seen, so the waiting
// cars leave at once.
void TrafficManager::SendCalledOffCarsAway() {
    const CameraManager* camera = CameraManager::Instance();
    const auto seen = [camera](const engine::Object* thing) {
        return thing && thing->ActiveInHierarchy() && camera && camera->IsInCameraFrustrum(thing->Position());
    };
    // Returned only after the erasing is done: a car's before-return event itself erases from
    // `calledOff`, which must not happen while erase_if is walking it.
    std::vector<engine::Ref<DrivableVehicle>> leaving;
    std::erase_if(calledOff, [&](const engine::Ref<DrivableVehicle>& car) {
        if (!car || !car->Owner().ActiveInHierarchy() || IsPlayersCar(*car)) return true;
        const Autopilot* pilot = car->FindInChildren<Autopilot>();
        // The officer who got out goes back with his car.
        const BaseStatusNPC* officer = pilot ? pilot->Officer() : nullptr;
        if (seen(&car->Owner()) || (officer && seen(&officer->Owner()))) return false;
        leaving.push_back(car);
        return true;
    });
    for (const auto& car : leaving)
        if (car) PoolManager::Instance().ReturnToPool(car.Get());
}

// Lists the NPC and arranges for it to be taken off when the pool gets it back. `counted` decides
// only whether that return lowers the pedestrian count; the matching raise is not made here but in
// SlowUpdate, after the spawn has succeeded.
void TrafficManager::TrackNpc(BaseNPC& npc, bool counted) {
    spawnedNpcs.emplace_back(&npc);
    PoolManager::Instance().AddBeforeReturnEvent(&npc, PoolEvent(this, [this, counted](engine::Object& copy) {
        BaseNPC* gone = copy.Get<BaseNPC>();
        // Sweeps out references that have gone null along the way, not just the NPC returned.
        std::erase_if(spawnedNpcs, [gone](const auto& tracked) { return !tracked || tracked.Get() == gone; });
        if (counted) --currentPedestrianCount;
    }));
}

// Places one given NPC outside the pedestrian limit: it is tracked, so ClearTraffic takes it away
// too, but not counted. A copy without a BaseNPC is not tracked at all, and the result is then
// whatever status component it has, or null.
BaseStatusNPC* TrafficManager::SpawnConcreteNpcAtPoint(const engine::Template& baseNpc, const engine::Vec3& bestPoint) {
    engine::Object* copy = PoolManager::Instance().GetFromPool(baseNpc, bestPoint, engine::kIdentity);
    if (!copy) return nullptr;
    copy->SetParent(&Owner());
    BaseNPC* npc = copy->Get<BaseNPC>();
    if (!npc) return copy->Get<BaseStatusNPC>();
    TrackNpc(*npc, false);
    return npc->StatusNpc.Get();
}

void TrafficManager::ResetTransformersSpawnTime() {
    lastTransformerSpawnTime = Now();
}

// Removes robots in both their forms, the cars with a robot driver and the robots standing on
// their own. The player's car is left out even if it has such a driver.
void TrafficManager::SendTransformersAway() {
    PoolManager& pool = PoolManager::Instance();
    // Returning a car takes it off the list, so gather first.
    std::vector<engine::Ref<DrivableVehicle>> cars;
    for (const auto& car : spawnedVehicle)
        if (car && car->FindInChildren<TransformerAutopilot>() && !IsPlayersCar(*car)) cars.push_back(car);
    for (const auto& car : cars)
        if (car) pool.ReturnToPool(car.Get());
    // Robots that have unfolded stand apart from any car; the hero's own robot body is no NPC.
    std::vector<engine::Ref<BaseNPC>> robots;
    for (BaseNPC* npc : World().FindAllOfType<BaseNPC>())
        if (npc->Owner().ActiveInHierarchy() && npc->Get<Transformer>()) robots.emplace_back(npc);
    for (const auto& robot : robots)
        if (robot) pool.ReturnToPool(robot.Get());
}

// Takes a place among the pedestrians for somebody spawned elsewhere. Unlike TrackNpc with
// `counted`, the return to the pool only takes the NPC off the list, so the caller has to give the
// place back through FreePedestrianSlot. With a null `npc` the place is taken and nothing is
// listed.
void TrafficManager::TakePedestrianSlot(BaseNPC* npc) {
    ++currentPedestrianCount;
    if (!npc) return;
    spawnedNpcs.emplace_back(npc);
    PoolManager::Instance().AddBeforeReturnEvent(
        npc, PoolEvent(this, [this](engine::Object& copy) {
            BaseNPC* gone = copy.Get<BaseNPC>();
            std::erase_if(spawnedNpcs, [gone](const auto& tracked) { return !tracked || tracked.Get() == gone; });
        }));
}

void TrafficManager::FreePedestrianSlot() {
    --currentPedestrianCount;
}

void TrafficManager::TrafficVehicleOutOfRange(DrivableVehicle& vehicle, TrafficDriver*) {
    // A car that the pool does not take back is destroyed instead, so it leaves the street either
    // way.
    if (!PoolManager::Instance().ReturnToPool(&vehicle.Owner())) vehicle.Owner().Destroy();
}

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

// Turns a search result into a pointer: a negative index, the searches' sign for nothing found,
// becomes null. The pointer refers into the map and is good only as long as the map is.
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

// Looks only among the points of the sector `pos` lies in, which is cheaper than the full search
// but gives null when that sector has none, even if a point lies just over its border. Until
// AwakeDeferred has sorted the points it finds nothing.
const RoadMapPoint* TrafficManager::FindClosestPedestrianPoint(const engine::Vec3& pos) const {
    if (!m_RoadMapPedestrian) return nullptr;
    const auto sector = sectorToSidewalkPoints.find(SectorManager::Instance().GetSector(pos));
    if (sector == sectorToSidewalkPoints.end()) return nullptr;
    return PointOf(m_RoadMapPedestrian, roads::FindClosestAmong(*m_RoadMapPedestrian, sector->second, pos));
}

LaneEnds TrafficManager::CalcTargetSidewalkPoint(const RoadMap& map, const RoadMapPoint& from, const RoadMapPoint& to,
                                                 int line) const {
    return roads::CalcTargetSidewalkPoint(map, from, to, line, Widths());
}

// The pointer form of the index version: it looks the points up, lets the route advance and writes
// all three arguments back. With a null point, or a `to` without an index in `map`, they stay as
// they were.
void TrafficManager::GetNextRoute(const RoadMap& map, const RoadMapPoint*& from, const RoadMapPoint*& to, int& line) {
    if (!from || !to) return;
    int fromIndex = map.IndexOf(*from);
    int toIndex = map.IndexOf(*to);
    if (toIndex < 0) return;
    roads::GetNextRoute(map, fromIndex, toIndex, line, random);
    from = &map.At(fromIndex);
    to = &map.At(toIndex);
}

const RoadMapPoint* TrafficManager::BestDestinationPoint(const RoadMap& map, const RoadMapPoint& point) {
    const int index = map.IndexOf(point);
    const int best = index >= 0 ? roads::BestDestinationPoint(map, index) : -1;
    return best >= 0 ? &map.At(best) : nullptr;
}

// Later changes of the quality settings arrive through these handlers; the limits in force at the
// start are read in OnStart.
void TrafficManager::OnCreate() {
    QualityState& quality = QualityManager::State();
    quality.VehiclesLimitChanged.Add(this, [this](int count) { MaxCountVehicles = count; });
    quality.PedestriansLimitChanged.Add(this, [this](int count) { MaxCountPedestrians = count; });
}

void TrafficManager::OnStart() {
    if (!instance) {
        instance = this;
        registered = true;
    }
    // The quality settings may have started first; take their limits as they stand. The stored counts are the last
    // word: choosing Low stored its three of each, and a count the player set since then is his.
    MaxCountVehicles = QualityManager::CountVehicles();
    MaxCountPedestrians = QualityManager::CountPedestrians();
    // The game's clock runs from the program's start, through the menus: counted from there, a player who lingered
    // in the menu would meet the first robots as soon as the city woke. Their wait starts with the city.
    lastTransformerSpawnTime = Now();
    if (FactionsManager* factions = FactionsManager::Find())
        factions->PoliceStandDownEvent.Add(this, [this] { StandDownPolice(); });
    Start(DeferredStart());
}

// Holds the set-up back for `kAwakeDelay` seconds. Until it has run, OnStep does nothing, so no
// traffic appears before the sectors are filled. The check on `awaked` keeps the set-up from
// running twice.
engine::Routine TrafficManager::DeferredStart() {
    co_await engine::Seconds(kAwakeDelay);
    if (!awaked) AwakeDeferred();
}

void TrafficManager::OnStep() {
    if (awaked && slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

void TrafficManager::OnDestroy() {
    StopRoutines();
    // Only the manager that registered itself clears the pointer; a second one going away leaves
    // the first in place.
    if (registered && instance == this) instance = nullptr;
}

double TrafficManager::Now() const {
    return World().Time().Now();
}

void TrafficManager::SortPoints(const RoadMap& map, std::map<int, std::vector<int>>& sectors) const {
    sectors.clear();
    const SectorManager& grid = SectorManager::Instance();
    // Points for which the grid gives a negative sector are filed under that number as well; the
    // readers that spawn or mix pedestrians skip negative sectors.
    for (int i = 0; i < map.Count(); ++i) sectors[grid.GetSector(map.At(i).Point)].push_back(i);
}

// The order matters: InitDistribution reads both the sorted sidewalk points and the weight
// objects, and `deffTransformerSpawnTime` must take the configured cooldown before SlowUpdate
// first overwrites it. `awaked` comes last, as it is what lets OnStep run the slow update. A
// missing map is logged, and the other kind of traffic still works.
void TrafficManager::AwakeDeferred() {
    if (!instance) {
        instance = this;
        registered = true;
    }
    if (m_RoadMapCars)
        SortPoints(*m_RoadMapCars, sectorToRoadPoints);
    else
        engine::LogError("Missing SerializedMapForVehicle");
    if (m_RoadMapPedestrian)
        SortPoints(*m_RoadMapPedestrian, sectorToSidewalkPoints);
    else
        engine::LogError("Missing SerializedMapForPedestrian");
    slowUpdateProc.emplace([this] { SlowUpdate(); }, kSpawnPeriod);
    civilianWeightObjects.clear();
    if (CiviliansWeightPoints)
        for (CivilianWeightObject* weight : CiviliansWeightPoints->FindAllInChildren<CivilianWeightObject>(true))
            civilianWeightObjects.emplace_back(weight);
    InitDistribution();
    deffTransformerSpawnTime = TransformerSpawnCooldown;
    SetTransformersMaxCount(TransformersMaxCountOnHighLevel);
    awaked = true;
}

// Gives sidewalk sectors their mix of pedestrians in two passes. First each weight object spreads
// its mix over the block of sectors round it; then each sector left without one gets a blend of
// the nearest weight objects, by distance. Without weight objects inside the grid the sectors stay
// without a mix, and SpawnPedestrian spawns nobody there.
void TrafficManager::InitDistribution() {
    sectorToPedestrianDestribution.clear();
    const SectorManager& grid = SectorManager::Instance();
    const auto hasSidewalk = [this](int sector) {
        const auto found = sectorToSidewalkPoints.find(sector);
        return sector >= 0 && found != sectorToSidewalkPoints.end() && !found->second.empty();
    };
    std::vector<std::pair<const CivilianWeightObject*, int>> weights;
    for (const auto& weight : civilianWeightObjects) {
        if (!weight) continue;
        for (const Chance& chance : weight->Distribution.Chances) {
            // The pool is prepared for these prefabs now, and unsuitable ones are reported once
            // here; SpawnPedestrian later turns them down silently.
            if (chance.Prefab && chance.Prefab->Get<BaseNPC>())
                PoolManager::Instance().InitPoolingPrefab(*chance.Prefab, PoolManager::kDefaultInitialCount);
            else
                engine::LogError("{}: prefab '{}' is not suitable for pedestrians", weight->Owner().Name,
                                 chance.Prefab ? chance.Prefab->Root().Name : "None");
        }
        const int sector = grid.GetSector(weight->Position());
        weights.emplace_back(weight.Get(), sector);
        if (sector < 0) continue;
        for (const int around : grid.GetBlockSectors(sector)) {
            if (!hasSidewalk(around)) continue;
            auto found = sectorToPedestrianDestribution.find(around);
            if (found == sectorToPedestrianDestribution.end())
                sectorToPedestrianDestribution.emplace(around, weight->Distribution);
            else
                found->second = PrefabDistribution::Average({&found->second, &weight->Distribution});
        }
    }
    for (const auto& [sector, points] : sectorToSidewalkPoints) {
        if (!hasSidewalk(sector) || sectorToPedestrianDestribution.contains(sector)) continue;
        std::vector<std::pair<const PrefabDistribution*, float>> near;
        std::vector<float> distances;
        for (const auto& [weight, weightSector] : weights) {
            if (weightSector < 0) continue;
            const float distance = grid.DistanceInSectors(sector, weightSector);
            near.emplace_back(&weight->Distribution, distance);
            distances.push_back(distance);
        }
        if (near.empty()) continue;
        // Keeps the nearest three, and with them those exactly as far as the third: of distances
        // 1, 2, 3, 5 the last goes, while of 1, 2, 2, 2 all four stay.
        if (near.size() > 2) {
            std::sort(distances.begin(), distances.end());
            const float third = distances[2];
            std::erase_if(near, [third](const auto& entry) { return entry.second > third; });
        }
        PrefabDistribution mix = PrefabDistribution::DistanceWeighted(near);
        if (DebugShowLines) engine::LogInfo("Sector #{}\n{}", sector, mix.ToString());
        sectorToPedestrianDestribution.emplace(sector, std::move(mix));
    }
}

// One pass of upkeep and spawning. Called-off cars are cleared away even while spawning is
// switched off, and old chases are resumed before a new car is considered, so that a car taken
// back already holds its slot when the police limit is checked.
void TrafficManager::SlowUpdate() {
    // FreePedestrianSlot and the return events subtract without a check, and a count below zero
    // would let more walkers in than the limit allows.
    currentPedestrianCount = std::max(0, currentPedestrianCount);
    SendCalledOffCarsAway();
    if (!trafficSpawnEnabled) return;
    CallBackToTheChase();
    // The first police car a crime has called does not wait for the full streets to leave it a place: with the
    // traffic coming the viewer's way and waiting at crossings, none drove out before the star had cooled. It alone
    // comes past the limit; a robot car due then waits for a place as every other does. The police's next cars take
    // the place of a civilian car out of sight: at the least traffic the few cars seldom left, and three stars
    // cooled with a single officer out and no car more.
    policeOnly = MaxCountVehicles - currentVehicleCount <= 0;
    DrivableVehicle* givesWay =
        policeOnly && currentCopsVehicleCount > 0 && CheckCopsSpawn() ? CarToGiveWay() : nullptr;
    if (!policeOnly || givesWay || (currentCopsVehicleCount == 0 && CheckCopsSpawn())) {
        const int spawned = SpawnTraffic(1, sectorToRoadPoints, &TrafficManager::SpawnVehicle);
        // The raise that pairs with the lowering in the car's before-return event. SpawnVehicle
        // must therefore return true exactly when it has registered that event.
        currentVehicleCount += spawned;
        // It leaves only once the police car has come: a lane busy at every point would take the streets' cars one
        // by one and bring none.
        if (spawned > 0 && givesWay)
            if (TrafficDriver* driver = givesWay->FindInChildren<TrafficDriver>()) driver->DestroyVehicle();
    }
    policeOnly = false;
    if (MaxCountPedestrians - currentPedestrianCount > 0) {
        // The count is set from its value before the call, so changes made to it during the
        // spawning do not add up with the result.
        const int before = currentPedestrianCount;
        const int spawned = SpawnTraffic(1, sectorToSidewalkPoints, &TrafficManager::SpawnPedestrian);
        currentPedestrianCount = before + spawned;
    }
    // Near a fast spawn area robots come at one-second intervals; outside it the configured
    // cooldown is put back.
    TransformerSpawnCooldown = FastSpawnArea::PlayerInArea() ? 1 : deffTransformerSpawnTime;
}

// Tries the points of the active sectors until `countToSpawn` have been filled, and returns how
// many were. `spawn` decides both what is made and which map and direction rule apply, and
// `sectors` must hold indices into that same map.
int TrafficManager::SpawnTraffic(int countToSpawn, const std::map<int, std::vector<int>>& sectors,
                                 bool (TrafficManager::*spawn)(int)) {
    const SectorManager& grid = SectorManager::Instance();
    currentActiveSectors.clear();
    grid.GetAllActiveSectorsNonAlloc(currentActiveSectors);
    const engine::Vec3 viewer = grid.DynamicWorldCenter();
    // Beyond a sector's reach of the viewer and within the next: the block of sectors round him may reach further,
    // where whatever came on would walk or drive its time out out of his sight.
    const float reach = grid.DynamicSectorSize();
    const float farthest = reach * kSpawnBandOuter;
    const bool cars = spawn == &TrafficManager::SpawnVehicle;
    const auto& points = cars ? m_RoadMapCars : m_RoadMapPedestrian;
    // Zero lets a walker set off in any direction less than a right angle from the viewer; cars
    // must keep to the narrower angle of `kTowardsViewerCosine`.
    const float leastCosine = cars ? kTowardsViewerCosine : 0;
    if (!points || currentActiveSectors.empty()) return 0;
    int spawned = 0;
    const int sectorCount = static_cast<int>(currentActiveSectors.size());
    const int firstSector = random.Range(0, sectorCount);
    for (int s = 0; s < sectorCount; ++s) {
        // Starts at a random sector and wraps round, so each is tried once and none is favoured:
        // with 4 sectors and a start of 2 the order is 2, 3, 0, 1. The points within a sector are
        // gone through in the same way.
        const auto found = sectors.find(currentActiveSectors[static_cast<size_t>((firstSector + s) % sectorCount)]);
        if (found == sectors.end() || found->second.empty() || found->first < 0) continue;
        const std::vector<int>& list = found->second;
        const int count = static_cast<int>(list.size());
        const int firstPoint = random.Range(0, count);
        for (int p = 0; p < count; ++p) {
            const int point = list[static_cast<size_t>((firstPoint + p) % count)];
            const engine::Vec3& at = points->At(point).Point;
            const float distance = engine::Distance(at, viewer);
            if (distance <= reach || distance > farthest) continue;
            // Only where its way leads towards the viewer: a car or a walker set off away from him uses up one of
            // the few the limits allow out of his sight, while one that comes his way passes by him. A car's lane
            // leads well towards him, not nearly across his way.
            const int toward = roads::BestDestinationPoint(*points, point);
            if (toward >= 0 && engine::Dot(engine::Normalized(engine::Flat(points->At(toward).Point - at)),
                                           engine::Normalized(engine::Flat(viewer - at))) <= leastCosine)
                continue;
            if ((this->*spawn)(point) && ++spawned >= countToSpawn) return spawned;
        }
    }
    return spawned;
}

// Besides answering, it refreshes `currStarsCount` and `maxCopsVehicle`, even when the answer is
// no. ChooseVehicle picks the police list by the first and SpawnVehicle starts the cooldown by the
// second, so both rely on a call made just before. Without a factions manager the relation counts
// as 0. Robots at their limit hold the police back too.
bool TrafficManager::CheckCopsSpawn() {
    const FactionsManager* factions = FactionsManager::Find();
    const float relation =
        factions ? const_cast<FactionsManager*>(factions)->GetPlayerRelationsValue(Faction::Police) : 0;
    const CopsAllowance allowance = PoliceStars(relation, CopsPerStar);
    currStarsCount = allowance.stars;
    maxCopsVehicle = allowance.maxCopsVehicle;
    return relation <= kPoliceRelationToSpawn && Now() - lastCopsSpawnTime >= CopsSpawnCooldown &&
           currentCopsVehicleCount < maxCopsVehicle && currentTransformersCount < kTransformersLimit;
}

namespace {

/// Of `things` that `fits`, the one farthest from `viewer` beyond `beyond` metres that the camera does not show; null
/// if none is.
template <class Thing, class Fits>
Thing* FarthestOutOfSight(const std::vector<engine::Ref<Thing>>& things, const engine::Vec3& viewer, float beyond,
                          Fits&& fits) {
    const CameraManager* camera = CameraManager::Instance();
    Thing* farthest = nullptr;
    // Starting from `beyond` lets one comparison do two jobs: it shuts out cars that are too near,
    // those at exactly that distance included, and afterwards those no farther than the best so
    // far. The camera is asked only about the ones that pass it.
    float farthestDistance = beyond;
    for (const auto& thing : things) {
        if (!thing || !thing->Owner().ActiveInHierarchy() || !fits(*thing)) continue;
        const float distance = engine::Distance(thing->Position(), viewer);
        if (distance <= farthestDistance || (camera && camera->IsInCameraFrustrum(thing->Position()))) continue;
        farthest = thing.Get();
        farthestDistance = distance;
    }
    return farthest;
}

}  // namespace

DrivableVehicle* TrafficManager::CarToGiveWay() const {
    const SectorManager& grid = SectorManager::Instance();
    return FarthestOutOfSight(spawnedVehicle, grid.DynamicWorldCenter(), kMakeWayBeyond,
                              [](const DrivableVehicle& vehicle) {
                                  const TrafficDriver* driver = vehicle.FindInChildren<TrafficDriver>();
                                  // Only a car still run by its civilian lane driver may go, so
                                  // police, robots and the player's car are never chosen.
                                  return driver && driver->IsControlled && !IsPlayersCar(vehicle);
                              });
}

// Inside a fast spawn area it is always time. Elsewhere a configured cooldown below 1 second
// switches robots off altogether, and otherwise the time since the last one must exceed the
// present cooldown.
bool TrafficManager::IsTransformerTime() const {
    return FastSpawnArea::PlayerInArea() ||
           (deffTransformerSpawnTime >= 1 && Now() - lastTransformerSpawnTime > TransformerSpawnCooldown);
}

bool TrafficManager::IsFree(const engine::Vec3& position, float radius) const {
    engine::QueryOptions options;
    options.Mask = CollisionDetectionLayes;
    return engine::App().State<engine::Physics>().OverlapSphere(position, radius, options).empty();
}

// Finds a car about to drive into the place where a new one would appear, which IsFree, looking
// only round the spot itself, would miss. It searches a capsule one lane wide, reaching back from
// the lane's start by the clearance plus `kSpawnLookBehind`.
bool TrafficManager::CarComingUp(const engine::Vec3& start, const engine::Vec3& end, float clearance) const {
    const engine::Vec3 along = engine::Normalized(engine::Flat(end - start));
    engine::QueryOptions options;
    options.Mask = CollisionDetectionLayes;
    options.Triggers = engine::QueryTriggers::Ignore;
    const engine::Vec3 behind = start - along * (clearance + kSpawnLookBehind);
    for (engine::Collider* collider :
         engine::App().State<engine::Physics>().OverlapCapsule(start, behind, RoadLineSize * 0.5f, options)) {
        const engine::Rigidbody* body = collider->AttachedBody();
        // Only the speed along the lane counts, so a car that stands, crosses or drives the other
        // way does not block the spot.
        if (body && engine::Dot(body->Velocity(), along) > kComingUpSpeed) return true;
    }
    return false;
}

// Picks the car template and with it sets `kind` and the member `spawnList`, from which
// SpawnVehicle then takes the driver. Null means that nothing is spawned at this point.
engine::Template* TrafficManager::ChooseVehicle(SpawnKind& kind, const engine::Vec3& destination) {
    const auto civilian = [&]() -> engine::Template* {
        kind = SpawnKind::Civilian;
        spawnList = m_CitizenSpawnVehicles.get();
        if (!spawnList || !spawnList->m_VehicleList) return nullptr;
        engine::Template* chosen = spawnList->m_VehicleList->GetRandomVehicle(random);
        // For civilians a zone replaces the choice: the first one with vehicles that covers the
        // destination supplies the car. `spawnList` stays the general one, so the driver still
        // comes from there.
        if (UseZones)
            for (const auto& zone : VehicleZones)
                if (zone && zone->VehiclesList && zone->VehiclesList->Count() > 0 && zone->Covers(destination))
                    return zone->VehiclesList->GetRandomVehicle(random);
        return chosen;
    };
    const auto police = [&]() -> engine::Template* {
        kind = SpawnKind::Police;
        spawnList = m_CopsSpawnList.GetListByStar(currStarsCount);
        if (!spawnList || !spawnList->m_VehicleList) return nullptr;
        engine::Template* chosen = spawnList->m_VehicleList->GetRandomVehicle(random);
        // For the police, zones filter instead of replacing: the chosen car is kept only if a zone
        // covering the destination lists it. If none does, no police car comes here, and the next
        // point gets a fresh draw.
        if (!UseZones || PoliceVehicleZones.empty()) return chosen;
        for (const auto& zone : PoliceVehicleZones) {
            if (!zone || !zone->VehiclesList || zone->VehiclesList->Count() == 0 || !zone->Covers(destination))
                continue;
            for (int i = 0; i < zone->VehiclesList->Count(); ++i)
                if ((*zone->VehiclesList)[static_cast<size_t>(i)].get() == chosen) return chosen;
        }
        return nullptr;
    };
    if (policeOnly) return CheckCopsSpawn() ? police() : nullptr;
    if (IsTransformerTime()) {
        const bool copsAllowed = CheckCopsSpawn();
        if (currentTransformersCount < kTransformersLimit) {
            kind = SpawnKind::Transformer;
            // Cleared so that a list left from an earlier spawn is not used; a robot car's driver
            // comes from `TransformerAutopilotPrefab`.
            spawnList = nullptr;
            if (TransformerVehiclesPrefab.empty()) return nullptr;
            return TransformerVehiclesPrefab[static_cast<size_t>(
                                                 random.Range(0, static_cast<int>(TransformerVehiclesPrefab.size())))]
                .get();
        }
        return copsAllowed ? police() : civilian();
    }
    return CheckCopsSpawn() ? police() : civilian();
}

// Puts one car with its driver at the start of a free lane leading from `point`. The checks that
// can fail come before the before-return event is registered, and after it the result is true even
// if the car has no driver to move it, because it then takes a place in the count.
bool TrafficManager::SpawnVehicle(int point) {
    const RoadMap& map = *m_RoadMapCars;
    const RoadMapPoint& from = map.At(point);
    if (from.links.empty()) return false;
    const int to = roads::BestDestinationPoint(map, point);
    SpawnKind kind = SpawnKind::Civilian;
    engine::Template* chosen = ChooseVehicle(kind, map.At(to).Point);
    if (!chosen) return false;
    const DrivableVehicle* model = chosen->Get<DrivableVehicle>();
    if (!model) return false;
    const VehicleSpecific* specific = model->SpecificTemplate();
    const float clearance = specific ? specific->MaxLength : kDefaultClearance;

    const int lanes = std::max(1, from.LineCount);
    const int firstLane = random.Range(0, lanes);
    int line = 0;
    LaneEnds ends;
    for (int i = 1; i <= lanes && line == 0; ++i) {
        // Lanes are numbered from 1, and 0 means none found. From a random start each lane is
        // tried once: with 3 lanes and `firstLane` 2 the order is 3, 1, 2.
        const int candidate = (firstLane + i - 1) % lanes + 1;
        const LaneEnds candidateEnds = CalcTargetPoint(map, point, to, candidate);
        if (IsFree(candidateEnds.startLine, clearance) &&
            !CarComingUp(candidateEnds.startLine, candidateEnds.endLine, clearance)) {
            line = candidate;
            ends = candidateEnds;
        }
    }
    if (line == 0) return false;

    PoolManager& pool = PoolManager::Instance();
    engine::Object* carObject = pool.GetFromPool(*chosen, ends.startLine, engine::kIdentity);
    if (!carObject) return false;
    DrivableVehicle* car = carObject->Get<DrivableVehicle>();
    if (!car) {
        pool.ReturnToPool(carObject);
        return false;
    }
    carObject->SetParent(&Owner());
    carObject->SetRotation(engine::LookRotation(engine::Flat(ends.endLine - ends.startLine)));
    spawnedVehicle.emplace_back(car);
    // Cars without a marked place for the traffic driver have it put at their own origin.
    engine::Object* seat =
        car->VehiclePoints.TrafficDriverPosition ? car->VehiclePoints.TrafficDriverPosition.Get() : carObject;

    const engine::Template* driverTemplate = kind == SpawnKind::Transformer ? TransformerAutopilotPrefab.get()
                                             : spawnList                    ? spawnList->m_AutoPilotPrefab.get()
                                                                            : nullptr;
    engine::Object* driverObject =
        driverTemplate ? pool.GetFromPool(*driverTemplate, seat->Position(), seat->Rotation()) : nullptr;
    const bool isTransformerDriver = driverObject && driverObject->Get<TransformerAutopilot>();
    if (driverObject) {
        driverObject->SetParent(carObject);
        if (isTransformerDriver) {
            ++currentTransformersCount;
            // The robot count is tied to the driver object, not to the car, so it falls when the
            // driver goes back to the pool, even if the car stays out.
            pool.AddBeforeReturnEvent(driverObject,
                                      PoolEvent(this, [this](engine::Object&) { --currentTransformersCount; }));
        } else if (Autopilot* autopilot = driverObject->Get<Autopilot>()) {
            autopilot->HoldCopSlot();
            engine::Ref<Autopilot> kept(autopilot);
            pool.AddBeforeReturnEvent(driverObject, PoolEvent(this, [kept](engine::Object&) {
                                          // What becomes of the police slot depends on how the
                                          // driver ended. If he was killed, nothing is done here;
                                          // if he had got out, ChangeDropedCopKillEvent takes
                                          // over; only if he was still at the wheel is the slot
                                          // freed directly.
                                          if (!kept || kept->DriverWasKilled) return;
                                          if (kept->DriverExit)
                                              kept->ChangeDropedCopKillEvent();
                                          else
                                              kept->FreeCopSlot();
                                      }));
        }
    }

    // Robot cars get no visible driver. For the others the car takes on the driver's faction, so
    // that it counts as one of his side; the before-return event clears that again.
    if (!isTransformerDriver && VehicleDriversWeight) {
        if (engine::Template* dummyTemplate = VehicleDriversWeight->GetVehicleDriver(*chosen, random)) {
            engine::Object* dummyObject =
                pool.GetFromPool(*dummyTemplate, carObject->Position(), carObject->Rotation());
            if (DummyDriver* dummy = dummyObject ? dummyObject->Get<DummyDriver>() : nullptr) {
                dummyObject->SetParent(carObject);
                dummy->InitDriver(*car);
                if (VehicleStatus* status = car->GetVehicleStatus(); status && dummy->DriverStatus)
                    status->Faction = dummy->DriverStatus->Faction;
            } else if (dummyObject) {
                // Not a driver after all (even the default is none): the car goes without one, the copy back.
                pool.ReturnToPool(dummyObject);
            }
        }
    }

    engine::Ref<DrivableVehicle> keptCar(car);
    // Undoes on return what spawning set up, whoever sends the car back. Returning the drivers
    // still inside sets off their own events in turn, which is how a car taken away gives up its
    // robot place or police slot.
    pool.AddBeforeReturnEvent(carObject, PoolEvent(this, [this, keptCar](engine::Object& copy) {
                                  const auto gone = [&copy](const auto& tracked) {
                                      return !tracked || &tracked->Owner() == &copy;
                                  };
                                  std::erase_if(spawnedVehicle, gone);
                                  // Taken again, it is a new car on the case.
                                  std::erase_if(calledOff, gone);
                                  --currentVehicleCount;
                                  if (!keptCar) return;
                                  // The faction is wiped only from a car with nobody in the
                                  // driver's seat.
                                  if (!keptCar->CurrentDriver)
                                      if (VehicleStatus* status = keptCar->GetVehicleStatus())
                                          status->Faction = Faction::NoneFaction;
                                  // What still sits in the car goes back with it.
                                  PoolManager& pools = PoolManager::Instance();
                                  if (DummyDriver* dummy = copy.FindInChildren<DummyDriver>(true))
                                      pools.ReturnToPool(dummy);
                                  if (TrafficDriver* driver = copy.FindInChildren<TrafficDriver>(true))
                                      pools.ReturnToPool(driver);
                                  if (Autopilot* autopilot = copy.FindInChildren<Autopilot>(true))
                                      pools.ReturnToPool(autopilot);
                              }));
    if (!isTransformerDriver && car->DummyDriver) GetSpawnedVehicleEvent.Raise(*car);

    engine::Rigidbody* body = car->MainRigidbody();
    // Without a driver or a body there is nothing to set going, but the car is on the street and
    // counts as spawned.
    if (!driverObject || !body) return true;
    if (isTransformerDriver) {
        if (VehicleStatus* status = car->GetVehicleStatus())
            status->Faction = kind == SpawnKind::Police ? Faction::Police : Faction::Transformer;
        engine::LogInfo(">>>TrafficManager > driver is TransformerAutopilot");
        driverObject->Get<TransformerAutopilot>()->InitChase(*body);
        // The robots' wait starts only when their limit is reached, so until then they come one
        // after another without a fresh cooldown.
        if (kind == SpawnKind::Transformer && currentTransformersCount >= kTransformersLimit)
            lastTransformerSpawnTime = Now();
    } else if (Autopilot* autopilot = driverObject->Get<Autopilot>()) {
        engine::LogInfo(">>>TrafficManager > driver is Autopilot");
        autopilot->InitChase(*body);
        // In the same way the police cooldown starts with the last car allowed: if the stars allow
        // 2, the first leaves the clock alone and the second may follow at once.
        if (currentCopsVehicleCount >= maxCopsVehicle) lastCopsSpawnTime = Now();
    } else if (TrafficDriver* driver = driverObject->Get<TrafficDriver>()) {
        // Gets the very segment and lane the car was placed on, so that it sets off along the line
        // it stands on.
        driver->Init(m_RoadMapCars, *body, *seat, point, to, line);
    }
    return true;
}

// The walkers' counterpart of SpawnVehicle: finds a free line of the sidewalk, draws somebody from
// the sector's mix and sets him walking, or sets him on the player if his faction is hostile. All
// failures come before TrackNpc, whose return event lowers the count that SlowUpdate raises on
// success.
bool TrafficManager::SpawnPedestrian(int point) {
    const RoadMap& map = *m_RoadMapPedestrian;
    const RoadMapPoint& from = map.At(point);
    if (from.links.empty()) return false;
    const int to = roads::BestDestinationPoint(map, point);
    const int lines = std::max(1, from.LineCount);
    const int firstLine = random.Range(0, lines);
    int line = 0;
    engine::Vec3 start{0};
    for (int i = 1; i <= lines && line == 0; ++i) {
        const int candidate = (firstLine + i - 1) % lines + 1;
        const LaneEnds ends = CalcTargetSidewalkPoint(map, point, to, candidate);
        if (IsFree(ends.startLine, kPedestrianClearance)) {
            line = candidate;
            start = ends.startLine;
        }
    }
    if (line == 0) return false;
    const auto mix = sectorToPedestrianDestribution.find(SectorManager::Instance().GetSector(from.Point));
    if (mix == sectorToPedestrianDestribution.end()) return false;
    engine::Template* chosen = mix->second.GetRandom(random);
    // A template without an NPC was reported at start-up; it spawns nothing.
    if (!chosen || !chosen->Get<BaseNPC>()) return false;
    engine::Object* copy = PoolManager::Instance().GetFromPool(*chosen, start, engine::kIdentity);
    BaseNPC* npc = copy ? copy->Get<BaseNPC>() : nullptr;
    if (!npc) {
        // Not tracked yet, so returning this copy leaves the pedestrian count alone.
        if (copy) PoolManager::Instance().ReturnToPool(copy);
        return false;
    }
    TrackNpc(*npc, true);
    if (npc->WaterSensor) npc->WaterSensor->Reset();
    copy->SetParent(&Owner());
    copy->SetRotation(engine::kIdentity);

    FactionsManager* factions = FactionsManager::Find();
    // An NPC without a status is judged as belonging to no faction.
    const Faction faction = npc->StatusNpc ? npc->StatusNpc->Faction : Faction::NoneFaction;
    if (factions && factions->GetPlayerRelations(faction) == Relations::Hostile) {
        BaseControllerNPC* controller = nullptr;
        npc->ChangeController(BaseNPC::NPCControllerType::Smart, controller);
        if (auto* smart = dynamic_cast<SmartHumanoidController*>(controller)) {
            const PlayerManager* players = PlayerManager::Instance();
            // A hostile walker gets the player as his target from the start instead of a path;
            // without a player the target passed is null.
            smart->AddTarget(players ? players->Player.Get() : nullptr, false);
            smart->InitBackToDummyLogic();
        }
    } else {
        // A kind without a walking controller keeps its own quiet one rather than failing the switch.
        const bool walks = std::any_of(npc->Controllers.begin(), npc->Controllers.end(), [](const auto& link) {
            return link.ControllerType == BaseNPC::NPCControllerType::Pedestrian && link.Controller;
        });
        if (!walks) {
            npc->ChangeController(npc->QuietControllerType);
            return true;
        }
        BaseControllerNPC* controller = nullptr;
        npc->ChangeController(BaseNPC::NPCControllerType::Pedestrian, controller);
        // The quiet controller is what CalmDownCops and StandDownPolice switch back to, so
        // somebody stirred up later returns to walking.
        npc->QuietControllerType = BaseNPC::NPCControllerType::Pedestrian;
        if (auto* walker = dynamic_cast<PedestrianHumanoidController*>(controller))
            walker->InitPedestrianPath(m_RoadMapPedestrian.get(), &map.At(point), &map.At(to), line);
    }
    return true;
}

}  // namespace game
