#pragma once

#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/foundation/sectors/SectorGrid.h"
#include "game/foundation/timers/SlowUpdateProc.h"

namespace game {

/// Gets the numbers of the sectors that a refresh turned on, or off.
using SectorStatusChange = engine::Listener<const std::vector<int>&>;

/// The city's fixed grid of sectors, centred on this component's object. The sectors around the viewer are active,
/// and what lives by sector (traffic, people, pickups, city objects) lives only there. A refresh, every 2 s at rest
/// and more often as the viewer speeds up, moves the active block with the viewer and adds a block ahead of fast
/// travel; listeners hear the sectors that turned on and off. The block reaches `ActiveReach` metres past the
/// viewer's own sector in whole sectors: one 100 m sector each way, or two of 50 m, so that finer sectors bring the
/// traffic nearer without drawing in how far the city lives about him.
class SectorManager : public engine::Component {
public:
    static constexpr float VelocityEpsilon = 0.1f;          ///< speeds below count as rest
    static constexpr float ExtraSectorsAtVelocity = 15.0f;  ///< metres a second past which the look-ahead applies
    static constexpr float kFirstPeriod = 1;

    float SectorUpdateTime = 2;  ///< seconds between refreshes at rest
    float SectorUpdateTimeSpeedFactor = 0.2f;
    float SectorSize = 100;
    int SectorLineCount = 10;
    float ActiveReach = 100;  ///< metres the active block reaches each way past the viewer's sector
    bool IsDebug = false;     ///< keeps the last reports in `DebugActiveSectors` and `DebugDeactiveSectors`
    /// What the sectors follow; unset, the main camera, found on first use.
    engine::Ref<engine::Object> Viewer;

    static void Describe(engine::Fields<SectorManager>& fields);

    /// Throws "SectorManager is not initialized" when there is none.
    static SectorManager& Instance();

    SectorGrid Grid() const;
    /// -1 outside the grid, with an error logged unless exactly on its far edge.
    int GetSector(const engine::Vec3& position) const { return Grid().GetSector(position); }
    int SectorByCoords(int x, int z) const { return Grid().SectorByCoords(x, z); }
    void GetSectorCoords(int sector, int& x, int& z) const { Grid().GetSectorCoords(sector, x, z); }
    std::vector<int> GetAroundSectors(int center) const { return Grid().GetAroundSectors(center); }
    float DistanceInSectors(int a, int b) const { return Grid().DistanceInSectors(a, b); }
    engine::Vec3 GetSectorCenter(int sector) const { return Grid().GetSectorCenter(sector); }
    engine::Vec3 StartPoint() const { return Grid().StartPoint(); }
    engine::Vec3 EndPoint() const { return Grid().EndPoint(); }
    float SectorCount() const { return static_cast<float>(Grid().SectorCount()); }
    /// Sectors the active block reaches each way past the viewer's: `ActiveReach` in whole sectors, at least one.
    int ActiveBlockReach() const;
    /// The sector and those within the active block's reach of it, the sector itself last.
    std::vector<int> GetBlockSectors(int center) const { return Grid().GetBlockSectors(center, ActiveBlockReach()); }

    /// The object's sector. Off the grid, -1 with an error that names the object, its speed and the strongest push
    /// its body was given, so that what flung it there can be found.
    int GetSector(const engine::Object& object) const;

    /// The position lies in the viewer's sector or an active one; off the grid, when the viewer is off it too.
    bool IsInActiveSector(const engine::Vec3& position) const;
    /// The same for an object, named in the error when it is off the grid.
    bool IsInActiveSector(const engine::Object& object) const;
    /// The active sectors, then the viewer's (which is among them too).
    std::vector<int> GetAllActiveSectors() const;
    void GetAllActiveSectorsNonAlloc(std::vector<int>& list) const;

    void AddOnActivateListener(SectorStatusChange callback) { activateSectors.Add(std::move(callback)); }
    void AddOnDeactivateListener(SectorStatusChange callback) { deactivateSectors.Add(std::move(callback)); }

    /// The viewer's position; the grid's centre while there is none.
    engine::Vec3 DynamicWorldCenter() const;
    /// Doubled while the viewer moves faster than `ExtraSectorsAtVelocity`.
    float DynamicSectorSize() const { return IsExtraSectors() ? SectorSize * 2 : SectorSize; }
    bool IsExtraSectors() const { return engine::Length(dynamicCenterVelocity) > ExtraSectorsAtVelocity; }
    /// Seconds from one refresh to the next, as the last refresh set it.
    float RefreshPeriod() const { return sectorUpdateProc ? sectorUpdateProc->UpdateTime() : kFirstPeriod; }

    /// The player died: the next refresh turns every sector off, and the one after turns the viewer's block on.
    void PlayerDieEvent() { refreshSectors = true; }

    const std::vector<int>& DebugActiveSectors() const { return debugActiveSectors; }
    const std::vector<int>& DebugDeactiveSectors() const { return debugDeactiveSectors; }

private:
    void OnCreate() override;
    void OnStart() override;
    void OnStep() override;
    /// The viewer's block becomes the active one, without a word to the listeners.
    void TakeViewer();
    void SectorStatusUpdate();
    bool IsActive(int sector) const;
    engine::Object* ViewerObject() const;
    void KeepActivated(const std::vector<int>& sectors) { debugActiveSectors = sectors; }
    void KeepDeactivated(const std::vector<int>& sectors) { debugDeactiveSectors = sectors; }

    engine::Event<const std::vector<int>&> activateSectors;
    engine::Event<const std::vector<int>&> deactivateSectors;
    std::optional<SlowUpdateProc> sectorUpdateProc;
    mutable engine::Ref<engine::Object> dynamicWorldCenter;
    int viewerSector = -1;
    std::vector<int> activeSectors;
    std::vector<int> debugActiveSectors;
    std::vector<int> debugDeactiveSectors;
    engine::Vec3 dynamicCenterVelocity = engine::kZero;
    engine::Vec3 dynamicWorldCenterOld = engine::kZero;
    bool refreshSectors = false;
    bool registered = false;
    bool measuring = false;  ///< `dynamicWorldCenterOld` is where the viewer was, not a default
};

}  // namespace game
