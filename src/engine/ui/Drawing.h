#pragma once

#include "engine/render/Overlay.h"
#include "engine/ui/Box.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class GlyphAtlas;
class Sprite;

enum class FillMethod { Horizontal, Vertical, Radial };
/// Where a fill starts: a side for a linear fill, or the direction from the centre for a radial one.
enum class FillOrigin { Left, Right, Bottom, Top };

/// Where a picture's texture is: (0, 0) at the texture's top left.
struct UvBox {
    Vec2 TopLeft{0, 0};
    Vec2 BottomRight{1, 1};

    /// The texture place of a point at fractions of the picture, (0, 0) bottom left.
    Vec2 At(Vec2 fraction) const;
};

/// Each of these adds triangles in a rectangle's own units, which `toScreen` maps to pixels.

void DrawQuad(Overlay& overlay, const OverlayStyle& style, const Affine& toScreen, const Box& rect, const UvBox& uv,
              Color tint);
/// Nine pieces: corners unstretched at `border` units (left, bottom, right, top), edges stretched one way, the
/// middle both. Borders wider than the rectangle shrink in proportion.
void DrawSliced(Overlay& overlay, const OverlayStyle& style, const Affine& toScreen, const Box& rect, const UvBox& uv,
                const Vec4& border, const Vec4& borderUv, Color tint, bool fillCentre = true);
/// The share `amount` (0 to 1) of the picture: cut straight from a side, or swept about the centre like a clock
/// hand from `origin`.
void DrawFilled(Overlay& overlay, const OverlayStyle& style, const Affine& toScreen, const Box& rect, const UvBox& uv,
                FillMethod method, FillOrigin origin, float amount, bool clockwise, Color tint);
/// The corners of a radial fill in fractions of its rectangle, (0, 0) bottom left: the centre first, then the
/// edge from the origin on round to where the fill ends.
std::vector<Vec2> RadialFillOutline(FillOrigin origin, float amount, bool clockwise);

struct TextPaint {
    const Font* Typeface = nullptr;
    GlyphAtlas* Atlas = nullptr;
    float Outline = 0;  ///< units; 0 for none
    Color OutlineColour = kBlack;
    float Alpha = 1;  ///< multiplies every colour
};

/// The glyphs of a layout set in `rect`. Glyphs are drawn at their size in pixels, on whole pixels when the map
/// does not turn them, so that text is crisp at any scale.
void DrawText(Overlay& overlay, const OverlayStyle& style, const Affine& toScreen, const Box& rect,
              const TextLayout& layout, const TextPaint& paint);

/// Pixels for one unit of a map, on average over its two axes.
float ScaleOf(const Affine& map);

}  // namespace engine
