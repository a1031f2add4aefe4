#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/core/Curve.h"

namespace engine {

class Mesh;

/// A point of a line or trail on its way to becoming a ribbon.
struct RibbonPoint {
    Vec3 Position{};  ///< in the world
    float Along = 0;  ///< 0 to 1 from the first point to the last: where its width and colour are read
};

enum class LineTexture {
    Stretch,  ///< u runs from 0 to 1 over the whole length
    Tile,     ///< u grows by 1 every TileLength metres
};

/// How a ribbon looks, by what each point's `Along` reads.
struct RibbonStyle {
    float Width = 0.1f;  ///< metres, across the whole ribbon
    Curve WidthCurve;    ///< multiplies Width; none: 1
    Gradient Colors;     ///< none: white
    LineTexture Texture = LineTexture::Stretch;
    float TileLength = 1;        ///< metres
    int CornerVertices = 0;      ///< rounds each bend with this many more points
    int CapVertices = 0;         ///< rounds each end with a half disc of this many more points
    std::optional<Vec3> Facing;  ///< a fixed normal the ribbon lies across; none: it turns to the eye
};

/// Rounds the bends of a polyline: each inner point gives way to an arc of `extra` + 2 points, cut no further
/// along its segments than `reach` metres nor past their middles. `Along` follows the points it lies between.
std::vector<RibbonPoint> RoundCorners(std::span<const RibbonPoint> points, int extra, float reach);

/// Adds the ribbon through `points` to `mesh`, facing `eye` (a point, or the far-away viewer of a parallel view
/// when `parallel` gives its line of sight). Clockwise seen from the eye; v is 0 on one edge and 1 on the other.
void AppendRibbon(Mesh& mesh, std::span<const RibbonPoint> points, const RibbonStyle& style, const Vec3& eye,
                  std::optional<Vec3> parallel = std::nullopt);

}  // namespace engine
