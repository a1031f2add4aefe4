#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Box.h"

namespace engine {

template <class T>
class Fields;

/// An object's rectangle on a canvas, hung in its parent's by anchors and a pivot (see `Anchoring`), in canvas
/// units with y up. The object's own rotation about z and its scale turn and scale the rectangle about its pivot,
/// and everything below it too. A layout group above it may place it instead.
class Rect : public Component {
public:
    Vec2 AnchorMin{0.5f, 0.5f};
    Vec2 AnchorMax{0.5f, 0.5f};
    Vec2 Pivot{0.5f, 0.5f};
    Vec2 Position{0, 0};
    Vec2 Size{100, 100};

    static void Describe(Fields<Rect>& fields);

    Anchoring Hanging() const { return {AnchorMin, AnchorMax, Pivot, Position, Size}; }
    void Hang(const Anchoring& anchoring);
    /// Anchors and pivot at one point of the parent, e.g. (0, 1) for its top left corner.
    void PinTo(Vec2 point, Vec2 size, Vec2 position = {0, 0});
    /// Anchored to the parent's corners, `inset` in from each (left, bottom, right, top).
    void Stretch(const Vec4& inset = Vec4(0));

    // Set by the interface when it lays out, once a frame and before pointers are handled.

    /// In the parent's units.
    const Box& Area() const { return area; }
    Affine ToScreen() const { return canvasToScreen * toCanvas; }
    /// A screen point in this rectangle's units.
    Vec2 FromScreen(Vec2 pixels) const;
    bool ContainsScreenPoint(Vec2 pixels) const { return area.Contains(FromScreen(pixels)); }
    /// The upright bounds on the screen.
    Box ScreenBounds() const { return Apply(ToScreen(), area); }

    /// Moves `Position`, and the laid-out area with it until the next layout.
    void Shift(Vec2 by) {
        Position += by;
        area = area.Moved(by);
    }

    /// Extra scale while pressed, and the like; multiplies the object's own.
    float VisualScale = 1;

private:
    friend class Ui;

    /// This rectangle's own turn and scale about its pivot.
    Affine OwnMap() const;

    Box area;
    Affine toCanvas{1};
    Affine canvasToScreen{1};
};

}  // namespace engine
