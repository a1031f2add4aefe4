/*
 * Builds the shore as cuts along rays from the origin, each crossing the kerb, the pavement's edge
 * and the waterline. The constructor first turns the plan's coast points into a fine waterline,
 * then makes a cut through every corner of the three outlines. Through and Inland find their
 * crossings with Leave, so each outline must surround the origin anticlockwise.
 */
#include "bake/city/layout/Coast.h"

#include <algorithm>
#include <stdexcept>

namespace bake::city {
namespace {

constexpr float kPieceLength = 12;

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// A Catmull-Rom curve: it runs from a at t = 0 to b at t = 1, and the outer two points only shape
// its bend.
Vec2 Spline(Vec2 before, Vec2 a, Vec2 b, Vec2 after, float t) {
    return a + 0.5F * t *
                   (b - before + t * (2.F * before - 5.F * a + 4.F * b - after + t * (3.F * (a - b) + after - before)));
}

struct Crossing {
    Vec2 At;
    size_t Edge;
};

/// Where a ray from the origin leaves an anticlockwise outline.
Crossing Leave(const std::vector<Vec2>& outline, Vec2 direction) {
    // The edge is the one whose ends lie on either side of the ray; a counts and b does not, so a
    // shared corner belongs to one edge. From (10, -10) to (10, 10), direction (2, 1) is stretched
    // by 200 / 40 = 5 to (10, 5).
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        if (Cross(a, direction) >= 0 && Cross(direction, b) > 0)
            return {direction * (Cross(a, b) / Cross(direction, b - a)), i};
    }
    throw std::runtime_error("the coast and the blocks must surround the origin, the coast anticlockwise");
}

}  // namespace

Coast::Coast(const CityPlan& plan, const StreetGrid& grid)
    : kerb(grid.Outline(0)), pavement(grid.Outline(kPavementWidth)) {
    const size_t count = plan.Coast.size();
    for (size_t i = 0; i < count; ++i) {
        const auto point = [&](size_t offset) { return plan.Coast[(i + offset) % count].At; };
        const ShoreKind kind = plan.Coast[i].Shore;
        // A stretch of 30 m gives 3 pieces, at t = 0, 1/3 and 2/3; its end is the first point of
        // the next stretch.
        const float pieces = std::ceil(glm::distance(point(0), point(1)) / kPieceLength);
        for (int piece = 0; piece < static_cast<int>(pieces); ++piece) {
            const float t = static_cast<float>(piece) / pieces;
            waterline.push_back(kind == ShoreKind::Quay ? glm::mix(point(0), point(1), t)
                                                        : Spline(point(count - 1), point(0), point(1), point(2), t));
            kinds.push_back(kind);
        }
    }
    // Through needs waterline and kinds complete, so the cuts come last.
    std::vector<Vec2> corners = waterline;
    corners.insert(corners.end(), kerb.begin(), kerb.end());
    corners.insert(corners.end(), pavement.begin(), pavement.end());
    std::stable_sort(corners.begin(), corners.end(),
                     [](Vec2 a, Vec2 b) { return std::atan2(a.y, a.x) < std::atan2(b.y, b.x); });
    for (const Vec2& corner : corners) Cuts.push_back(Through(corner));
}

ShoreCut Coast::Through(Vec2 point) const {
    const Crossing water = Leave(waterline, point);
    return {Leave(kerb, point).At, Leave(pavement, point).At, water.At, kinds[water.Edge]};
}

float Coast::Inland(Vec2 point) const {
    // The origin has no direction of its own, and Leave finds no edge for a zero vector, so it is
    // measured eastwards.
    const Vec2 direction = point == Vec2() ? Vec2(1, 0) : point;
    return glm::length(Leave(waterline, direction).At) - glm::length(point);
}

}  // namespace bake::city
