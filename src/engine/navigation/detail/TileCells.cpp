/*
 * Packs a tile's walkable cells into bytes and turns them into Detour polygons, with obstacles cut
 * out on the way. `PackCells` puts a plain header in front of the run-length coded cells, so
 * `PlaceOfCells` can read where a tile lies without unpacking it. `CellsToPolygons` unpacks,
 * carves, and then builds regions, outlines and polygons, each step from the result of the one
 * before. The settings passed in must have the cell sizes that the cells were made with, as
 * positions are worked out from them.
 */
#include "engine/navigation/detail/TileCells.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <glm/gtc/type_ptr.hpp>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourTileCacheBuilder.h>
#include <recastnavigation/Recast.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kEdgeError = 1.3f;  ///< cells by which an outline may stray when it is straightened

/// Pairs of count and value. Cells are mostly long runs of the same.
struct RunLengths : dtTileCacheCompressor {
    // The worst case is no two neighbours alike, when each byte becomes a pair.
    int maxCompressedSize(const int size) override { return 2 * size; }

    // The capacity is not looked at: the output fits any buffer of `maxCompressedSize`. 300 zeros
    // become the four bytes 255 0 45 0.
    dtStatus compress(const unsigned char* in, const int size, unsigned char* out, const int, int* written) override {
        *written = 0;
        for (int at = 0, run = 0; at < size; at += run) {
            // A run stops at 255, the most that its one byte of count can hold.
            for (run = 1; run < 255 && at + run < size && in[at + run] == in[at];) ++run;
            out[(*written)++] = static_cast<unsigned char>(run);
            out[(*written)++] = in[at];
        }
        return DT_SUCCESS;
    }

    dtStatus decompress(const unsigned char* in, const int size, unsigned char* out, const int room,
                        int* written) override {
        *written = 0;
        for (int at = 0; at + 1 < size; at += 2) {
            // Checked before the run is written, so damaged counts end in a failure and not past
            // the end of `out`.
            if (*written + in[at] > room) return DT_FAILURE;
            std::memset(out + *written, in[at + 1], in[at]);
            *written += in[at];
        }
        return DT_SUCCESS;
    }
};

/// Owns what the steps from cells to polygons allocate.
struct Workbench {
    // Must stay the first member: the ones below are allocated through it as they are initialised.
    dtTileCacheAlloc Memory;
    dtTileCacheLayer* Cells = nullptr;
    dtTileCacheContourSet* Outlines = dtAllocTileCacheContourSet(&Memory);
    dtTileCachePolyMesh* Polygons = dtAllocTileCachePolyMesh(&Memory);

    ~Workbench() {
        dtFreeTileCachePolyMesh(&Memory, Polygons);
        dtFreeTileCacheContourSet(&Memory, Outlines);
        dtFreeTileCacheLayer(&Memory, Cells);
    }
};

// Takes over `data`, which Detour allocated, and frees it with `dtFree` once it is copied, even if
// the copy throws.
std::string TakeBytes(unsigned char* data, int size) {
    const std::unique_ptr<unsigned char, void (*)(void*)> owned(data, dtFree);
    return {reinterpret_cast<const char*>(data), static_cast<size_t>(size)};
}

// Takes the walkable mark off each cell whose ground lies in the box. The box's bounds pick the
// cells to look at, then each is tested against the turned box itself. No margin is added here:
// `LiveMesh::Rebuild` passes boxes already padded for the agent.
void Carve(dtTileCacheLayer& cells, const NavMeshSettings& settings, const Carving& carving) {
    const dtTileCacheLayerHeader& header = *cells.header;
    const Vec3 origin = glm::make_vec3(header.bmin);
    const Bounds box = carving.Box();
    // With cells of 0.25, bounds from 1.1 to 1.9 past the origin give cells 4 to 7. Only x and z
    // are used.
    const glm::ivec3 first = glm::floor((box.Min - origin) / settings.CellSize);
    const glm::ivec3 last = glm::floor((box.Max - origin) / settings.CellSize);
    // Turning a point back by the yaw lets it be compared with the extents axis by axis.
    const Quat toBox = Euler(0, -carving.Yaw, 0);
    const Vec3 cellSize(settings.CellSize, settings.CellHeight, settings.CellSize);
    for (int z = std::max(first.z, 0); z <= std::min(last.z, header.height - 1); ++z) {
        for (int x = std::max(first.x, 0); x <= std::min(last.x, header.width - 1); ++x) {
            const int cell = x + z * header.width;
            // The middle of the cell across, but its stored height as it is: cell 4 of size 0.25
            // is tested at 1.125.
            const Vec3 ground = origin + (Vec3(x, cells.heights[cell], z) + Vec3(0.5f, 0, 0.5f)) * cellSize;
            if (glm::all(glm::lessThanEqual(glm::abs(toBox * (ground - carving.Center)), carving.Extents))) {
                cells.areas[cell] = DT_TILECACHE_NULL_AREA;
            }
        }
    }
}

// Area 1 gets flag 1 and area 3 gets flag 4, so bit n of the mask given to `LiveMesh::Filter`
// stands for the area that `AreaOf` calls n. Flags have 16 bits, which leaves room for 16 areas.
std::string WriteTile(const dtTileCacheLayerHeader& header, dtTileCachePolyMesh& mesh,
                      const NavMeshSettings& settings) {
    // A polygon's flags are the mask of its area.
    for (int i = 0; i < mesh.npolys; ++i) mesh.flags[i] = static_cast<unsigned short>(1 << (mesh.areas[i] - 1));

    // What stays zero is left out of the tile: no detail mesh, no off-mesh links and no bounding
    // volume tree.
    dtNavMeshCreateParams params{};
    params.verts = mesh.verts;
    params.vertCount = mesh.nverts;
    params.polys = mesh.polys;
    params.polyAreas = mesh.areas;
    params.polyFlags = mesh.flags;
    params.polyCount = mesh.npolys;
    params.nvp = DT_VERTS_PER_POLYGON;
    params.walkableHeight = settings.AgentHeight;
    params.walkableRadius = settings.AgentRadius;
    params.walkableClimb = settings.StepHeight;
    params.tileX = header.tx;
    // Detour calls the grid's second axis y; `PackCells` stored z in it.
    params.tileY = header.ty;
    params.tileLayer = header.tlayer;
    params.cs = settings.CellSize;
    params.ch = settings.CellHeight;
    std::copy_n(header.bmin, 3, params.bmin);
    std::copy_n(header.bmax, 3, params.bmax);

    unsigned char* data = nullptr;
    int size = 0;
    // Detour refuses a mesh without vertices, so a tile with no ground left comes out empty, and
    // `LiveMesh` then places nothing.
    return dtCreateNavMeshData(&params, &data, &size) ? TakeBytes(data, size) : std::string();
}

}  // namespace

// Bounds of the turned box, which may be wider than the box itself.
Bounds Carving::Box() const {
    return Bounds{-Extents, Extents}.Transformed(Compose(Center, Euler(0, Yaw, 0), kOne));
}

std::string PackCells(const rcHeightfieldLayer& cells, int x, int z, int floor) {
    dtTileCacheLayerHeader header;
    std::memset(&header, 0, sizeof header);  // its padding goes into the file too
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = x;
    header.ty = z;
    header.tlayer = floor;
    std::copy_n(cells.bmin, 3, header.bmin);
    std::copy_n(cells.bmax, 3, header.bmax);
    // Sizes are kept in one byte each, so a layer may be at most 255 cells along a side.
    header.width = static_cast<unsigned char>(cells.width);
    header.height = static_cast<unsigned char>(cells.height);
    header.minx = static_cast<unsigned char>(cells.minx);
    header.maxx = static_cast<unsigned char>(cells.maxx);
    header.miny = static_cast<unsigned char>(cells.miny);
    header.maxy = static_cast<unsigned char>(cells.maxy);
    header.hmin = static_cast<unsigned short>(cells.hmin);
    header.hmax = static_cast<unsigned short>(cells.hmax);

    RunLengths packer;
    unsigned char* data = nullptr;
    int size = 0;
    if (dtStatusFailed(dtBuildTileCacheLayer(&packer, &header, cells.heights, cells.areas, cells.cons, &data, &size))) {
        // `RunLengths::compress` always succeeds, which leaves memory as the reason for a failure.
        throw std::bad_alloc();
    }
    return TakeBytes(data, size);
}

TilePlace PlaceOfCells(std::string_view packed) {
    dtTileCacheLayerHeader header{};
    // Bytes shorter than a header leave the rest of it zero.
    std::memcpy(&header, packed.data(), std::min(sizeof header, packed.size()));
    return {header.tx, header.ty, header.tlayer, {glm::make_vec3(header.bmin), glm::make_vec3(header.bmax)}};
}

std::string CellsToPolygons(std::string_view packed, const NavMeshSettings& settings,
                            std::span<const Carving> carvings) {
    Workbench bench;
    RunLengths packer;
    // A copy, because Detour asks for a buffer it may write to.
    std::vector<unsigned char> bytes(packed.begin(), packed.end());
    // Detour wants the climb in whole cells: a step of 0.4 with cells 0.2 high gives 2.
    const int climb = RoundToInt(settings.StepHeight / settings.CellHeight);

    bool built = dtStatusSucceed(
        dtDecompressTileCacheLayer(&bench.Memory, &packer, bytes.data(), static_cast<int>(bytes.size()), &bench.Cells));
    if (built) {
        // Has to come before the regions, which are grown over the cells still walkable.
        for (const Carving& carving : carvings) Carve(*bench.Cells, settings, carving);
        built = dtStatusSucceed(dtBuildTileCacheRegions(&bench.Memory, *bench.Cells, climb)) &&
                dtStatusSucceed(
                    dtBuildTileCacheContours(&bench.Memory, *bench.Cells, climb, kEdgeError, *bench.Outlines)) &&
                dtStatusSucceed(dtBuildTileCachePolyMesh(&bench.Memory, *bench.Outlines, *bench.Polygons));
    }
    if (!built) {
        // Read from the packed bytes, since `bench.Cells` may be null when unpacking failed.
        const Vec3 center = PlaceOfCells(packed).Box.Center();
        LogWarning("The navigation tile at ({}, {}, {}) is too intricate and is left out", center.x, center.y,
                   center.z);
        return {};
    }
    return WriteTile(*bench.Cells->header, *bench.Polygons, settings);
}

}  // namespace engine
