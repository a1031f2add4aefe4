/*
 * Turns a list of points into a camera-facing or flat ribbon. WorldPositions is the shared source
 * for both EffectBounds, which is asked before building, and Build, so culling and drawing see the
 * same points. Build works out how far along the line each point lies and leaves the triangles to
 * AppendRibbon.
 */
#include "engine/render/effects/LineRenderer.h"

#include "engine/core/Fields.h"
#include "engine/render/effects/EffectGeometry.h"
#include "engine/render/effects/Varying.h"
#include "engine/scene/Object.h"

namespace engine {

REGISTER_TYPE(LineRenderer);

namespace {

/// How far the ribbon may stand out from its points, in its widths: the longest miter.
constexpr float kWidestReach = 1;

}  // namespace

RibbonStyle StyleOf(float width, const Curve& widthCurve, const Gradient& colors, LineTexture texture, float tileLength,
                    int cornerVertices, int capVertices) {
    return {.Width = width,
            .WidthCurve = widthCurve,
            .Colors = colors,
            .Texture = texture,
            .TileLength = tileLength,
            .CornerVertices = cornerVertices,
            .CapVertices = capVertices};
}

void LineRenderer::Describe(Fields<LineRenderer>& fields) {
    fields.Extends<Renderer>();
    fields.Add("Positions", &LineRenderer::Positions);
    fields.Add("UseWorldSpace", &LineRenderer::UseWorldSpace);
    fields.Add("Loop", &LineRenderer::Loop);
    fields.Add("Width", &LineRenderer::Width);
    fields.Add("WidthCurve", &LineRenderer::WidthCurve);
    fields.Add("Colors", &LineRenderer::Colors);
    fields.Add("Alignment", &LineRenderer::Alignment);
    fields.Add("Texture", &LineRenderer::Texture);
    fields.Add("TileLength", &LineRenderer::TileLength);
    fields.Add("CornerVertices", &LineRenderer::CornerVertices);
    fields.Add("CapVertices", &LineRenderer::CapVertices);
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line; shrinking drops points from the end, and those that
    // remain keep their places.
    Positions.resize(static_cast<size_t>(std::max(count, 0)), kZero);
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index < 0 || index >= PositionCount()) {
        throw std::out_of_range(fmt::format("no point {} on a line of {}", index, PositionCount()));
    }
    Positions[static_cast<size_t>(index)] = position;
}

void LineRenderer::SetPositions(std::span<const Vec3> positions) {
    Positions.assign(positions.begin(), positions.end());
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    std::vector<Vec3> world = Positions;
    if (!UseWorldSpace) {
        for (Vec3& point : world) point = Owner().TransformPoint(point);
    }
    // Two points already make the whole line, so a loop needs at least three; closing two would
    // only run back over the same stretch.
    if (Loop && world.size() > 2) world.push_back(world.front());
    return world;
}

bool LineRenderer::HasGeometry() const {
    return Positions.size() >= 2 && Width > 0;
}

Bounds LineRenderer::EffectBounds() const {
    Bounds bounds;
    for (const Vec3& point : WorldPositions()) bounds.Add(point);
    // Grows the box by the widest the line gets: a Width of 0.1 and a curve peaking at 2 give 0.2
    // on every side. A curve that is negative throughout counts as 0, so the box cannot shrink.
    const float widest = WidthCurve.Keys.empty() ? 1.0f : Varying::Along(WidthCurve).Largest();
    const float reach = Width * std::max(widest, 0.0f) * kWidestReach;
    return bounds.Empty() ? bounds : Bounds{bounds.Min - reach, bounds.Max + reach};
}

void LineRenderer::Build(Mesh& mesh, const Eye& eye) {
    const std::vector<Vec3> world = WorldPositions();
    std::vector<RibbonPoint> points(world.size());
    float total = 0;
    for (size_t i = 0; i < world.size(); ++i) {
        if (i > 0) total += Distance(world[i - 1], world[i]);
        points[i] = {world[i], total};
    }
    // Points 1 and 3 metres apart in turn give 0, 0.25 and 1. If all points coincide the total is
    // 0, and Along is set to 0 instead of dividing by it.
    for (RibbonPoint& point : points) point.Along = total > 0 ? point.Along / total : 0;
    RibbonStyle style = StyleOf(Width, WidthCurve, Colors, Texture, TileLength, CornerVertices, CapVertices);
    if (Alignment == LineAlignment::Flat) style.Facing = Owner().Up();
    AppendRibbon(mesh, points, style, eye.Position, eye.Parallel ? std::optional(eye.Forward()) : std::nullopt);
}

}  // namespace engine
