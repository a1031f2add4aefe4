#pragma once

#include <span>
#include <vector>

#include "engine/render/effects/EffectRenderer.h"
#include "engine/render/effects/Ribbon.h"

namespace engine {

enum class LineAlignment {
    View,  ///< turns about its own length to face the camera
    Flat,  ///< lies across its object's up axis, as a route drawn on the streets
};

/// A ribbon through points: a rope, a laser, a route. Width and colour run along its length, from the first point
/// (0) to the last (1); u runs along it and v across it. With `_Progress` on a Reveal material it is drawn only up
/// to that share of its length.
class LineRenderer : public EffectRenderer {
public:
    std::vector<Vec3> Positions;
    bool UseWorldSpace = true;  ///< else the points are in its object's space, and move with it
    bool Loop = false;          ///< joins the last point back to the first
    float Width = 0.1f;         ///< metres
    Curve WidthCurve;           ///< multiplies Width along the line; none: 1
    Gradient Colors;            ///< along the line; none: white
    LineAlignment Alignment = LineAlignment::View;
    LineTexture Texture = LineTexture::Stretch;
    float TileLength = 1;    ///< metres of line to each repeat of the texture, when it tiles
    int CornerVertices = 0;  ///< rounds each bend with this many more points
    int CapVertices = 0;     ///< rounds each end with a half disc of this many more points

    static void Describe(Fields<LineRenderer>& fields);

    int PositionCount() const { return static_cast<int>(Positions.size()); }
    /// New points start at the origin.
    void SetPositionCount(int count);
    void SetPosition(int index, const Vec3& position);
    void SetPositions(std::span<const Vec3> positions);
    /// The points in the world, with the first again at the end of a loop.
    std::vector<Vec3> WorldPositions() const;

protected:
    bool HasGeometry() const override;
    Bounds EffectBounds() const override;
    void Build(Mesh& mesh, const Eye& eye) override;
};

/// Reads a ribbon's look from the fields that lines and trails share.
RibbonStyle StyleOf(float width, const Curve& widthCurve, const Gradient& colors, LineTexture texture, float tileLength,
                    int cornerVertices, int capVertices);

}  // namespace engine
