#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/navigation/detail/TileCells.h"
#include "engine/scene/Subsystem.h"

namespace engine {

class LiveMesh;
class NavAgent;
class NavObstacle;

/// Every area; bit i of a mask stands for area i of the mesh.
inline constexpr uint32_t kAllAreas = ~0u;

/// Where a query met the mesh.
struct NavHit {
    Vec3 Position = kZero;
    Vec3 Normal = kZero;  ///< of the edge a raycast met, along the ground
    float Distance = 0;   ///< metres from where the query began
    int Area = -1;        ///< of the polygon there; -1 off the mesh

    uint32_t AreaMask() const { return Area < 0 ? 0 : 1u << Area; }
};

enum class NavPathStatus { Invalid, Partial, Complete };

/// A route over the mesh. A partial one ends as near to the target as the mesh allows.
class NavPath {
public:
    NavPathStatus Status() const { return status; }
    /// From the start to the end, where the route turns; empty for an invalid path.
    const std::vector<Vec3>& Corners() const { return corners; }
    float Length() const;
    void Clear() { *this = {}; }

private:
    friend class Navigation;
    friend class NavAgent;

    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;
    std::vector<uint32_t> polygons;
    Vec3 target = kZero;  ///< as asked for
    Vec3 aim = kZero;     ///< the target brought onto the mesh
    uint32_t targetPolygon = 0;
    uint64_t version = 0;  ///< of the mesh it was found on
};

/// The navigation mesh of the world, its agents and obstacles. Agents step in the frame after the routines
/// (`Animate`): obstacles that moved are carved first, then paths are searched, then agents steer.
///
/// Every query is harmless off the mesh and without one: it finds nothing.
class Navigation : public Subsystem {
public:
    /// Path searches asked for with `SetDestination` that one frame runs; the rest wait for the next.
    static constexpr int kSearchesPerFrame = 8;

    Navigation();
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    /// A baked mesh from the content. Throws `FatalError` for a broken file.
    void Load(std::string_view path);
    /// The bytes of a mesh file; `name` is what errors call it.
    void Use(std::string_view bytes, std::string_view name);
    /// A mesh made at run time, as tests and tools do.
    void Build(const NavMeshBuilder& builder);
    void Clear();
    bool Loaded() const { return mesh != nullptr; }
    /// The settings of the mesh in use; null without one.
    const NavMeshSettings* Settings() const;

    /// The index of a named area, such as "Water"; -1 when the mesh has none of that name.
    int AreaIndex(std::string_view name) const;
    uint32_t AreaMask(std::string_view name) const;

    /// The nearest point on the mesh no further than `reach` metres.
    std::optional<NavHit> NearestPoint(const Vec3& point, float reach, uint32_t areas = kAllAreas) const;
    /// The area of the ground at a point, -1 where there is none.
    int AreaAt(const Vec3& point) const;
    /// Walks the ground from `from` straight toward `to`. True when an edge of the mesh, or an area outside `areas`,
    /// stops it first: `hit` is where. Also true, with `hit` at `from`, when `from` is off the mesh.
    bool Raycast(const Vec3& from, const Vec3& to, NavHit& hit, uint32_t areas = kAllAreas) const;
    /// True for a complete or a partial path; false when either end is off the mesh.
    bool CalculatePath(const Vec3& from, const Vec3& to, NavPath& path, uint32_t areas = kAllAreas) const;

    /// Counts path searches, for tests and the profiler.
    uint64_t Searches() const { return searches; }
    /// Counts tiles rebuilt round obstacles.
    uint64_t RebuiltTiles() const { return rebuiltTiles; }

    void Animate(float delta, float realDelta) override;

private:
    friend class NavAgent;
    friend class NavObstacle;

    struct Searched {
        NavPathStatus Status = NavPathStatus::Invalid;
        std::vector<uint32_t> Polygons;
        Vec3 End = kZero;
    };

    /// A polygon search from a point on one polygon to a point on another.
    Searched Search(uint32_t fromPolygon, const Vec3& from, uint32_t toPolygon, const Vec3& to, uint32_t areas) const;
    bool PathBetween(uint32_t fromPolygon, const Vec3& from, const Vec3& target, uint32_t areas, NavPath& path) const;
    void Adopt(std::unique_ptr<LiveMesh> made);
    void Carve(bool everything);

    void Enlist(NavAgent& agent);
    void Dismiss(NavAgent& agent);
    void Ask(NavAgent& agent);
    void Unask(NavAgent& agent);
    void Enlist(NavObstacle& obstacle);
    void Dismiss(NavObstacle& obstacle);

    std::unique_ptr<LiveMesh> mesh;
    std::vector<NavAgent*> agents;
    std::deque<NavAgent*> asking;  ///< agents waiting for a search, first come first served
    std::vector<NavObstacle*> obstacles;
    std::vector<Carving> uncarved;  ///< where obstacles that went away had carved
    mutable uint64_t searches = 0;
    uint64_t rebuiltTiles = 0;
};

}  // namespace engine
