#pragma once

#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

/// How a text is set. Lengths are in the units of `Size`.
struct TextStyle {
    float Size = 32;  ///< the em
    TextAlign Align = TextAlign::Left;
    TextVerticalAlign VerticalAlign = TextVerticalAlign::Top;
    bool Wrap = true;
    float LineSpacing = 1;  ///< times the font's own
    bool UpperCase = false;
    Color Colour = kWhite;
};

struct PlacedGlyph {
    GlyphId Glyph;
    Vec2 Pen;    ///< on the baseline, from the box's bottom left corner, y up
    float Size;  ///< its em: larger for icons
    Color Colour;
};

struct TextLine {
    size_t FirstGlyph = 0;
    size_t GlyphCount = 0;
    float Width = 0;
    float Baseline = 0;  ///< from the box's bottom
};

/// A text set in a box. With `Wrap`, lines break at spaces so as to fit the box's width, and a word too long for
/// a line alone breaks anywhere; a newline always breaks.
struct TextLayout {
    std::vector<PlacedGlyph> Glyphs;
    std::vector<TextLine> Lines;
    Vec2 Size{0, 0};  ///< of the ink's lines: the widest line, and the lines' height
};

/// `box` is the size of the box; its height serves only the vertical alignment.
TextLayout LayoutText(const Font& font, std::span<const TextSpan> spans, const TextStyle& style, Vec2 box);
/// The size a text would take, unbroken but at newlines, or broken to `width` when that is given.
Vec2 MeasureText(const Font& font, std::span<const TextSpan> spans, const TextStyle& style, float width = kInfinity);

}  // namespace engine
