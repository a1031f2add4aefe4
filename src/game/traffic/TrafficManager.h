#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "game/foundation/timers/SlowUpdateProc.h"
#include "game/traffic/RoadMap.h"
#include "game/traffic/SpawnLists.h"

namespace game {

class BaseNPC;
class BaseStatusNPC;
class DrivableVehicle;
class TrafficDriver;

/// Gets a car that traffic spawned or removed.
using GetSpawnedVehicle = engine::Listener<DrivableVehicle&>;

/// How many police cars the player's standing with the police allows.
struct CopsAllowance {
    int stars = 0;
    int maxCopsVehicle = 0;
};
/// Stars from a police relation value: half its size, where a size between 1 and 2 counts one more.
CopsAllowance PoliceStars(float policeRelation, int copsPerStar);

/// The limits that a density setting gives: the value truncated.
int TrafficDensityLimit(float value);

/// The kind of car a spawn chooses.
enum class SpawnKind { Civilian, Police, Transformer };

/// The scene's traffic: fills the active sectors beyond the viewer's own with cars and pedestrians from the pool, at
/// points of the road and sidewalk maps, within the quality settings' limits, and keeps its counts by the pool's
/// before-return callbacks. The kind of car follows the police relation, the robots' cooldown and the zones. It also
/// holds the maps' lane geometry and route choice for everyone who walks or drives them.
class TrafficManager : public engine::Component {
public:
    static constexpr float kAwakeDelay = 10;  ///< seconds after the scene starts before anything spawns
    static constexpr float kSpawnPeriod = 0.5f;
    static constexpr float kPedestrianClearance = 2;  ///< metres kept free round a pedestrian's spawn
    static constexpr int kTransformersLimit = 3;
    /// Traffic comes on no farther from the viewer than this many of the (dynamic) sector sizes: the block of active
    /// sectors reaches farther, and what came on out there would drive its time out unseen, leaving the streets
    /// round the hero thinner than the limits say.
    static constexpr float kSpawnBandOuter = 2;
    /// A car comes on only where its lane leads within 60 degrees of the way to the viewer. A police car is launched
    /// at its cruise: set off across his way, it met the turn towards him at speed and crashed within 20 m.
    static constexpr float kTowardsViewerCosine = 0.5f;
    static constexpr float NodesMaxDistance = 50;        ///< the longest baked segment
    static constexpr float kPoliceRelationToSpawn = -2;  ///< police cars come at this relation or below
    static constexpr float kDefaultClearance = 3;        ///< metres kept free round a car of unknown length
    /// Metres of lane behind a car's spawn point, beyond its clearance, that must hold no car driving up to it: a
    /// car left there at rest would be rammed before anyone could brake.
    static constexpr float kSpawnLookBehind = 20;
    /// Metres from the viewer beyond which a civilian car out of his sight gives its place to a police car: the few
    /// cars of the least traffic wait at the crossings round him, well within a sector's reach.
    static constexpr float kMakeWayBeyond = 30;
    static constexpr float kComingUpSpeed = 1;  ///< m/s along the lane above which a body behind is driving up

    // Designer fields, in order.
    engine::LayerSet CollisionDetectionLayes{0};  ///< layers that keep a spawn point busy
    float RoadLineSize = 3;
    float OffsetFromCrossRoadPoint = 0;
    float SideWalkLineSize = 0.3f;
    bool DebugShowLines = false;
    engine::TemplateRef TransformerAutopilotPrefab;
    std::shared_ptr<SpawnVehicleList> m_CitizenSpawnVehicles;
    CopsSpawnLists m_CopsSpawnList;
    std::vector<engine::TemplateRef> TransformerVehiclesPrefab;
    std::vector<engine::TemplateRef> OnlyPlayerVehicles;  ///< not read by the spawning
    engine::Ref<game::VehicleDriversWeight> VehicleDriversWeight;
    int MaxCountVehicles = 7;
    int MaxCountPedestrians = 10;
    std::shared_ptr<RoadMap> m_RoadMapCars;
    std::shared_ptr<RoadMap> m_RoadMapPedestrian;
    engine::Ref<engine::Object> CiviliansWeightPoints;
    float CopsSpawnCooldown = 1;
    int CopsPerStar = 1;
    float TransformerSpawnCooldown = 0;
    int TransformersMaxCountOnHighLevel = 3;
    bool UseZones = false;
    std::vector<engine::Ref<TrafficVehicleZone>> VehicleZones;
    std::vector<engine::Ref<TrafficVehicleZone>> PoliceVehicleZones;

    static void Describe(engine::Fields<TrafficManager>& fields);

    /// Throws "TrafficManager is not initialized" when none has registered.
    static TrafficManager& Instance();
    /// The registered manager, or null.
    static TrafficManager* Find();

    engine::Event<DrivableVehicle&> GetSpawnedVehicleEvent;
    engine::Event<DrivableVehicle&> DestroyVehicleEvent;

    bool Awaked() const { return awaked; }
    void EnableTrafficSpawn(bool value) { trafficSpawnEnabled = value; }
    /// Both limits, the value truncated.
    void ChangeTrafficDensity(float value);
    /// The robot cars at the high level, kept a multiple of 3.
    void SetTransformersMaxCount(int count);

    /// Removes every car and pedestrian traffic spawned, except the car the player sits in.
    void ClearTraffic();
    /// Police go back to their quiet ways and every chasing car goes, except the one the player sits in.
    void CalmDownCops();
    /// The police give the player up: every officer who fights him goes quiet (those standing at their posts in the
    /// city too, who are not the traffic's own), and each police car gives up its chase where it is, to go back to
    /// the pool once neither it nor its officer is in view. Its police slot is freed at once, so that new crimes bring
    /// a car. Robots and armed chasers are not the police's to call off.
    void StandDownPolice();
    /// A chosen NPC from the pool at a point, tracked until it goes back; the pedestrian count stays.
    BaseStatusNPC* SpawnConcreteNpcAtPoint(const engine::Template& baseNpc, const engine::Vec3& bestPoint);
    void ResetTransformersSpawnTime();
    /// The robots in disguise that are out, on foot or in their cars, go back to the pool, except a car the player
    /// sits in.
    void SendTransformersAway();

    // Slots for drivers that leave their cars as NPCs.
    void TakePedestrianSlot(BaseNPC* npc);
    void FreePedestrianSlot();
    void TakeCopVehicleSlot() { ++currentCopsVehicleCount; }
    void FreeCopVehicleSlot() { --currentCopsVehicleCount; }
    void TakeTransformerVehicleSlot() { ++currentTransformersCount; }
    void FreeTransformerVehicleSlot() { --currentTransformersCount; }
    /// Gives a civilian car back to the pool.
    void TrafficVehicleOutOfRange(DrivableVehicle& vehicle, TrafficDriver* trafficDriver);

    // Map services.
    LaneWidths Widths() const { return {RoadLineSize, OffsetFromCrossRoadPoint, SideWalkLineSize}; }
    LaneEnds CalcTargetPoint(const RoadMap& map, int from, int to, int line) const;
    LaneEnds CalcTargetSidewalkPoint(const RoadMap& map, int from, int to, int line) const;
    void GetNextRoute(const RoadMap& map, int& from, int& to, int& line);
    static int BestDestinationPoint(const RoadMap& map, int point) { return roads::BestDestinationPoint(map, point); }
    // The same for walkers that hold the map's points themselves.
    LaneEnds CalcTargetSidewalkPoint(const RoadMap& map, const RoadMapPoint& from, const RoadMapPoint& to,
                                     int line) const;
    void GetNextRoute(const RoadMap& map, const RoadMapPoint*& from, const RoadMapPoint*& to, int& line);
    /// Null for a point without links.
    static const RoadMapPoint* BestDestinationPoint(const RoadMap& map, const RoadMapPoint& point);
    /// Null when the map is not set or has no such point.
    const RoadMapPoint* FindClosestRoadPointFullSearch(const engine::Vec3& pos) const;
    const RoadMapPoint* FindClosestRoadPointFullSearch(const engine::Vec3& pos, float minSqrDistance) const;
    const RoadMapPoint* FindClosestPedestrianPointFullSearch(const engine::Vec3& pos) const;
    const RoadMapPoint* FindClosestPedestrianPointFullSearch(const engine::Vec3& pos, float minSqrDistance) const;
    /// Among the sidewalk points of the position's own sector only.
    const RoadMapPoint* FindClosestPedestrianPoint(const engine::Vec3& pos) const;

    /// Sector number to the map's points there, in map order; -1 holds those outside the grid.
    const std::map<int, std::vector<int>>& SectorToRoadPoints() const { return sectorToRoadPoints; }
    const std::map<int, std::vector<int>>& SectorToSidewalkPoints() const { return sectorToSidewalkPoints; }

    int CurrentVehicleCount() const { return currentVehicleCount; }
    int CurrentPedestrianCount() const { return currentPedestrianCount; }
    int CurrentCopsVehicleCount() const { return currentCopsVehicleCount; }
    int CurrentTransformersCount() const { return currentTransformersCount; }
    int CurrStarsCount() const { return currStarsCount; }
    const std::vector<engine::Ref<DrivableVehicle>>& SpawnedVehicles() const { return spawnedVehicle; }
    const std::vector<engine::Ref<BaseNPC>>& SpawnedNpcs() const { return spawnedNpcs; }

    /// The deferred start, at once: sorts the maps, builds the mixes and wakes up.
    void AwakeDeferred();
    /// One spawn tick.
    void SlowUpdate();
    /// The police cars stood down that have left the player's view, with their officers, go back to the pool.
    void SendCalledOffCarsAway();
    /// With stars again, police cars stood down whose officers are still at the wheel take the chase up again, as
    /// many as the stars allow; they go before any new car.
    void CallBackToTheChase();
    /// Whether police cars may spawn now; records the stars and the police car limit.
    bool CheckCopsSpawn();
    /// The civilian car that leaves its place in the full streets to a police car: the one farthest beyond
    /// `kMakeWayBeyond` of the viewer that the camera does not show; null if none is.
    DrivableVehicle* CarToGiveWay() const;

    /// Whether the player drives it: its seat is not the visible traffic driver's, or his body rides in it. Clearing
    /// the traffic leaves such a car alone, and its guns are his.
    static bool IsPlayersCar(const DrivableVehicle& vehicle);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnStep() override;
    void OnDestroy() override;

    engine::Routine DeferredStart();
    void SortPoints(const RoadMap& map, std::map<int, std::vector<int>>& sectors) const;
    void InitDistribution();
    /// Offers points of the active sectors beyond the viewer's reach to `spawn` until it spawned `countToSpawn`.
    int SpawnTraffic(int countToSpawn, const std::map<int, std::vector<int>>& sectors,
                     bool (TrafficManager::*spawn)(int));
    bool SpawnVehicle(int point);
    bool SpawnPedestrian(int point);
    bool IsTransformerTime() const;
    bool IsFree(const engine::Vec3& position, float radius) const;
    /// Whether a body drives along the lane towards its start from behind. A car put down in front of one coming up
    /// at speed is struck at once, in sight of the player: a pile-up that nothing provoked.
    bool CarComingUp(const engine::Vec3& start, const engine::Vec3& end, float clearance) const;
    engine::Template* ChooseVehicle(SpawnKind& kind, const engine::Vec3& destination);
    void TrackNpc(BaseNPC& npc, bool counted);
    double Now() const;

    int currentVehicleCount = 0;
    int currentCopsVehicleCount = 0;
    int maxCopsVehicle = 0;
    int currStarsCount = 0;
    int currentTransformersCount = 0;
    int currentPedestrianCount = 0;
    double lastTransformerSpawnTime = 0;
    double lastCopsSpawnTime = 0;
    float deffTransformerSpawnTime = 0;
    std::optional<SlowUpdateProc> slowUpdateProc;
    std::map<int, std::vector<int>> sectorToRoadPoints;
    std::map<int, std::vector<int>> sectorToSidewalkPoints;
    std::map<int, PrefabDistribution> sectorToPedestrianDestribution;
    std::vector<engine::Ref<CivilianWeightObject>> civilianWeightObjects;
    std::vector<int> currentActiveSectors;
    std::vector<engine::Ref<BaseNPC>> spawnedNpcs;
    std::vector<engine::Ref<DrivableVehicle>> spawnedVehicle;
    std::vector<engine::Ref<DrivableVehicle>> calledOff;  ///< police cars stood down, still in view
    engine::Random random;
    SpawnVehicleList* spawnList = nullptr;  ///< the list of the car being spawned
    bool awaked = false;
    bool trafficSpawnEnabled = true;
    bool registered = false;
    /// The streets are full, and only the first police car a crime has called may come past their limit.
    bool policeOnly = false;
};

}  // namespace game
