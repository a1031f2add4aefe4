/*
 * Rasterises the world's shapes into cells, square by square, and turns the cells an agent can
 * stand on into the polygons of a mesh file. `AddTriangles` and `AddBox` merely collect shapes and
 * grow the bounds; the work happens in `Build`. That sorts the shapes into squares once, then lets
 * several threads call `Floors` for different squares. The threads read the builder and the sorted
 * squares without locks, so neither may change until they are done.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include <recastnavigation/Recast.h>

#include "engine/core/Log.h"
#include "engine/navigation/detail/NavMeshFile.h"
#include "engine/navigation/detail/TileCells.h"

namespace engine {
namespace {

constexpr size_t kMaxAreas = 16;
/// Corner `i` of a box has the high x, y and z where bits 0, 1 and 2 of `i` are set.
constexpr uint32_t kBoxFaces[] = {2, 6, 7, 2, 7, 3, 0, 1, 5, 0, 5, 4, 0, 2, 3, 0, 3, 1,
                                  4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
constexpr float kUprightCosine = 0.999f;

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

}  // namespace

/// Sorts a builder's shapes into the squares of a grid, and finds the walkable cells of each.
class TileRasteriser {
public:
    // Radius and height round up to whole cells, so that the walker is not taken for smaller than
    // it is; the step rounds to the nearest. The default settings give a radius of 2 cells, a
    // height of 18, a climb of 4, a border of 5 and squares 24 m wide. Bounds without width still
    // get one column and one row.
    explicit TileRasteriser(const NavMeshBuilder& source)
        : source(source),
          settings(source.settings),
          tileSize(settings.CellSize * static_cast<float>(settings.TileCells)),
          radius(CeilToInt(settings.AgentRadius / settings.CellSize)),
          height(CeilToInt(settings.AgentHeight / settings.CellHeight)),
          climb(RoundToInt(settings.StepHeight / settings.CellHeight)),
          border(radius + 3),
          columns(std::max(1, CeilToInt(source.bounds.Size().x / tileSize))),
          rows(std::max(1, CeilToInt(source.bounds.Size().z / tileSize))),
          squares(static_cast<size_t>(columns) * rows) {
        for (const auto& triangle : source.triangles) {
            Bounds box;
            for (const Vec3& point : {triangle.A, triangle.B, triangle.C}) box.Add(point);
            for (Square* square : Touched(box)) square->Triangles.push_back(&triangle);
        }
        for (const auto& solid : source.solids) {
            for (Square* square : Touched(solid.Box)) square->Solids.push_back(&solid);
        }
    }

    size_t SquareCount() const { return squares.size(); }

    /// Just under the lowest point, so that level ground at whole cell heights is not rounded up a cell.
    Vec3 Origin() const {
        // With the lowest point at 0 and cells 0.1 high this gives -0.099: ground at 0 then lies
        // 0.99 cells up and rounds to 1.
        const Vec3& low = source.bounds.Min;
        return WithY(low, (std::floor(low.y / settings.CellHeight) - 0.99f) * settings.CellHeight);
    }

    std::vector<NavMeshFile::Tile> Floors(size_t index) const {
        if (squares[index].Triangles.empty()) return {};
        const int x = static_cast<int>(index) % columns;
        const int z = static_cast<int>(index) / columns;
        rcContext context(false);
        const auto ground = Ground(context, squares[index], Origin() + Vec3(x, 0, z) * tileSize);
        const Owned<rcHeightfieldLayerSet> floors(rcAllocHeightfieldLayerSet(), rcFreeHeightfieldLayerSet);
        if (!rcBuildHeightfieldLayers(&context, *ground, border, height, *floors)) {
            const Vec3 corner = Origin() + Vec3(x, 0, z) * tileSize;
            LogWarning("The navigation square at ({}, {}) is too intricate and is left out", corner.x, corner.z);
            return {};
        }
        std::vector<NavMeshFile::Tile> tiles;
        for (int floor = 0; floor < floors->nlayers; ++floor) {
            std::string cells = PackCells(floors->layers[floor], x, z, floor);
            std::string polygons = CellsToPolygons(cells, settings);
            // A floor that yields no polygons is dropped; the others keep their layer numbers,
            // which may then have gaps.
            if (!polygons.empty()) tiles.push_back({std::move(cells), std::move(polygons)});
        }
        return tiles;
    }

private:
    struct Square {
        std::vector<const NavMeshBuilder::Triangle*> Triangles;
        std::vector<const NavMeshBuilder::Solid*> Solids;
    };

    float Margin() const { return static_cast<float>(border) * settings.CellSize; }

    std::vector<Square*> Touched(const Bounds& box) {
        // The margin puts a shape into each square whose border it reaches, so that neighbours see
        // the same ground along their seam. With squares of 24 m and a margin of 1.25 m, a shape
        // from 23 to 23.5 m along x goes into columns 0 and 1.
        const glm::ivec3 first = glm::floor((box.Min - Margin() - Origin()) / tileSize);
        const glm::ivec3 last = glm::floor((box.Max + Margin() - Origin()) / tileSize);
        std::vector<Square*> touched;
        for (int z = std::max(first.z, 0); z <= std::min(last.z, rows - 1); ++z) {
            for (int x = std::max(first.x, 0); x <= std::min(last.x, columns - 1); ++x) {
                touched.push_back(&squares[x + z * columns]);
            }
        }
        return touched;
    }

    /// The cells of a square and its border on which the middle of an agent can be.
    Owned<rcCompactHeightfield> Ground(rcContext& context, const Square& square, const Vec3& corner) const {
        const Vec3 low = corner - Flat(Vec3(Margin()));
        const Vec3 high = WithY(corner + tileSize + Margin(), source.bounds.Max.y + settings.AgentHeight);
        const int side = settings.TileCells + 2 * border;
        const Owned<rcHeightfield> field(rcAllocHeightfield(), rcFreeHeightField);
        if (!rcCreateHeightfield(&context, *field, side, side, &low.x, &high.x, settings.CellSize,
                                 settings.CellHeight)) {
            throw std::bad_alloc();
        }
        for (const auto* triangle : square.Triangles) {
            // Where spans that overlap have tops within `climb` of each other, Recast keeps the
            // higher area code, so the area named later wins.
            rcRasterizeTriangle(&context, &triangle->A.x, &triangle->B.x, &triangle->C.x, triangle->Area, *field,
                                climb);
        }
        // The order counts. The first filter lets the walker step onto low obstacles such as
        // kerbs; the next two then take away ledges and places without headroom, also among what
        // the first let through.
        rcFilterLowHangingWalkableObstacles(&context, climb, *field);
        rcFilterLedgeSpans(&context, height, climb, *field);
        rcFilterWalkableLowHeightSpans(&context, height, *field);

        Owned<rcCompactHeightfield> ground(rcAllocCompactHeightfield(), rcFreeCompactHeightfield);
        if (!rcBuildCompactHeightfield(&context, height, climb, *field, *ground)) throw std::bad_alloc();
        for (const auto* solid : square.Solids) {
            // The range is lowered by a step to spare the box's own top: a box from 0 to 2 m with
            // a step of 0.4 clears floors from -0.4 to 1.6, so the ground at 0 goes and the top at
            // 2 stays.
            rcMarkConvexPolyArea(&context, &solid->Outline[0].x, 4, solid->Box.Min.y - settings.StepHeight,
                                 solid->Box.Max.y - settings.StepHeight, RC_NULL_AREA, *ground);
        }
        // Comes after the solids are marked, so that the walker's radius is kept clear of them as
        // well.
        rcErodeWalkableArea(&context, radius, *ground);
        return ground;
    }

    const NavMeshBuilder& source;
    NavMeshSettings settings;
    float tileSize;
    int radius, height, climb, border;  ///< in cells
    int columns, rows;
    std::vector<Square> squares;
};

uint8_t NavMeshBuilder::AreaCode(std::string_view name) {
    if (name == kNotWalkable) return RC_NULL_AREA;
    const size_t index = std::find(areas.begin(), areas.end(), name) - areas.begin();
    // The index gets this high only when sixteen names are taken and this is none of them.
    // "Walkable" is one of the sixteen, with code 1, so the first new name gets 2.
    if (index == kMaxAreas) throw FatalError(fmt::format("There is no room for the navigation area \"{}\"", name));
    if (index == areas.size()) areas.emplace_back(name);
    return static_cast<uint8_t>(index + 1);
}

void NavMeshBuilder::AddTriangles(std::span<const Vec3> points, std::span<const uint32_t> indices,
                                  std::string_view area) {
    const uint8_t code = AreaCode(area);
    const float leastRise = std::cos(settings.MaxSlope * kDegToRad);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Triangle triangle{points[indices[i]], points[indices[i + 1]], points[indices[i + 2]]};
        // The height of the unit normal is the cosine of the slope. At a limit of 45 degrees it
        // must reach 0.707: a slope of 30 has 0.866 and passes, one of 60 has 0.5 and keeps area
        // 0, as does a face turned down. Those are still added, as obstacles.
        if (Normalized(Cross(triangle.B - triangle.A, triangle.C - triangle.A)).y >= leastRise) triangle.Area = code;
        for (const Vec3& point : {triangle.A, triangle.B, triangle.C}) bounds.Add(point);
        triangles.push_back(triangle);
    }
}

void NavMeshBuilder::AddBox(const Vec3& center, const Vec3& size, const Quat& rotation, std::string_view area) {
    Vec3 corners[8];
    Bounds box;
    for (int i = 0; i < 8; ++i) {
        corners[i] = center + rotation * ((Vec3(i & 1, (i >> 1) & 1, i >> 2) - 0.5f) * size);
        box.Add(corners[i]);
    }
    AddTriangles(corners, kBoxFaces, area);
    // A tilted box is a ramp, whose own top lies within its bounds.
    const bool upright = (rotation * kUp).y > kUprightCosine;
    // A box lower than the walker needs no solid, since the ground within its shell lacks headroom
    // and is filtered out. Corners 0, 1, 5 and 4 go round the bottom face in order, as an outline
    // must.
    if (upright && size.y >= settings.AgentHeight)
        solids.push_back({{corners[0], corners[1], corners[5], corners[4]}, box});
}

std::string NavMeshBuilder::Build() const {
    NavMeshFile file{settings, kZero, areas};
    if (triangles.empty()) return file.Write();

    const TileRasteriser rasteriser(*this);
    std::vector<std::vector<NavMeshFile::Tile>> squares(rasteriser.SquareCount());
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        // The counter hands each index to one thread, which writes to that slot alone. Tiles are
        // later gathered by slot, so the bytes do not depend on which thread finishes first.
        for (size_t index = next++; index < squares.size(); index = next++) squares[index] = rasteriser.Floors(index);
    };
    std::vector<std::future<void>> workers(std::max(1u, std::thread::hardware_concurrency()));
    for (auto& worker : workers) worker = std::async(std::launch::async, work);
    // Rethrows what a worker threw. The futures then wait for the other threads as they are
    // destroyed, before the locals those threads use, because `workers` is declared last.
    for (auto& worker : workers) worker.get();

    file.Origin = rasteriser.Origin();
    for (auto& floors : squares) std::move(floors.begin(), floors.end(), std::back_inserter(file.Tiles));
    return file.Write();
}

}  // namespace engine
