#pragma once

#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

/// Words in a rectangle: UTF-8, wrapped to its width, with colour tags and inline icons when `Rich`
/// ("<color=#ff4040>3</color> <icon=heart>"). Without a font, the interface's own.
class Text : public Graphic {
public:
    std::string Content;
    std::shared_ptr<engine::Font> Font;
    float Size = 32;
    TextAlign Align = TextAlign::Left;
    TextVerticalAlign VerticalAlign = TextVerticalAlign::Top;
    bool Wrap = true;
    float LineSpacing = 1;
    bool UpperCase = false;
    bool Rich = true;
    /// Makes the size smaller, down to `SmallestSize`, until the text fits its rectangle.
    bool ShrinkToFit = false;
    float SmallestSize = 16;
    float Outline = 0;  ///< units of a ring around each glyph; 0 for none
    Color OutlineColour = kBlack;

    static void Describe(Fields<Text>& fields);

    void SetContent(std::string text) { Content = std::move(text); }
    const engine::Font& UsedFont() const;
    /// The text set in a box of that size, at the size that it is drawn at.
    const TextLayout& Layout(Vec2 box) const;
    /// The size it is drawn at in a box of that size: `Size`, or smaller if it shrinks to fit.
    float FittedSize(Vec2 box) const;

    void Draw(const GraphicPaint& paint) override;
    /// Its size unbroken, or its height when broken to `width`.
    LayoutSizes Measure(float width) const override;

private:
    TextStyle StyleAt(float size) const;
    const std::vector<TextSpan>& Spans() const;

    struct Kept {
        std::string Content;
        TextStyle Style;
        Vec2 Box{-1, -1};
        TextLayout Result;
    };
    mutable std::string parsedFrom;
    mutable bool parsedRich = false;
    mutable std::vector<TextSpan> spans;
    mutable Kept kept;
};

}  // namespace engine
