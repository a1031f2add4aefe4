#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/navigation/detail/NavMeshFile.h"
#include "engine/navigation/detail/TileCells.h"

namespace engine {

static_assert(sizeof(dtPolyRef) == sizeof(uint32_t), "polygons are kept as 32-bit numbers outside Detour");

/// How far a destination may be from the mesh, along each axis, and still be reached for. Metres.
inline constexpr Vec3 kDestinationReach{5, 10, 5};

/// A point on the mesh and the polygon it lies on.
struct MeshPoint {
    dtPolyRef Polygon = 0;
    Vec3 Point = kZero;
};

/// The navigation mesh in use: Detour's tiles and a query over them, and the cells of each tile, from which a tile is
/// rebuilt with obstacles carved out of it.
class LiveMesh {
public:
    /// Throws `FatalError` when Detour refuses the tiles.
    LiveMesh(NavMeshFile file, std::string_view name);
    ~LiveMesh();
    LiveMesh(const LiveMesh&) = delete;
    LiveMesh& operator=(const LiveMesh&) = delete;

    const NavMeshFile& File() const { return file; }
    const dtNavMeshQuery& Query() const { return *query; }
    /// Changes whenever a tile is rebuilt, which makes the polygons of that tile unknown.
    uint64_t Version() const { return version; }

    /// Passes the polygons of the areas whose bits are set in `areas`.
    static dtQueryFilter Filter(uint32_t areas);
    /// The nearest point on the mesh within `reach` along each axis.
    std::optional<MeshPoint> Nearest(const Vec3& point, const Vec3& reach, uint32_t areas) const;
    /// The point of a polygon nearest to `point`.
    Vec3 ClosestOn(dtPolyRef polygon, const Vec3& point) const;
    /// The index of a polygon's area in the file's list; -1 for none.
    int AreaOf(dtPolyRef polygon) const;
    /// False once the polygon's tile has been rebuilt.
    bool Valid(dtPolyRef polygon) const { return mesh->isValidPolyRef(polygon); }

    /// Rebuilds each tile that one of `changed` overlaps, with every one of `carvings` that overlaps it cut out.
    /// Both are obstacles' own boxes. Returns how many tiles it rebuilt.
    int Rebuild(std::span<const Carving> changed, std::span<const Carving> carvings);

private:
    bool Place(size_t tile, std::string_view polygons);

    NavMeshFile file;
    std::vector<TilePlace> places;  ///< of each of the file's tiles
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query;
    int mostPolygons = 0;  ///< in a tile
    uint64_t version;
};

}  // namespace engine
