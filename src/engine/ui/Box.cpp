/*
 * Places rectangles by their anchors, finds the canvas scale and builds the maps that move, scale
 * and turn points. `PlaceInParent` and `FitToBox` are inverses, so a change to the formula in one
 * needs the matching change in the other.
 */
#include "engine/ui/Box.h"

#include <algorithm>

namespace engine {

Box Box::Intersect(const Box& other) const {
    return {glm::max(Min, other.Min), glm::min(Max, other.Max)};
}

// In a parent 200 wide with anchors at 0 and 1, `Size` -20, pivot 0.5 and `Position` 0, the width
// is 180, the pivot lies at 100 and the box runs from 10 to 190.
Box PlaceInParent(const Box& parent, const Anchoring& anchoring) {
    const Vec2 anchorMin = parent.PointAt(anchoring.AnchorMin);
    const Vec2 anchorMax = parent.PointAt(anchoring.AnchorMax);
    const Vec2 size = anchorMax - anchorMin + anchoring.Size;
    const Vec2 pivot = (anchorMin + (anchorMax - anchorMin) * anchoring.Pivot) + anchoring.Position;
    const Vec2 min = pivot - size * anchoring.Pivot;
    return {min, min + size};
}

Anchoring FitToBox(const Box& parent, Anchoring anchoring, const Box& wanted) {
    const Vec2 anchorMin = parent.PointAt(anchoring.AnchorMin);
    const Vec2 anchorMax = parent.PointAt(anchoring.AnchorMax);
    anchoring.Size = wanted.Size() - (anchorMax - anchorMin);
    anchoring.Position = wanted.PointAt(anchoring.Pivot) - (anchorMin + (anchorMax - anchorMin) * anchoring.Pivot);
    return anchoring;
}

float CanvasScale(Vec2 screen, Vec2 reference, ScaleMode mode, float match) {
    const Vec2 ratio = screen / glm::max(reference, Vec2(1));
    switch (mode) {
        case ScaleMode::Expand: return std::min(ratio.x, ratio.y);
        case ScaleMode::Shrink: return std::max(ratio.x, ratio.y);
        // Logarithms make doubling and halving cancel out: ratios 2 and 0.5 at a match of 0.5 give
        // 1, where a plain average would give 1.25.
        case ScaleMode::Match: return std::exp2(LerpUnclamped(std::log2(ratio.x), std::log2(ratio.y), Clamp01(match)));
        case ScaleMode::Fixed: break;
    }
    return match;
}

Affine Translation(Vec2 offset) {
    Affine map(1);
    // The matrix is indexed by column, and the third column is the offset.
    map[2] = Vec3(offset, 1);
    return map;
}

Affine ScaleAndTurnAbout(Vec2 centre, Vec2 scale, float degrees) {
    const float c = std::cos(degrees * kDegToRad);
    const float s = std::sin(degrees * kDegToRad);
    Affine turn(1);
    turn[0] = Vec3(c * scale.x, s * scale.x, 0);
    turn[1] = Vec3(-s * scale.y, c * scale.y, 0);
    // Applied from right to left: the centre goes to the origin, the turn acts there, and the
    // centre is put back.
    return Translation(centre) * turn * Translation(-centre);
}

Vec2 Apply(const Affine& map, Vec2 point) {
    return Vec2(map * Vec3(point, 1));
}

Box Apply(const Affine& map, const Box& box) {
    // All four corners are needed, since after a turn any of them may be the outermost.
    const Vec2 corners[] = {Apply(map, box.Min), Apply(map, box.Max), Apply(map, Vec2(box.Min.x, box.Max.y)),
                            Apply(map, Vec2(box.Max.x, box.Min.y))};
    Box bounds{corners[0], corners[0]};
    for (const Vec2& corner : corners) {
        bounds.Min = glm::min(bounds.Min, corner);
        bounds.Max = glm::max(bounds.Max, corner);
    }
    return bounds;
}

}  // namespace engine
