#include "engine/navigation/detail/LiveMesh.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>
#include <recastnavigation/DetourAlloc.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

/// Of a polygon's 32 bits, Detour keeps at least 10 to tell a rebuilt tile from the one it replaced.
constexpr int kTileAndPolygonBits = 22;
/// Enough for a street's length of polygons to be searched at once.
constexpr int kSearchNodes = 8192;

/// An agent's middle keeps its radius from an obstacle, and stands nowhere its body would reach into one.
Carving Padded(const Carving& carving, const NavMeshSettings& settings) {
    const float low = carving.Center.y - carving.Extents.y - settings.AgentHeight;
    const float high = carving.Center.y + carving.Extents.y;
    const Vec3 extents(carving.Extents.x + settings.AgentRadius, (high - low) / 2,
                       carving.Extents.z + settings.AgentRadius);
    return {WithY(carving.Center, (low + high) / 2), extents, carving.Yaw};
}

int PolygonCount(std::string_view tile) {
    dtMeshHeader header{};
    std::memcpy(&header, tile.data(), std::min(sizeof header, tile.size()));
    return header.polyCount;
}

/// Versions are never reused, not even by another mesh, so that nothing found on one is taken for another's.
uint64_t NewVersion() {
    static uint64_t last = 0;
    return ++last;
}

}  // namespace

LiveMesh::LiveMesh(NavMeshFile from, std::string_view name)
    : file(std::move(from)), mesh(dtAllocNavMesh(), dtFreeNavMesh), query(dtAllocNavMeshQuery(), dtFreeNavMeshQuery) {
    const auto slots = std::bit_ceil(std::max<size_t>(file.Tiles.size(), 1));
    const int tileBits = std::countr_zero(slots);
    // Carving cuts a tile into more polygons: twice as many as the most it has must fit.
    int most = 1;
    for (const NavMeshFile::Tile& tile : file.Tiles) most = std::max(most, PolygonCount(tile.Polygons));
    if (tileBits + std::bit_width(static_cast<unsigned>(2 * most - 1)) > kTileAndPolygonBits) {
        throw FatalError(fmt::format("{}: {} navigation tiles of up to {} polygons are too many; bake larger tiles",
                                     name, file.Tiles.size(), most));
    }
    dtNavMeshParams params{};
    std::copy_n(glm::value_ptr(file.Origin), 3, params.orig);
    params.tileWidth = params.tileHeight = file.TileSize();
    params.maxTiles = static_cast<int>(slots);
    params.maxPolys = mostPolygons = 1 << (kTileAndPolygonBits - tileBits);
    if (dtStatusFailed(mesh->init(&params)) || dtStatusFailed(query->init(mesh.get(), kSearchNodes))) {
        throw std::bad_alloc();
    }
    places.reserve(file.Tiles.size());
    for (size_t tile = 0; tile < file.Tiles.size(); ++tile) {
        places.push_back(PlaceOfCells(file.Tiles[tile].Cells));
        if (!file.Tiles[tile].Polygons.empty() && !Place(tile, file.Tiles[tile].Polygons)) {
            throw FatalError(fmt::format("{}: navigation tile {} does not fit the mesh", name, tile));
        }
    }
}

LiveMesh::~LiveMesh() = default;

bool LiveMesh::Place(size_t tile, std::string_view polygons) {
    // More polygons than their numbers have room for would be taken for those of another tile.
    if (const int count = PolygonCount(polygons); count > mostPolygons) {
        const Vec3 center = places[tile].Box.Center();
        LogWarning("The navigation tile at ({}, {}, {}) has too many polygons, {}", center.x, center.y, center.z,
                   count);
        return false;
    }
    // Detour writes the links between tiles into the data, so it gets a copy of its own.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(polygons.size()), DT_ALLOC_PERM));
    std::memcpy(data, polygons.data(), polygons.size());
    if (dtStatusSucceed(mesh->addTile(data, static_cast<int>(polygons.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
        return true;
    }
    dtFree(data);
    const Vec3 center = places[tile].Box.Center();
    LogWarning("The navigation tile at ({}, {}, {}) could not be placed", center.x, center.y, center.z);
    return false;
}

dtQueryFilter LiveMesh::Filter(uint32_t areas) {
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(areas));
    filter.setExcludeFlags(0);
    return filter;
}

std::optional<MeshPoint> LiveMesh::Nearest(const Vec3& point, const Vec3& reach, uint32_t areas) const {
    const dtQueryFilter filter = Filter(areas);
    MeshPoint found;
    if (dtStatusFailed(query->findNearestPoly(&point.x, &reach.x, &filter, &found.Polygon, &found.Point.x)) ||
        found.Polygon == 0) {
        return std::nullopt;
    }
    return found;
}

Vec3 LiveMesh::ClosestOn(dtPolyRef polygon, const Vec3& point) const {
    Vec3 closest = point;
    bool inside = false;
    query->closestPointOnPoly(polygon, &point.x, &closest.x, &inside);
    return closest;
}

int LiveMesh::AreaOf(dtPolyRef polygon) const {
    unsigned char area = 0;
    if (dtStatusFailed(mesh->getPolyArea(polygon, &area)) || area == 0) return -1;
    return area - 1;
}

int LiveMesh::Rebuild(std::span<const Carving> changed, std::span<const Carving> carvings) {
    std::vector<Bounds> changes;
    for (const Carving& carving : changed) changes.push_back(Padded(carving, file.Settings).Box());
    std::vector<Carving> cuts;
    std::vector<Bounds> reaches;
    for (const Carving& carving : carvings) {
        cuts.push_back(Padded(carving, file.Settings));
        reaches.push_back(cuts.back().Box());
    }

    int rebuilt = 0;
    std::vector<Carving> cutting;
    for (size_t tile = 0; tile < places.size(); ++tile) {
        const TilePlace& place = places[tile];
        if (std::ranges::none_of(changes, [&](const Bounds& box) { return box.Intersects(place.Box); })) continue;
        cutting.clear();
        for (size_t i = 0; i < cuts.size(); ++i) {
            if (reaches[i].Intersects(place.Box)) cutting.push_back(cuts[i]);
        }
        if (const dtTileRef old = mesh->getTileRefAt(place.X, place.Z, place.Floor)) {
            mesh->removeTile(old, nullptr, nullptr);
        }
        const NavMeshFile::Tile& source = file.Tiles[tile];
        const std::string polygons =
            cutting.empty() ? source.Polygons : CellsToPolygons(source.Cells, file.Settings, cutting);
        if (!polygons.empty()) Place(tile, polygons);
        ++rebuilt;
    }
    if (rebuilt > 0) version = NewVersion();
    return rebuilt;
}

}  // namespace engine
