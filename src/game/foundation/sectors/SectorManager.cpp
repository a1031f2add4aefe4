/*
 * Keeps the set of sectors round a viewer active and tells listeners which ones turn on or off.
 * OnCreate registers the manager and sets up a timed callback, which OnStep drives and which runs
 * SectorStatusUpdate. Each refresh measures the viewer's velocity, sets the next period from it
 * and rebuilds the active block when the viewer has changed sector. Queries read the same
 * viewerSector and activeSectors that the refresh leaves behind, so their answers are as old as
 * the last refresh.
 */
#include "game/foundation/sectors/SectorManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"

namespace game {
namespace {

bool Contains(const std::vector<int>& sectors, int sector) {
    return std::ranges::find(sectors, sector) != sectors.end();
}

// Used both ways round: with {1, 2, 3} active before and {2, 3, 4} now, old without new gives {1}
// to turn off, and new without old gives {4} to turn on.
std::vector<int> Without(const std::vector<int>& from, const std::vector<int>& taken) {
    std::vector<int> rest;
    for (const int sector : from) {
        if (!Contains(taken, sector)) rest.push_back(sector);
    }
    return rest;
}

/// What the object is, by the classes of its parts.
std::string KindOf(const engine::Object& object) {
    std::string kind;
    for (const auto& part : object.Components()) {
        if (!kind.empty()) kind += ", ";
        kind += part->Class().Name;
    }
    return kind.empty() ? "no parts" : kind;
}

/// The source file from the source folder on, or its bare name: not where the tree was built.
std::string_view ShortFile(std::string_view file) {
    // The last "src/" counts, so a source tree that itself lies under a folder of that name is
    // still cut at the inner one.
    if (const size_t at = file.rfind("src/"); at != std::string_view::npos) return file.substr(at);
    const size_t slash = file.rfind('/');
    return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

/// How the object came where it is: its body's speed and the strongest push it was given since it came on.
std::string HowItMoved(const engine::Object& object) {
    const engine::Rigidbody* body = object.Get<engine::Rigidbody>();
    if (!body) body = object.FindInChildren<engine::Rigidbody>();
    if (!body) return "no body";
    const engine::Vec3 velocity = body->Velocity();
    std::string how =
        fmt::format("body '{}' at {:.1f} m/s ({:.1f} up)", body->Owner().Name, engine::Length(velocity), velocity.y);
    const engine::Rigidbody::Push& push = body->StrongestPush();
    if (push.Change <= 0) return how + ", never pushed";
    return how + fmt::format(", pushed hardest by {:.1f} m/s from {}:{}", push.Change, ShortFile(push.From.File),
                             push.From.Line);
}

}  // namespace

REGISTER_TYPE(SectorManager);

void SectorManager::Describe(engine::Fields<SectorManager>& fields) {
    fields.Add("SectorUpdateTime", &SectorManager::SectorUpdateTime);
    fields.Add("SectorUpdateTimeSpeedFactor", &SectorManager::SectorUpdateTimeSpeedFactor);
    fields.Add("SectorSize", &SectorManager::SectorSize);
    fields.Add("SectorLineCount", &SectorManager::SectorLineCount);
    fields.Add("ActiveReach", &SectorManager::ActiveReach);
    fields.Add("IsDebug", &SectorManager::IsDebug);
    fields.Add("Viewer", &SectorManager::Viewer);
}

SectorManager& SectorManager::Instance() {
    if (SectorManager* registered = Instances::Find<SectorManager>()) return *registered;
    throw std::logic_error("SectorManager is not initialized");
}

// Built anew for each call, so it follows the manager's position and fields as they are now.
SectorGrid SectorManager::Grid() const {
    return {Position(), SectorSize, SectorLineCount};
}

int SectorManager::ActiveBlockReach() const {
    if (SectorSize <= 0) return 1;
    // A reach a hair over whole sectors is not a sector more.
    constexpr float kSlack = 1e-3f;
    // With sectors of 100, a reach of 250 gives 3 and one of 200.05 still gives 2. The result is
    // at least 1, so the neighbours of the viewer's sector are always included.
    return std::max(1, static_cast<int>(std::ceil(ActiveReach / SectorSize - kSlack)));
}

void SectorManager::OnCreate() {
    // A later manager stays inert: neither registered nor destroyed.
    registered = Instances::Register(*this);
    if (!registered) return;
    // Only a registered manager gets this callback. SectorStatusUpdate replaces the first period
    // with one that depends on speed.
    sectorUpdateProc.emplace([this] { SectorStatusUpdate(); }, kFirstPeriod);
    TakeViewer();
    if (IsDebug) {
        AddOnActivateListener({this, &SectorManager::KeepActivated});
        AddOnDeactivateListener({this, &SectorManager::KeepDeactivated});
    }
}

void SectorManager::OnStart() {
    // A camera of the same scene is enabled only after every object's creation.
    if (registered && !measuring) TakeViewer();
}

// Does nothing when there is no viewer yet, leaving `measuring` false so that OnStart or the first
// refresh can take one later.
void SectorManager::TakeViewer() {
    const engine::Object* viewer = ViewerObject();
    if (!viewer) return;
    // Measured from here, so that the first refresh finds the viewer at rest wherever it stands.
    dynamicWorldCenterOld = viewer->Position();
    measuring = true;
    viewerSector = GetSector(*viewer);
    // Nothing is raised here, and since a refresh announces only differences, it does not announce
    // these sectors while they stay active.
    activeSectors = GetBlockSectors(viewerSector);
}

void SectorManager::OnStep() {
    // An inert manager has no callback to dereference, so `registered` must be tested first.
    if (registered) sectorUpdateProc->ProceedOnFixedUpdate();
}

// The Viewer field wins. Otherwise the main camera's owner is looked up once and remembered, and
// looked up again only when that reference is empty; without a camera the result is null.
engine::Object* SectorManager::ViewerObject() const {
    if (Viewer) return Viewer.Get();
    if (!dynamicWorldCenter) {
        if (engine::Camera* camera = engine::Camera::Main()) dynamicWorldCenter = camera->Owner();
    }
    return dynamicWorldCenter.Get();
}

engine::Vec3 SectorManager::DynamicWorldCenter() const {
    const engine::Object* viewer = ViewerObject();
    return viewer ? viewer->Position() : Position();
}

void SectorManager::SectorStatusUpdate() {
    const engine::Object* viewer = ViewerObject();
    if (!viewer) return;
    const engine::Vec3 position = viewer->Position();
    // If no viewer was taken before, the old position means nothing; starting from the current one
    // gives zero velocity instead of a false jump.
    if (!std::exchange(measuring, true)) dynamicWorldCenterOld = position;
    const float elapsed = sectorUpdateProc->DeltaTime();
    // Old minus new, so the vector points against the travel, as LookAheadSector expects. Moving
    // 10 along +x in 0.5 s gives -20 on x and a speed of 20.
    engine::Vec3 velocity = elapsed > 0 ? (dynamicWorldCenterOld - position) / elapsed : engine::kZero;
    // The grid lies in the ground plane, so a fall or a climb must neither shorten the period nor
    // count as speed for looking ahead.
    velocity.y = 0;
    if (engine::Length(velocity) < VelocityEpsilon) velocity = engine::kZero;
    dynamicCenterVelocity = velocity;
    const float speed = engine::Length(velocity);
    sectorUpdateProc->SetUpdateTime(SectorRefreshPeriod(SectorUpdateTime, SectorUpdateTimeSpeedFactor, speed));

    const SectorGrid grid = Grid();
    const int sector = GetSector(*viewer);
    // An empty set forces a rebuild even in the same sector, which is how a cleared set is filled
    // again.
    if (activeSectors.empty() || sector != viewerSector) {
        const int reach = ActiveBlockReach();
        std::vector<int> active = grid.GetBlockSectors(sector, reach);
        // For a viewer in sector 55 of a ten-wide grid, moving along +x with reach 1, the block
        // round 56 adds only column 7. Off the grid the look-ahead is -1, whose block is empty.
        if (speed > ExtraSectorsAtVelocity) {
            // As far ahead again as the block reaches.
            for (const int ahead : grid.GetBlockSectors(LookAheadSector(grid, sector, velocity, reach), reach)) {
                if (!Contains(active, ahead)) active.push_back(ahead);
            }
        }
        // Both differences need the old set, so they are taken before it is replaced. Listeners
        // also run before that, and one that asks about a sector meanwhile gets the answer for the
        // old set.
        const std::vector<int> turnedOff = Without(activeSectors, active);
        const std::vector<int> turnedOn = Without(active, activeSectors);
        // With a full refresh pending, the new sectors are about to be turned off below, so they
        // are not announced as on.
        if (!refreshSectors) activateSectors.Raise(turnedOn);
        deactivateSectors.Raise(turnedOff);
        activeSectors = std::move(active);
        viewerSector = sector;
    }
    // Everything is turned off and forgotten, so the next refresh finds an empty set and announces
    // the whole block as new.
    if (refreshSectors) {
        refreshSectors = false;
        deactivateSectors.Raise(activeSectors);
        activeSectors.clear();
    }
    // Kept for the next velocity, so it must come after the old value has been used.
    dynamicWorldCenterOld = position;
}

int SectorManager::GetSector(const engine::Object& object) const {
    const SectorGrid grid = Grid();
    const engine::Vec3 position = object.Position();
    // The bounds are tested here so that the error can name the object, its parts and how it
    // moved, which the grid alone cannot know.
    if (grid.Contains(position)) return grid.FindSector(position);
    engine::LogError("Out of sector net for '{}' ({}) at ({:.1f}, {:.1f}, {:.1f}): {}", object.Path(), KindOf(object),
                     position.x, position.y, position.z, HowItMoved(object));
    return -1;
}

bool SectorManager::IsInActiveSector(const engine::Vec3& position) const {
    return IsActive(GetSector(position));
}

bool SectorManager::IsInActiveSector(const engine::Object& object) const {
    return IsActive(GetSector(object));
}

bool SectorManager::IsActive(int sector) const {
    // A viewer off the grid is in sector -1, and so is everything else off it: that stays live round the viewer.
    return sector == viewerSector || Contains(activeSectors, sector);
}

std::vector<int> SectorManager::GetAllActiveSectors() const {
    std::vector<int> all;
    GetAllActiveSectorsNonAlloc(all);
    return all;
}

// Adds to the list without clearing it, so a caller that reuses one must empty it first. The
// viewer's sector follows the block even when the block already holds it, and is -1 for a viewer
// off the grid.
void SectorManager::GetAllActiveSectorsNonAlloc(std::vector<int>& list) const {
    list.insert(list.end(), activeSectors.begin(), activeSectors.end());
    list.push_back(viewerSector);
}

}  // namespace game
