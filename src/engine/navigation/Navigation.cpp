/*
 * Holds the mesh in use, answers queries on it and runs the frame for agents and obstacles. `Load`
 * and `Build` both go through `Use` to `Adopt`, which swaps the mesh, makes the agents forget
 * their old polygons and carves the obstacles into the new one. Queries first bring their start or
 * target onto the mesh, then ask Detour. Each frame carves before the agents sense, search and
 * steer, so that they work on ground that is up to date.
 */
#include "engine/navigation/Navigation.h"

#include <algorithm>
#include <cfloat>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/detail/Corridor.h"
#include "engine/navigation/detail/LiveMesh.h"
#include "engine/scene/Application.h"

namespace engine {
namespace {

/// Polygons a path may cross; a longer way ends partway, and is searched again from there.
constexpr int kMostPolygons = 1024;
/// An obstacle is cut out again once it has moved or turned this much.
constexpr float kCarveMove = 0.1f;
constexpr float kCarveTurn = 2;
// Compared with half sizes, so a side must grow or shrink by more than 2 cm.
constexpr float kCarveGrowth = 0.01f;

// `was` is the box last cut out, not that of the last frame, so slow drift adds up: at 0.04 m a
// frame the third frame, at 0.12, sets it off.
bool Moved(const Carving& was, const Carving& is) {
    return Distance(was.Center, is.Center) > kCarveMove || std::abs(DeltaAngle(was.Yaw, is.Yaw)) > kCarveTurn ||
           glm::any(glm::greaterThan(glm::abs(was.Extents - is.Extents), Vec3(kCarveGrowth)));
}

}  // namespace

float NavPath::Length() const {
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += Distance(corners[i - 1], corners[i]);
    return length;
}

// Defined here because destroying the `unique_ptr` needs the whole of `LiveMesh`, which the header
// only declares.
Navigation::Navigation() = default;
Navigation::~Navigation() = default;

// The mesh.

void Navigation::Load(std::string_view path) {
    Use(App().Assets().Bytes(path), path);
}

void Navigation::Use(std::string_view bytes, std::string_view name) {
    // The new mesh is finished before `Adopt` is called, so bytes that fail to read leave the old
    // one in use.
    Adopt(std::make_unique<LiveMesh>(NavMeshFile::Read(bytes, name), name));
}

void Navigation::Build(const NavMeshBuilder& builder) {
    Use(builder.Build(), "the built navigation mesh");
}

void Navigation::Clear() {
    mesh.reset();
    for (NavAgent* agent : agents) agent->Forget();
}

void Navigation::Adopt(std::unique_ptr<LiveMesh> made) {
    mesh = std::move(made);
    // Polygons are numbered afresh in each mesh.
    for (NavAgent* agent : agents) agent->Forget();
    // These holes were in the old mesh; the new one never had them.
    uncarved.clear();
    Carve(true);
}

const NavMeshSettings* Navigation::Settings() const {
    return mesh ? &mesh->File().Settings : nullptr;
}

int Navigation::AreaIndex(std::string_view name) const {
    if (!mesh) return -1;
    const auto& areas = mesh->File().Areas;
    const auto found = std::ranges::find(areas, name);
    return found == areas.end() ? -1 : static_cast<int>(found - areas.begin());
}

uint32_t Navigation::AreaMask(std::string_view name) const {
    const int index = AreaIndex(name);
    // An unknown name gives an empty mask, while index 1 gives 2.
    return index < 0 ? 0 : 1u << index;
}

// Queries.

std::optional<NavHit> Navigation::NearestPoint(const Vec3& point, float reach, uint32_t areas) const {
    if (!mesh) return std::nullopt;
    const auto found = mesh->Nearest(point, Vec3(reach), areas);
    // The reach holds for each axis by itself, so the point found may be too far off: with a reach
    // of 1, one 0.9 away along both x and z is 1.27 m off and is refused.
    if (!found || Distance(found->Point, point) > reach) return std::nullopt;
    return NavHit{found->Point, kZero, Distance(found->Point, point), mesh->AreaOf(found->Polygon)};
}

int Navigation::AreaAt(const Vec3& point) const {
    if (!mesh) return -1;
    // Only the ground right under or over the point.
    const float height = mesh->File().Settings.AgentHeight;
    const auto found =
        mesh->Nearest(point, Vec3(mesh->File().Settings.CellSize, height, mesh->File().Settings.CellSize), kAllAreas);
    // More than a millimetre aside means that the point has no ground straight above or below it.
    if (!found || SqrLength(Flat(found->Point - point)) > 1e-6f) return -1;
    return mesh->AreaOf(found->Polygon);
}

bool Navigation::Raycast(const Vec3& from, const Vec3& to, NavHit& hit, uint32_t areas) const {
    hit = {from};
    if (!mesh) return true;
    const NavMeshSettings& settings = mesh->File().Settings;
    const auto start =
        mesh->Nearest(from, Vec3(settings.AgentRadius, settings.AgentHeight, settings.AgentRadius), areas);
    if (!start) return true;
    const dtQueryFilter filter = LiveMesh::Filter(areas);
    std::vector<dtPolyRef> crossed(kMostPolygons);
    int count = 0;
    float along = 0;
    Vec3 normal = kZero;
    if (dtStatusFailed(mesh->Query().raycast(start->Polygon, &start->Point.x, &to.x, &filter, &along, &normal.x,
                                             crossed.data(), &count, kMostPolygons)) ||
        count == 0) {
        hit.Position = start->Point;
        return true;
    }
    // Detour gives the part of the way at which an edge was met, or FLT_MAX when the end was
    // reached.
    const bool blocked = along <= 1;
    Vec3 end = blocked ? Lerp(start->Point, to, along) : to;
    float height = 0;
    // The ray is cast in plan, so the height on the line between the ends may miss the ground. It
    // is kept only if the polygon gives none.
    if (dtStatusSucceed(mesh->Query().getPolyHeight(crossed[count - 1], &end.x, &height))) end.y = height;
    hit = {end, blocked ? normal : kZero, Distance(start->Point, end), mesh->AreaOf(crossed[count - 1])};
    return blocked;
}

bool Navigation::CalculatePath(const Vec3& from, const Vec3& to, NavPath& path, uint32_t areas) const {
    path.Clear();
    if (!mesh) return false;
    const NavMeshSettings& settings = mesh->File().Settings;
    const auto start =
        mesh->Nearest(from, Vec3(settings.AgentRadius, settings.AgentHeight, settings.AgentRadius), areas);
    return start && PathBetween(start->Polygon, start->Point, to, areas, path);
}

// Needs a mesh, and a start already on `fromPolygon`; callers see to both.
bool Navigation::PathBetween(uint32_t fromPolygon, const Vec3& from, const Vec3& target, uint32_t areas,
                             NavPath& path) const {
    path.Clear();
    const auto aim = mesh->Nearest(target, kDestinationReach, areas);
    if (!aim) return false;
    Searched found = Search(fromPolygon, from, aim->Polygon, aim->Point, areas);
    if (found.Status == NavPathStatus::Invalid) return false;
    const Corridor corridor{std::move(found.Polygons), from, found.End};
    path.status = found.Status;
    // A route over n polygons crosses n - 1 edges, so with its two ends it turns at no more than n
    // + 1 points.
    path.corners = corridor.Straighten(*mesh, static_cast<int>(corridor.Polygons.size()) + 2).Points;
    path.polygons = corridor.Polygons;
    path.target = target;
    path.aim = aim->Point;
    path.targetPolygon = aim->Polygon;
    path.version = mesh->Version();
    return !path.corners.empty();
}

Navigation::Searched Navigation::Search(uint32_t fromPolygon, const Vec3& from, uint32_t toPolygon, const Vec3& to,
                                        uint32_t areas) const {
    ++searches;
    const dtQueryFilter filter = LiveMesh::Filter(areas);
    Searched found;
    found.Polygons.resize(kMostPolygons);
    int count = 0;
    if (dtStatusFailed(mesh->Query().findPath(fromPolygon, toPolygon, &from.x, &to.x, &filter, found.Polygons.data(),
                                              &count, kMostPolygons)) ||
        count == 0) {
        return {};
    }
    found.Polygons.resize(count);
    // Detour succeeds even when it cannot reach the target or runs out of room, so the last
    // polygon tells whether the path is whole.
    if (found.Polygons.back() == toPolygon) {
        found.Status = NavPathStatus::Complete;
        found.End = to;
        return found;
    }
    // As near to the target as the polygons reached allow.
    found.Status = NavPathStatus::Partial;
    found.End = mesh->ClosestOn(found.Polygons.back(), to);
    return found;
}

// The frame.

void Navigation::Animate(float delta, float /*realDelta*/) {
    Carve(false);
    // A copy, because an `Enlist` or `Dismiss` during the passes would invalidate a loop over
    // `agents` itself.
    const std::vector<NavAgent*> all(agents);
    for (NavAgent* agent : all) Contain([&] { agent->Sense(delta); });
    for (int searched = 0; searched < kSearchesPerFrame && !asking.empty(); ++searched) {
        NavAgent* agent = asking.front();
        // Taken off before it searches, so that an agent that asks again meanwhile joins the back
        // of the queue. Twenty waiting agents take three frames: 8, 8 and 4.
        asking.pop_front();
        Contain([&] { agent->Search(); });
    }
    for (NavAgent* agent : all) Contain([&] { agent->Steer(delta); });
}

void Navigation::Carve(bool everything) {
    // Returns before `uncarved` is emptied, so those places are not lost.
    if (!mesh) return;
    std::vector<Carving> changed = std::exchange(uncarved, {});
    std::vector<Carving> all;
    for (NavObstacle* obstacle : obstacles) {
        const Carving now = obstacle->Box();
        if (everything || !obstacle->carved || Moved(*obstacle->carved, now)) {
            // The place it left must be rebuilt too, to close the old hole. A new mesh has no such
            // holes.
            if (obstacle->carved && !everything) changed.push_back(*obstacle->carved);
            changed.push_back(now);
            obstacle->carved = now;
        }
        // An obstacle that moved too little to count goes in where it was last cut, so a tile
        // rebuilt for another obstacle still fits its neighbours.
        all.push_back(*obstacle->carved);
    }
    // `changed` picks the tiles, but a rebuilt tile loses its holes, so `all` is needed to cut out
    // the obstacles that stayed put.
    if (!changed.empty()) rebuiltTiles += mesh->Rebuild(changed, all);
}

// Who is in it.

void Navigation::Enlist(NavAgent& agent) {
    if (std::ranges::find(agents, &agent) == agents.end()) agents.push_back(&agent);
}

void Navigation::Dismiss(NavAgent& agent) {
    std::erase(agents, &agent);
    // Otherwise the queue would keep a pointer to an agent that may soon be gone.
    Unask(agent);
}

void Navigation::Ask(NavAgent& agent) {
    // An agent already waiting keeps its place.
    if (std::ranges::find(asking, &agent) == asking.end()) asking.push_back(&agent);
}

void Navigation::Unask(NavAgent& agent) {
    std::erase(asking, &agent);
}

void Navigation::Enlist(NavObstacle& obstacle) {
    if (std::ranges::find(obstacles, &obstacle) == obstacles.end()) obstacles.push_back(&obstacle);
    // Without a last place it is carved in the next pass, even if it has not moved since it was
    // dismissed.
    obstacle.carved.reset();
}

void Navigation::Dismiss(NavObstacle& obstacle) {
    std::erase(obstacles, &obstacle);
    // The hole stays until the next `Carve` rebuilds its tiles; the place is copied, as the
    // obstacle may not live that long.
    if (obstacle.carved) uncarved.push_back(*obstacle.carved);
    obstacle.carved.reset();
}

}  // namespace engine
