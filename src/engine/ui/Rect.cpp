/*
 * Sets how a rectangle hangs in its parent and maps between its units and the screen, from the
 * area and maps of the last layout.
 */
#include "engine/ui/Rect.h"

#include "engine/core/Fields.h"
#include "engine/scene/Object.h"

namespace engine {

REGISTER_TYPE(Rect);

void Rect::Describe(Fields<Rect>& fields) {
    fields.Add("AnchorMin", &Rect::AnchorMin);
    fields.Add("AnchorMax", &Rect::AnchorMax);
    fields.Add("Pivot", &Rect::Pivot);
    fields.Add("Position", &Rect::Position);
    fields.Add("Size", &Rect::Size);
    fields.Order(-100);
}

void Rect::Hang(const Anchoring& anchoring) {
    AnchorMin = anchoring.AnchorMin;
    AnchorMax = anchoring.AnchorMax;
    Pivot = anchoring.Pivot;
    Position = anchoring.Position;
    Size = anchoring.Size;
}

void Rect::PinTo(Vec2 point, Vec2 size, Vec2 position) {
    Hang({point, point, point, position, size});
}

void Rect::Stretch(const Vec4& inset) {
    const Vec2 low(inset.x, inset.y);
    const Vec2 high(inset.z, inset.w);
    // The anchors span the parent, so `Size` is what comes off it, and `Position` makes up for the
    // current pivot. Insets (10, 20, 30, 40) about a centred pivot give `Position` (-10, -10) and
    // `Size` (-40, -60).
    Hang({{0, 0}, {1, 1}, Pivot, low - (low + high) * Pivot, -(low + high)});
}

Vec2 Rect::FromScreen(Vec2 pixels) const {
    return Apply(glm::inverse(ToScreen()), pixels);
}

Affine Rect::OwnMap() const {
    const Object& object = Owner();
    const Vec3 right = object.LocalRotation() * kRight;
    const float turn = std::atan2(right.y, right.x) * kRadToDeg;
    const Vec2 scale = Vec2(object.LocalScale()) * VisualScale;
    if (turn == 0 && scale == Vec2(1)) return Affine(1);
    // The pivot point comes from `area`, which must be laid out first.
    return ScaleAndTurnAbout(area.PointAt(Pivot), scale, turn);
}

}  // namespace engine
