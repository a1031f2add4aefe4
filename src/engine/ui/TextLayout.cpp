/*
 * Sets text in three passes: Shape turns spans into a flat list of glyphs with advances,
 * BreakLines cuts that list into index ranges, and LayoutText places each range from the box's
 * bottom left corner with y up. Font figures are fractions of the em and are multiplied by the
 * size here. MeasureText runs the same passes and keeps only the size, so measured and drawn text
 * break alike.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine {
namespace {

constexpr char32_t kSpace = U' ';
constexpr char32_t kNewline = U'\n';
// Not a space to IsSpace, so lines do not break at it; it takes up width but is not drawn.
constexpr char32_t kNoBreakSpace = 0xA0;

/// One glyph before it is placed on a line.
struct Item {
    GlyphId Glyph;
    char32_t Code = 0;  ///< 0 for an icon
    float Advance = 0;
    float Size = 0;
    float Rise = 0;  ///< of its baseline above the line's
    Color Colour;
};

std::vector<Item> Shape(const Font& font, std::span<const TextSpan> spans, const TextStyle& style) {
    std::vector<Item> items;
    const float iconSize = style.Size * font.IconScale();
    // Puts the icon's middle at half the height of capitals. With size 32, cap height 0.7, icon
    // scale 1.25 and icon middle 0.35, the icon is 40 high and its rise is 11.2 - 14 = -2.8.
    const float iconRise = font.CapHeight() * style.Size / 2 - font.IconMiddle() * iconSize;
    for (const TextSpan& span : spans) {
        const Color colour = span.Colour.value_or(style.Colour);
        if (!span.Icon.empty()) {
            const GlyphId icon = font.Icon(span.Icon);
            items.push_back({icon, 0, font.Advance(icon) * iconSize, iconSize, iconRise, colour});
            continue;
        }
        for (const char32_t code : style.UpperCase ? ToUpper(span.Text) : span.Text) {
            // Dropped so that a carriage return and newline pair makes one break.
            if (code == U'\r') continue;
            const GlyphId glyph = font.Glyph(code == kNewline ? kSpace : code);
            // Kerning goes into the previous glyph's advance, moving the pen before this glyph; it
            // applies across spans as well.
            if (!items.empty()) items.back().Advance += font.Kerning(items.back().Glyph, glyph) * style.Size;
            items.push_back(
                {glyph, code, code == kNewline ? 0 : font.Advance(glyph) * style.Size, style.Size, 0, colour});
        }
    }
    return items;
}

bool IsSpace(const Item& item) {
    return item.Code == kSpace;
}

/// Index ranges of the lines, each without the space or newline that ended it.
struct LineRange {
    size_t First;
    size_t End;
};

std::vector<LineRange> BreakLines(std::span<const Item> items, bool wrap, float width) {
    std::vector<LineRange> lines;
    size_t first = 0;
    float used = 0;
    std::optional<size_t> lastSpace;
    // Forgetting the last space matters: it belongs to the closed line, and a later break must not
    // go back to it.
    const auto close = [&](size_t end, size_t next) {
        lines.push_back({first, end});
        first = next;
        used = 0;
        lastSpace.reset();
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.Code == kNewline) {
            close(i, i + 1);
            continue;
        }
        // A space never starts a new line, so it may hang past the width. Requiring i > first
        // gives each wrapped line at least one item, even in a box narrower than a glyph.
        if (wrap && !IsSpace(item) && i > first && used + item.Advance > width) {
            if (lastSpace) {
                const size_t space = *lastSpace;
                close(space, space + 1);
                // The part of the word already passed moves to the new line. With advances of 2
                // and a width of 9, "ab cd" overflows at d: the line closes at the space, and c
                // puts 2 back into used before d is added.
                for (size_t j = first; j < i; ++j) used += items[j].Advance;
            } else {
                close(i, i);
            }
        }
        if (IsSpace(item)) lastSpace = i;
        used += item.Advance;
    }
    // Always adds a line, so text ending in a newline gets an empty last one.
    lines.push_back({first, items.size()});
    return lines;
}

// Leaves out trailing spaces, which would otherwise shift centred and right-aligned lines.
float WidthOf(std::span<const Item> items, LineRange line) {
    size_t end = line.End;
    while (end > line.First && IsSpace(items[end - 1])) --end;
    float width = 0;
    for (size_t i = line.First; i < end; ++i) width += items[i].Advance;
    return width;
}

}  // namespace

TextLayout LayoutText(const Font& font, std::span<const TextSpan> spans, const TextStyle& style, Vec2 box) {
    const std::vector<Item> items = Shape(font, spans, style);
    TextLayout layout;
    if (items.empty()) return layout;

    const std::vector<LineRange> ranges = BreakLines(items, style.Wrap, box.x);
    const float ascender = font.Ascender() * style.Size;
    const float lineHeight = font.LineHeight() * style.Size * style.LineSpacing;
    // Line spacing counts only between baselines. With ascent 28.8, descent 8 and line height
    // 38.4, two lines are 75.2 high.
    const float height = ascender + font.Descender() * style.Size + lineHeight * static_cast<float>(ranges.size() - 1);
    float top = box.y;
    // That text in a box 100 high has its top at 87.6 and baselines at 58.8 and 20.4, leaving 12.4
    // above and below.
    if (style.VerticalAlign == TextVerticalAlign::Middle) top = (box.y + height) / 2;
    if (style.VerticalAlign == TextVerticalAlign::Bottom) top = height;

    for (size_t n = 0; n < ranges.size(); ++n) {
        TextLine line{layout.Glyphs.size(), 0, WidthOf(items, ranges[n]), top - ascender - lineHeight * n};
        float x = 0;
        if (style.Align == TextAlign::Center) x = (box.x - line.Width) / 2;
        if (style.Align == TextAlign::Right) x = box.x - line.Width;
        for (size_t i = ranges[n].First; i < ranges[n].End; ++i) {
            const Item& item = items[i];
            // Spaces only move the pen, so a line's glyph count can be less than its number of
            // characters.
            if (!IsSpace(item) && item.Code != kNoBreakSpace) {
                layout.Glyphs.push_back({item.Glyph, {x, line.Baseline + item.Rise}, item.Size, item.Colour});
            }
            x += item.Advance;
        }
        line.GlyphCount = layout.Glyphs.size() - line.FirstGlyph;
        layout.Size.x = std::max(layout.Size.x, line.Width);
        layout.Lines.push_back(line);
    }
    layout.Size.y = height;
    return layout;
}

Vec2 MeasureText(const Font& font, std::span<const TextSpan> spans, const TextStyle& style, float width) {
    TextStyle measured = style;
    // An infinite width makes centred and right-aligned positions useless, but the size comes from
    // the line widths alone and stays right.
    measured.Wrap = style.Wrap && width < kInfinity;
    measured.VerticalAlign = TextVerticalAlign::Top;
    return LayoutText(font, spans, measured, {width, 0}).Size;
}

}  // namespace engine
