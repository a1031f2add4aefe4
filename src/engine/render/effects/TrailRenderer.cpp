/*
 * Keeps a queue of ageing world positions, oldest at the front, and turns it into a ribbon mesh.
 * Advance ages the points, trims the tail and then adds new points at the back, so the queue stays
 * sorted by age. Ribbon derives positions and ages in [0, 1] from the queue and adds the object's
 * present place. The bounds and the mesh are both made from Ribbon, so they describe the same
 * shape.
 */
#include "engine/render/effects/TrailRenderer.h"

#include "engine/core/Fields.h"
#include "engine/render/effects/EffectGeometry.h"
#include "engine/render/effects/LineRenderer.h"
#include "engine/render/effects/Varying.h"
#include "engine/scene/Object.h"

namespace engine {

REGISTER_TYPE(TrailRenderer);

void TrailRenderer::Describe(Fields<TrailRenderer>& fields) {
    fields.Extends<Renderer>();
    fields.Add("Time", &TrailRenderer::Time);
    fields.Add("MinVertexDistance", &TrailRenderer::MinVertexDistance);
    fields.Add("Emitting", &TrailRenderer::Emitting);
    fields.Add("Width", &TrailRenderer::Width);
    fields.Add("WidthCurve", &TrailRenderer::WidthCurve);
    fields.Add("Colors", &TrailRenderer::Colors);
    fields.Add("Texture", &TrailRenderer::Texture);
    fields.Add("TileLength", &TrailRenderer::TileLength);
    fields.Add("CornerVertices", &TrailRenderer::CornerVertices);
    fields.Add("CapVertices", &TrailRenderer::CapVertices);
    fields.Operation("Clear", &TrailRenderer::Clear);
}

void TrailRenderer::Clear() {
    points.clear();
}

void TrailRenderer::OnEnable() {
    EffectRenderer::OnEnable();
    // A trail starts where its object is now, not where it was when it last went off.
    points.clear();
    // With this point down, Advance leaves the next one only after the object has moved
    // MinVertexDistance.
    if (Emitting) points.push_back({Owner().Position(), 0});
}

void TrailRenderer::Advance(float delta, float /*realDelta*/) {
    for (TrailPoint& point : points) point.Age += delta;
    // The oldest point slides towards the next as it runs out of time, so the tail shortens smoothly.
    while (points.size() >= 2 && points[1].Age >= Time) points.pop_front();
    if (!points.empty() && points.front().Age >= Time) {
        // A lone point has no neighbour to slide towards, so it goes at once.
        if (points.size() == 1) {
            points.clear();
        } else {
            TrailPoint& oldest = points.front();
            const TrailPoint& next = points[1];
            // The loop above leaves next.Age below Time, so t stays under 1. With Time 5 and ages
            // 5.2 and 4.8, t is 0.2 / 0.4 = 0.5: the point moves halfway and its age is set back
            // to 5.
            const float t = (oldest.Age - Time) / std::max(oldest.Age - next.Age, 1e-6f);
            oldest = {LerpUnclamped(oldest.Position, next.Position, Clamp01(t)), Time};
        }
    }
    // This comes after the ageing, so a trail that has stopped emitting still runs out.
    if (!Emitting) return;
    const Vec3 here = Owner().Position();
    if (points.empty() || Distance(points.back().Position, here) >= MinVertexDistance) points.push_back({here, 0});
}

std::vector<RibbonPoint> TrailRenderer::Ribbon() const {
    std::vector<RibbonPoint> ribbon;
    ribbon.reserve(points.size() + 1);
    // Keeps the division below finite when Time is 0.
    const float life = std::max(Time, 1e-6f);
    for (const TrailPoint& point : points) ribbon.push_back({point.Position, Clamp01(point.Age / life)});
    const Vec3 here = Owner().Position();
    // A point left in this same place would make a segment of no length, hence the small
    // threshold.
    if (Emitting && (ribbon.empty() || Distance(ribbon.back().Position, here) > 1e-4f)) ribbon.push_back({here, 0});
    return ribbon;
}

bool TrailRenderer::HasGeometry() const {
    // One point is enough while emitting, as Ribbon adds the object's place as the second.
    return Width > 0 && (points.size() >= 2 || (Emitting && !points.empty()));
}

Bounds TrailRenderer::EffectBounds() const {
    Bounds bounds;
    for (const RibbonPoint& point : Ribbon()) bounds.Add(point.Position);
    // An empty curve means a factor of 1, but Largest would give 0 for it, so it is handled first.
    const float widest = WidthCurve.Keys.empty() ? 1.0f : Varying::Along(WidthCurve).Largest();
    const float reach = Width * std::max(widest, 0.0f);
    return bounds.Empty() ? bounds : Bounds{bounds.Min - reach, bounds.Max + reach};
}

void TrailRenderer::Build(Mesh& mesh, const Eye& eye) {
    const RibbonStyle style = StyleOf(Width, WidthCurve, Colors, Texture, TileLength, CornerVertices, CapVertices);
    AppendRibbon(mesh, Ribbon(), style, eye.Position, eye.Parallel ? std::optional(eye.Forward()) : std::nullopt);
}

}  // namespace engine
