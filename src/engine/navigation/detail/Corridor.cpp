/*
 * Keeps a path as a run of polygons and moves either of its ends without a new search. A move
 * slides the end point over the mesh with Detour's `moveAlongSurface`, then splices the polygons
 * it went through into the stored list, so that the first polygon stays the one under `Position`
 * and the last the one under `End`. Corners are never stored: they are worked out from the
 * polygons and the two points when a line or a length is asked for. Polygons and point have to
 * change together, as the next slide starts from both.
 */
#include "engine/navigation/detail/Corridor.h"

#include <algorithm>
#include <optional>

#include "engine/navigation/detail/LiveMesh.h"

namespace engine {
namespace {

/// A frame's move crosses a few polygons at most; a longer one is a jump, which is found again from scratch.
constexpr int kMostVisited = 16;

struct Slide {
    Vec3 Result;
    std::vector<uint32_t> Visited;
};

std::optional<Slide> SlideOver(const LiveMesh& mesh, const dtQueryFilter& filter, uint32_t from, const Vec3& start,
                               const Vec3& to) {
    // Detour writes at most `kMostVisited` numbers and gives how many in `count`; the list is cut
    // to that below.
    Slide slide{start, std::vector<uint32_t>(kMostVisited)};
    int count = 0;
    if (dtStatusFailed(mesh.Query().moveAlongSurface(from, &start.x, &to.x, &filter, &slide.Result.x,
                                                     slide.Visited.data(), &count, kMostVisited)) ||
        count == 0) {
        return std::nullopt;
    }
    slide.Visited.resize(count);
    // `moveAlongSurface` does not set its result on the ground, so the height comes from the last
    // polygon visited. If that fails, the height stays as the slide left it.
    float height = 0;
    if (dtStatusSucceed(mesh.Query().getPolyHeight(slide.Visited.back(), &slide.Result.x, &height))) {
        slide.Result.y = height;
    }
    return slide;
}

// Both sides are squared, which spares a root but loses the sign of `slack`: it must not be
// negative.
bool Within(const Vec3& a, const Vec3& b, float slack) {
    return SqrLength(Flat(a - b)) <= slack * slack;
}

}  // namespace

void MergeMovedStart(std::vector<uint32_t>& path, std::span<const uint32_t> visited) {
    // The furthest polygon along the path that the move went through.
    for (size_t i = path.size(); i-- > 0;) {
        const auto met = std::ranges::find(visited, path[i]);
        if (met == visited.end()) continue;
        // The visited polygons run away from the old start, so they go in backwards, from the new
        // start down to the shared one. Path 1 2 3 4 with visited 1 2 7 meets at 2 and becomes 7 2
        // 3 4.
        std::vector<uint32_t> merged(visited.rbegin(), std::make_reverse_iterator(met));
        merged.insert(merged.end(), path.begin() + static_cast<std::ptrdiff_t>(i) + 1, path.end());
        path = std::move(merged);
        return;
    }
}

void MergeMovedEnd(std::vector<uint32_t>& path, std::span<const uint32_t> visited) {
    // The nearest polygon along the path that the move went through.
    for (size_t i = 0; i < path.size(); ++i) {
        const auto met = std::ranges::find(visited, path[i]);
        if (met == visited.end()) continue;
        // The shared polygon is cut off here and comes back as the first one inserted. Path 1 2 3
        // 4 with visited 4 3 8 meets at 3 and becomes 1 2 3 8. `visited` must not be a view of
        // `path`, which changes under it.
        path.resize(i);
        path.insert(path.end(), met, visited.end());
        return;
    }
}

void Corridor::Reset(uint32_t polygon, const Vec3& position) {
    Polygons.assign(1, polygon);
    Position = End = position;
}

bool Corridor::MoveStart(const LiveMesh& mesh, const dtQueryFilter& filter, const Vec3& to, float slack) {
    if (Empty()) return false;
    const auto slide = SlideOver(mesh, filter, Polygons.front(), Position, to);
    if (!slide) return false;
    // Merged even when the slide fell short, since the start has moved as far as it got.
    MergeMovedStart(Polygons, slide->Visited);
    Position = slide->Result;
    return Within(Position, to, slack);
}

bool Corridor::MoveEnd(const LiveMesh& mesh, const dtQueryFilter& filter, const Vec3& to, float slack) {
    if (Empty()) return false;
    const auto slide = SlideOver(mesh, filter, Polygons.back(), End, to);
    // Checked before anything is changed, so a refused move leaves polygons and end as they were.
    if (!slide || !Within(slide->Result, to, slack)) return false;
    MergeMovedEnd(Polygons, slide->Visited);
    End = slide->Result;
    return true;
}

bool Corridor::StartAt(uint32_t polygon, const Vec3& position) {
    const auto at = std::ranges::find(Polygons, polygon);
    if (at == Polygons.end()) return false;
    // `polygon` itself stays, as the new first one. `position` is taken as given, so it has to lie
    // on that polygon.
    Polygons.erase(Polygons.begin(), at);
    Position = position;
    return true;
}

Corridor::Line Corridor::Straighten(const LiveMesh& mesh, int most, bool areaChanges) const {
    Line line;
    if (Empty()) return line;
    // `most` must be at least 1, because the address of the first point is taken below.
    line.Points.resize(most);
    line.Entered.resize(most);
    int count = 0;
    const int options = areaChanges ? DT_STRAIGHTPATH_AREA_CROSSINGS : 0;
    if (dtStatusFailed(mesh.Query().findStraightPath(&Position.x, &End.x, Polygons.data(),
                                                     static_cast<int>(Polygons.size()), &line.Points[0].x, nullptr,
                                                     line.Entered.data(), &count, most, options))) {
        // A failed search gives an empty line, which `Length` counts as 0.
        count = 0;
    }
    line.Points.resize(count);
    line.Entered.resize(count);
    return line;
}

float Corridor::Length(const LiveMesh& mesh) const {
    // Room for both ends and a corner for each polygon.
    const Line line = Straighten(mesh, static_cast<int>(Polygons.size()) + 2);
    if (line.Points.empty()) return 0;
    float length = 0;
    for (size_t i = 1; i < line.Points.size(); ++i) length += Distance(line.Points[i - 1], line.Points[i]);
    // A line cut short by a rebuilt tile further on goes straight on from there.
    if (line.Entered.back() != 0) length += Distance(line.Points.back(), End);
    return length;
}

}  // namespace engine
