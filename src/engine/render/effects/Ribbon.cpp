/*
 * Turns a polyline into a flat strip of triangles and appends it to a mesh. AppendRibbon first
 * passes its points through RoundCorners, measures the length of the result, then works out one
 * Edge for each point before it adds vertices, quads and end caps. The direction across the strip
 * is carried from point to point, so the points have to be handled in order.
 */
#include "engine/render/effects/Ribbon.h"

#include <algorithm>

#include "engine/assets/Mesh.h"
#include "engine/render/effects/EffectGeometry.h"

namespace engine {
namespace {

/// A miter keeps the width at a bend, but not beyond this many times its width at a sharp one.
constexpr float kLongestMiter = 2;

// Does not stop at `to`, so the caller keeps `metres` within the segment, as RoundCorners does
// with its cut.
Vec3 Along(const RibbonPoint& from, const RibbonPoint& to, float metres) {
    return from.Position + Normalized(to.Position - from.Position) * metres;
}

float WidthAt(const RibbonStyle& style, float along) {
    return style.Width * (style.WidthCurve.Keys.empty() ? 1.0f : style.WidthCurve.Evaluate(along));
}

/// The unit direction across the ribbon at a point where it runs along `tangent`.
Vec3 Across(const RibbonStyle& style, const Vec3& tangent, const Vec3& toEye, const Vec3& previous) {
    // The cross product vanishes where the ribbon runs straight along the line of sight or the
    // fixed normal; the last good side then stands in, so the strip does not collapse there.
    const Vec3 side = Normalized(Cross(tangent, style.Facing ? *style.Facing : toEye));
    return SqrLength(side) > 0 ? side : previous;
}

// One cross-section of the strip, whose two vertices are Center + Side and Center - Side.
struct Edge {
    Vec3 Center;
    Vec3 Side;  ///< half the width, towards the edge where v is 0
    Vec3 Normal;
    Color Tint;
    float U = 0;
};

// Adds a fan of `extra` + 1 triangles round the end's centre: with `extra` 2 the rim has four
// vertices, at 0, 60, 120 and 180 degrees. `outwards` points opposite ways at the two ends, so
// `first` swaps the winding to keep both caps facing the same side as the strip.
void AppendCap(Mesh& mesh, const Edge& end, const Vec3& outwards, int extra, bool first) {
    const uint32_t middle = AddVertex(mesh, end.Center, end.Normal, {end.U, 0.5f}, end.Tint);
    uint32_t previous = 0;
    for (int i = 0; i <= extra + 1; ++i) {
        // Round from the v = 0 edge to the v = 1 edge through the tip.
        const float angle = kPi * static_cast<float>(i) / static_cast<float>(extra + 1);
        const Vec3 rim = end.Side * std::cos(angle) + outwards * (Length(end.Side) * std::sin(angle));
        const float v = 0.5f - 0.5f * std::cos(angle);
        const uint32_t index = AddVertex(mesh, end.Center + rim, end.Normal, {end.U, v}, end.Tint);
        if (i > 0) {
            if (first) {
                mesh.Indices.insert(mesh.Indices.end(), {middle, index, previous});
            } else {
                mesh.Indices.insert(mesh.Indices.end(), {middle, previous, index});
            }
        }
        previous = index;
    }
}

}  // namespace

std::vector<RibbonPoint> RoundCorners(std::span<const RibbonPoint> points, int extra, float reach) {
    std::vector<RibbonPoint> rounded;
    if (extra <= 0 || points.size() < 3 || reach <= 0) return {points.begin(), points.end()};
    rounded.push_back(points.front());
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const RibbonPoint& before = points[i - 1];
        const RibbonPoint& corner = points[i];
        const RibbonPoint& after = points[i + 1];
        const float in = Distance(before.Position, corner.Position);
        const float out = Distance(corner.Position, after.Position);
        // Half a segment at most goes to each bend, so the arcs at its two ends cannot overlap:
        // with reach 0.05 and segments of 0.06 and 1, the cut is 0.03.
        const float cut = std::min({reach, in / 2, out / 2});
        // A corner that coincides with a neighbour has no length to cut; keeping it as it is also
        // avoids dividing by zero below.
        if (cut <= 0) {
            rounded.push_back(corner);
            continue;
        }
        const Vec3 start = Along(corner, before, cut);
        const Vec3 end = Along(corner, after, cut);
        // With `Along` 0.5 at the corner and 0.25 at the point before, a cut of 0.1 from a segment
        // of 1 gives 0.475.
        const float startAlong = LerpUnclamped(corner.Along, before.Along, cut / in);
        const float endAlong = LerpUnclamped(corner.Along, after.Along, cut / out);
        const int count = extra + 2;
        for (int k = 0; k < count; ++k) {
            // A quadratic curve with the corner as its control point.
            const float t = static_cast<float>(k) / static_cast<float>(count - 1);
            const Vec3 position = (1 - t) * (1 - t) * start + 2 * (1 - t) * t * corner.Position + t * t * end;
            // Two straight pieces that meet at the corner's own value halfway round the arc.
            const float along = t < 0.5f ? LerpUnclamped(startAlong, corner.Along, t * 2)
                                         : LerpUnclamped(corner.Along, endAlong, t * 2 - 1);
            rounded.push_back({position, along});
        }
    }
    rounded.push_back(points.back());
    return rounded;
}

void AppendRibbon(Mesh& mesh, std::span<const RibbonPoint> given, const RibbonStyle& style, const Vec3& eye,
                  std::optional<Vec3> parallel) {
    if (given.size() < 2) return;
    const std::vector<RibbonPoint> points = RoundCorners(given, style.CornerVertices, style.Width / 2);
    const size_t count = points.size();

    // Measured after rounding, so that u follows the path that is drawn.
    std::vector<float> metres(count, 0);
    for (size_t i = 1; i < count; ++i) metres[i] = metres[i - 1] + Distance(points[i - 1].Position, points[i].Position);
    const float total = metres.back();
    if (total <= 0) return;

    std::vector<Edge> edges(count);
    Vec3 side = kZero;
    for (size_t i = 0; i < count; ++i) {
        const Vec3& here = points[i].Position;
        const Vec3 in = i > 0 ? Normalized(here - points[i - 1].Position) : kZero;
        const Vec3 out = i + 1 < count ? Normalized(points[i + 1].Position - here) : kZero;
        // The sum of both unit directions halves the bend. It is zero where the line doubles
        // straight back, and `in` is used instead.
        const Vec3 tangent = Normalized(in + out);
        const Vec3 toEye = parallel ? -*parallel : Normalized(eye - here);
        side = Across(style, SqrLength(tangent) > 0 ? tangent : (SqrLength(in) > 0 ? in : out), toEye, side);
        // At a bend the edges stand further out, so the ribbon keeps its width across each segment.
        const float straightness = std::abs(Dot(tangent, SqrLength(in) > 0 ? in : out));
        // Straightness is the cosine of half the bend: a right angle gives 0.707 and a miter of
        // 1.41, while bends beyond 120 degrees are held at 2.
        const float miter = std::min(1 / std::max(straightness, 1 / kLongestMiter), kLongestMiter);
        const float width = WidthAt(style, points[i].Along);
        const float u =
            style.Texture == LineTexture::Stretch ? metres[i] / total : metres[i] / std::max(style.TileLength, 1e-4f);
        const Vec3 normal = style.Facing ? *style.Facing : toEye;
        edges[i] = {here, side * (width * miter / 2), normal, style.Colors.Evaluate(points[i].Along), u};
    }
    if (SqrLength(side) == 0) return;  // seen end on, all along
    // Points met before a side could be found take the first one found.
    for (Edge& edge : edges) {
        if (SqrLength(edge.Side) == 0) edge.Side = side * (WidthAt(style, 0) / 2);
    }

    // The mesh may already hold vertices, so indices count from here. Edge i owns `first` + 2i (v
    // 0) and the one after it (v 1); with `first` 10, the second quad is 12, 14, 15, 13.
    auto first = static_cast<uint32_t>(mesh.Positions.size());
    for (const Edge& edge : edges) {
        AddVertex(mesh, edge.Center + edge.Side, edge.Normal, {edge.U, 0}, edge.Tint);
        AddVertex(mesh, edge.Center - edge.Side, edge.Normal, {edge.U, 1}, edge.Tint);
    }
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const uint32_t a = first + 2 * i;
        mesh.AddQuad(a, a + 2, a + 3, a + 1);
    }
    if (style.CapVertices > 0) {
        AppendCap(mesh, edges.front(), Normalized(points[0].Position - points[1].Position), style.CapVertices, true);
        AppendCap(mesh, edges.back(), Normalized(points[count - 1].Position - points[count - 2].Position),
                  style.CapVertices, false);
    }
}

}  // namespace engine
