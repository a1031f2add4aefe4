#pragma once

#include "engine/core/Math.h"

namespace engine {

/// An upright rectangle by its corners: bottom left `Min`, top right `Max`, y up.
struct Box {
    Vec2 Min{0, 0};
    Vec2 Max{0, 0};

    static Box At(Vec2 bottomLeft, Vec2 size) { return {bottomLeft, bottomLeft + size}; }

    Vec2 Size() const { return Max - Min; }
    Vec2 Center() const { return (Min + Max) * 0.5f; }
    float Width() const { return Max.x - Min.x; }
    float Height() const { return Max.y - Min.y; }
    /// The point at fractions of the box: (0, 0) bottom left, (1, 1) top right.
    Vec2 PointAt(Vec2 fraction) const { return Min + Size() * fraction; }
    /// Edges included.
    bool Contains(Vec2 point) const {
        return point.x >= Min.x && point.x <= Max.x && point.y >= Min.y && point.y <= Max.y;
    }
    /// Empty (`Max` not beyond `Min`) when they do not meet.
    Box Intersect(const Box& other) const;
    Box Moved(Vec2 by) const { return {Min + by, Max + by}; }
    /// Grown by left, bottom, right and top (shrunk when negative).
    Box Grown(const Vec4& edges) const { return {Min - Vec2(edges.x, edges.y), Max + Vec2(edges.z, edges.w)}; }
    bool Empty() const { return Max.x <= Min.x || Max.y <= Min.y; }

    bool operator==(const Box&) const = default;
};

/// How a rectangle hangs in its parent's. The anchors are fractions of the parent: where the rectangle's corners
/// are pinned, before the offsets. With both anchors at one point, `Size` is the size; apart, it is what is added to
/// the distance between them. `Position` is from the anchors' reference point (their point, or the point within
/// their span at the pivot's fractions) to the pivot.
struct Anchoring {
    Vec2 AnchorMin{0.5f, 0.5f};
    Vec2 AnchorMax{0.5f, 0.5f};
    Vec2 Pivot{0.5f, 0.5f};
    Vec2 Position{0, 0};
    Vec2 Size{100, 100};
};

Box PlaceInParent(const Box& parent, const Anchoring& anchoring);
/// The anchoring's `Position` and `Size` that would give `wanted` in `parent`, keeping anchors and pivot.
Anchoring FitToBox(const Box& parent, Anchoring anchoring, const Box& wanted);

enum class ScaleMode {
    Expand,  ///< the reference area fits inside the screen; the canvas grows on the other side
    Shrink,  ///< the screen fits inside the reference area
    Match,   ///< between width (0) and height (1), averaged as logarithms
    Fixed,   ///< one canvas unit a pixel, times the factor
};

/// Screen pixels for one canvas unit.
float CanvasScale(Vec2 screen, Vec2 reference, ScaleMode mode, float match = 0.5f);

/// A map from one plane to another: rotation, scale and offset, applied to points as (x, y, 1).
using Affine = glm::mat3;

Affine Translation(Vec2 offset);
/// Scales and then turns counter-clockwise by `degrees`, about `centre`.
Affine ScaleAndTurnAbout(Vec2 centre, Vec2 scale, float degrees);
Vec2 Apply(const Affine& map, Vec2 point);
/// The upright box around a mapped box.
Box Apply(const Affine& map, const Box& box);

}  // namespace engine
