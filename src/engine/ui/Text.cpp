/*
 * Draws and measures a styled string, keeping parsed spans and the last layout between calls.
 * Spans parses the content, FittedSize picks a size by repeated measuring, and Layout sets the
 * text at that size in a given box. Draw tints a copy of the result. The caches are mutable
 * members filled from const methods, so even reading a layout writes to the object.
 */
#include "engine/ui/Text.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/ui/Drawing.h"
#include "engine/ui/Ui.h"

namespace engine {

REGISTER_TYPE(Text);

namespace {

constexpr float kShrinkStep = 0.94f;

// Decides whether a kept layout still holds, so a field added to TextStyle must be compared here
// too.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
    return a.Size == b.Size && a.Align == b.Align && a.VerticalAlign == b.VerticalAlign && a.Wrap == b.Wrap &&
           a.LineSpacing == b.LineSpacing && a.UpperCase == b.UpperCase && a.Colour == b.Colour;
}

}  // namespace

void Text::Describe(Fields<Text>& fields) {
    fields.Extends<Graphic>();
    fields.Add("Content", &Text::Content);
    fields.Add("Font", &Text::Font);
    fields.Add("Size", &Text::Size);
    fields.Add("Align", &Text::Align);
    fields.Add("VerticalAlign", &Text::VerticalAlign);
    fields.Add("Wrap", &Text::Wrap);
    fields.Add("LineSpacing", &Text::LineSpacing);
    fields.Add("UpperCase", &Text::UpperCase);
    fields.Add("Rich", &Text::Rich);
    fields.Add("ShrinkToFit", &Text::ShrinkToFit);
    fields.Add("SmallestSize", &Text::SmallestSize);
    fields.Add("Outline", &Text::Outline);
    fields.Add("OutlineColour", &Text::OutlineColour);
    fields.Operation("SetContent", &Text::SetContent);
}

// The class name is qualified because the member Font hides it.
const engine::Font& Text::UsedFont() const {
    return Font ? *Font : App().State<Ui>().DefaultFont();
}

const std::vector<TextSpan>& Text::Spans() const {
    if (parsedFrom != Content || parsedRich != Rich) {
        parsedFrom = Content;
        parsedRich = Rich;
        spans = Rich ? ParseRichText(Content) : PlainText(Content);
    }
    return spans;
}

TextStyle Text::StyleAt(float size) const {
    TextStyle style;
    style.Size = size;
    style.Align = Align;
    style.VerticalAlign = VerticalAlign;
    style.Wrap = Wrap;
    style.LineSpacing = LineSpacing;
    style.UpperCase = UpperCase;
    // White stands in for the text's colour, which Draw multiplies in later, so fading or
    // recolouring does not set the text again.
    style.Colour = kWhite;
    return style;
}

// Returns SmallestSize even if the text does not fit at that size, and Size unmeasured if it is
// not above SmallestSize. From 32 down to 16 it measures at most twelve times, and it does so on
// each call to Layout.
float Text::FittedSize(Vec2 box) const {
    if (!ShrinkToFit) return Size;
    float size = Size;
    while (size > SmallestSize) {
        const Vec2 needed = MeasureText(UsedFont(), Spans(), StyleAt(size), Wrap ? box.x : kInfinity);
        if (needed.x <= box.x + 0.01f && needed.y <= box.y + 0.01f) break;
        // The last step lands exactly on SmallestSize, which ends the loop.
        size = std::max(size * kShrinkStep, SmallestSize);
    }
    return size;
}

// The reference stays good until a call with another content, style or box replaces the result.
const TextLayout& Text::Layout(Vec2 box) const {
    const TextStyle style = StyleAt(FittedSize(box));
    if (kept.Content != Content || !SameStyle(kept.Style, style) || kept.Box != box) {
        kept.Content = Content;
        kept.Style = style;
        kept.Box = box;
        kept.Result = LayoutText(UsedFont(), Spans(), style, box);
    }
    return kept.Result;
}

void Text::Draw(const GraphicPaint& paint) {
    const Color colour = DrawnColour(paint.Alpha);
    if (colour.a <= 0 || Content.empty()) return;
    // A copy, as tinting the kept layout would multiply the colours again on each draw.
    TextLayout layout = Layout(paint.Area.Size());
    // Tags give colours of their own; the text's colour and the fading multiply them all.
    for (PlacedGlyph& glyph : layout.Glyphs) glyph.Colour = glyph.Colour * colour;
    TextPaint textPaint{&UsedFont(), &paint.Atlas, Outline, OutlineColour, colour.a};
    textPaint.OutlineColour.a *= colour.a;
    // The glyph colours and the outline's alpha already carry the fade, so the paint adds none of
    // its own.
    textPaint.Alpha = 1;
    DrawText(paint.Into, StyleFor(paint.Style, nullptr), paint.ToScreen, paint.Area, layout, textPaint);
}

// Uses Size, not the fitted size, as there is no box height to fit. The outline adds to both
// sides: 3 makes the text 6 wider and taller.
LayoutSizes Text::Measure(float width) const {
    const Vec2 size = MeasureText(UsedFont(), Spans(), StyleAt(Size), Wrap ? width : kInfinity);
    return {{0, 0}, size + Vec2(2 * Outline), {0, 0}};
}

}  // namespace engine
