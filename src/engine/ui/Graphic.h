#pragma once

#include <memory>

#include "engine/core/Color.h"
#include "engine/render/Overlay.h"
#include "engine/scene/Component.h"
#include "engine/ui/Arrange.h"

namespace engine {

class GlyphAtlas;
class Material;
class Rect;
template <class T>
class Fields;

/// What a picture on a canvas is drawn with.
struct GraphicPaint {
    Overlay& Into;
    OverlayStyle Style;  ///< its scissor is the masks' above
    Affine ToScreen;     ///< from the rectangle's units to pixels
    Box Area;            ///< the rectangle, in its units
    float Alpha = 1;     ///< of the canvas groups above
    GlyphAtlas& Atlas;
};

/// Something drawn in an object's rectangle. A graphic that is a pointer target makes its rectangle catch pointers.
/// A material may add to how it is drawn: additive blending, "_MixFactor" to drain colour, and "_ShineLocation",
/// "_ShineWidth" and "_EmissionGain" for a passing gleam; its base colour multiplies, and its texture stands in for a
/// missing picture.
class Graphic : public Component {
public:
    Color Colour = kWhite;
    bool PointerTarget = true;
    std::shared_ptr<engine::Material> Material;

    static void Describe(Fields<Graphic>& fields);

    /// A widget's tint for its state (pressed, disabled): it multiplies `Colour`.
    Color StateTint = kWhite;

    /// The colour to draw in, with everything multiplied in.
    Color DrawnColour(float alpha) const;
    /// The style with the material's part added.
    OverlayStyle StyleFor(const OverlayStyle& base, std::shared_ptr<const Texture> image) const;

    virtual void Draw(const GraphicPaint& paint) = 0;
    /// The size it would like to be; `width` is the width it will get, when known.
    virtual LayoutSizes Measure(float width) const;
};

}  // namespace engine
