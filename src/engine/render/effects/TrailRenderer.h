#pragma once

#include <deque>

#include "engine/render/effects/EffectRenderer.h"
#include "engine/render/effects/Ribbon.h"

namespace engine {

/// A point its object has left behind.
struct TrailPoint {
    Vec3 Position{};  ///< in the world
    float Age = 0;    ///< seconds of game time
};

/// A ribbon along the way its object has come: a point is left each time it has moved `MinVertexDistance` from the
/// last, and lives `Time` seconds. Width and colour run from the object (0) to the oldest point (1), by age, so the
/// tail thins and fades as it goes; u runs from the oldest point (0) to the object (1). It ages with game time.
class TrailRenderer : public EffectRenderer {
public:
    float Time = 5;                  ///< seconds a point lives
    float MinVertexDistance = 0.1f;  ///< metres
    bool Emitting = true;            ///< leaves points; when false, those left age away
    float Width = 0.1f;              ///< metres
    Curve WidthCurve;                ///< multiplies Width; none: 1
    Gradient Colors;                 ///< none: white
    LineTexture Texture = LineTexture::Stretch;
    float TileLength = 1;  ///< metres
    int CornerVertices = 0;
    int CapVertices = 0;

    static void Describe(Fields<TrailRenderer>& fields);

    /// Forgets every point, as when a pooled projectile is fired anew.
    void Clear();
    /// Oldest first; the object itself, where the ribbon begins, is not among them.
    const std::deque<TrailPoint>& Points() const { return points; }

protected:
    void OnEnable() override;

    bool HasGeometry() const override;
    Bounds EffectBounds() const override;
    void Build(Mesh& mesh, const Eye& eye) override;
    void Advance(float delta, float realDelta) override;
    bool IsLive() const override { return true; }

private:
    /// The points and the object's own place, oldest first, with where each lies along the trail.
    std::vector<RibbonPoint> Ribbon() const;

    std::deque<TrailPoint> points;
};

}  // namespace engine
