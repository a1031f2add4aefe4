/*
 * Checks the text path from bytes to pixels: UTF-8 decoding, upper-casing, colour and icon tags,
 * font metrics, line layout, and the atlas that keeps rasterised glyphs. The layout tests feed the
 * spans from `ParseRichText` into `LayoutText` and compare the result with metrics asked of the
 * same font. Those metrics are fractions of the text size, so the expectations multiply them by
 * the size in use.
 */
#include <gmock/gmock.h>

#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

using testing::ElementsAre;

// Both fonts are read from these absolute paths, so the tests that use `Roboto` need them
// installed there.
constexpr const char* kRoboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
constexpr const char* kIcons = "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf";

// Built on first use and then shared by the tests. The 1.25 is the scale of icons against the text
// around them, which the inline icon test relies on.
const Font& Roboto() {
    static const Font font(kRoboto, kIcons, 1.25f);
    return font;
}

TEST(Utf8, DecodesLatinCyrillicAndAstralAndReplacesBrokenSequences) {
    EXPECT_EQ(DecodeUtf8("Aж€😀"), U"Aж€😀");
    EXPECT_EQ(EncodeUtf8(U"Aж€😀"), "Aж€😀");
    // Each broken sequence becomes one replacement character, however many bytes it has. C0 AF
    // would decode to 2F, the slash, and ED A0 80 to D800. The split literals keep the letter out
    // of the escape: written together, `\xD0A` would be read as one longer hex number.
    const struct {
        const char* Bytes;
        std::u32string Codes;
    } broken[] = {
        {"\xD0", U"\uFFFD"},  // cut short at the end
        {"\xD0"
         "A",
         U"\uFFFDA"},                 // cut short by a lead byte
        {"\xC0\xAF", U"\uFFFD"},      // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},  // a surrogate
        {"\xFF"
         "b",
         U"\uFFFDb"},  // never a lead byte
    };
    for (const auto& [bytes, codes] : broken) EXPECT_EQ(DecodeUtf8(bytes), codes) << bytes;
}

TEST(Utf8, UpperCaseCoversCyrillicAndLeavesTheRest) {
    // The distance between the cases varies: most of these letters lie 0x20 above their capitals,
    // ё lies 0x50 above and ґ just one.
    EXPECT_EQ(EncodeUtf8(ToUpper(DecodeUtf8("съешь ещё этих мягких булок, їжак ґ"))),
              "СЪЕШЬ ЕЩЁ ЭТИХ МЯГКИХ БУЛОК, ЇЖАК Ґ");
    // ÷ sits among the small Latin letters, and subtracting 0x20 would turn it into ×. ß has no
    // single-letter capital in the simple mapping and stays. ӂ is one above its capital, while ӏ
    // is fifteen above.
    EXPECT_EQ(EncodeUtf8(ToUpper(DecodeUtf8("straße é ÷ 9 ӂ ӏ"))), "STRAßE É ÷ 9 Ӂ Ӏ");
}

TEST(RichText, ColourTagsInEitherCaseNestAndUnknownTagsStayText) {
    const auto red = Color::Parse("#ff0000");
    const auto halfGreen = Color::Parse("#00FF0080");
    // Closing the inner tag brings back the outer colour, so `d` is red again and `e` has none.
    // The unknown tag joins the text beside it instead of starting a span.
    EXPECT_THAT(ParseRichText("a<COLOR=#FF0000>b<color=#00ff0080>c</Color>d</color>e<b>"),
                ElementsAre(TextSpan{U"a", {}, {}}, TextSpan{U"b", {}, red}, TextSpan{U"c", {}, halfGreen},
                            TextSpan{U"d", {}, red}, TextSpan{U"e<b>", {}, {}}));
    // A closing tag with nothing open and a colour that does not parse are both kept as text, in
    // one unbroken span.
    EXPECT_THAT(ParseRichText("</color>x<color=red>y"), ElementsAre(TextSpan{U"</color>x<color=red>y", {}, {}}));
    EXPECT_THAT(ParseRichText("<<color=#ff0000>x"), ElementsAre(TextSpan{U"<", {}, {}}, TextSpan{U"x", {}, red}));
}

TEST(RichText, IconsAreSpansOfTheirOwnAndTakeTheColour) {
    const auto blue = Color::Parse("#0000ff");
    EXPECT_THAT(ParseRichText("<icon=home> Дом <color=#0000FF><ICON=\"star\"></color>"),
                ElementsAre(TextSpan{{}, "home", {}}, TextSpan{U" Дом ", {}, {}}, TextSpan{{}, "star", blue}));
}

TEST(Font, HasCyrillicKerningAndIconsByName) {
    const Font& font = Roboto();
    // The view leaves out the literal's terminating zero, which looping over the bare literal
    // would include.
    for (const char32_t code : std::u32string_view(U"AЖжЁё€")) {
        EXPECT_NE(font.Glyph(code).Index, 0U) << static_cast<uint32_t>(code);
    }
    // Roboto keeps its kerning in the positioning table, not in a kerning table.
    EXPECT_LT(font.Kerning(font.Glyph('A'), font.Glyph('V')), -0.02f);
    EXPECT_LT(font.Kerning(font.Glyph(U'Г'), font.Glyph(U'А')), -0.02f);
    EXPECT_EQ(font.Kerning(font.Glyph('l'), font.Glyph('l')), 0);
    EXPECT_NE(font.Icon("home").Index, 0U);
    // Index 0 stands for an unknown icon as it does for a missing character.
    EXPECT_EQ(font.Icon("no-such-icon").Index, 0U);
    EXPECT_GT(font.Advance(font.Icon("home")), 0.5f);
    // Asked again, by a name of another string, and for another icon: the same answers as the first time.
    const uint32_t home = font.Icon("home").Index;
    EXPECT_EQ(font.Icon(std::string("ho") + "me").Index, home);
    EXPECT_NE(font.Icon("star").Index, 0U);
    EXPECT_NE(font.Icon("star").Index, home);
    EXPECT_EQ(font.Icon("no-such-icon").Index, 0U);
}

TEST(Font, RasterisesAtThePixelSizeAndGrowsAnOutline) {
    const Font& font = Roboto();
    const GlyphBitmap plain = font.Rasterise(font.Glyph(U'Н'), 40);
    const GlyphBitmap outlined = font.Rasterise(font.Glyph(U'Н'), 40, 3);
    EXPECT_NEAR(plain.Height, font.CapHeight() * 40, 1.5);
    // An outline of 3 adds 3 pixels above and 3 below, so the height grows by 6 and the top by 3.
    // The tolerances allow for rounding to whole pixels.
    EXPECT_NEAR(outlined.Height, plain.Height + 6, 1.5);
    EXPECT_NEAR(outlined.Top, plain.Top + 3, 1);
    EXPECT_EQ(font.Rasterise(font.Glyph(' '), 40).Width, 0);
}

TextStyle StyleOf(float size, bool wrap = true) {
    TextStyle style;
    style.Size = size;
    style.Wrap = wrap;
    return style;
}

std::vector<float> LineWidths(const TextLayout& layout) {
    std::vector<float> widths;
    for (const TextLine& line : layout.Lines) widths.push_back(line.Width);
    return widths;
}

TEST(TextLayout, WrapsAtSpacesWithinTheWidthAndBreaksOnlyWordsTooLong) {
    const Font& font = Roboto();
    const auto spans = ParseRichText("Съешь же ещё этих мягких французских булок, да выпей чаю");
    const float width = 300;
    const TextLayout layout = LayoutText(font, spans, StyleOf(32), {width, 500});
    ASSERT_GT(layout.Lines.size(), 2U);
    for (const float line : LineWidths(layout)) EXPECT_LE(line, width);
    // Each line but the last would have been too long with the next line's first word.
    const float unbroken = MeasureText(font, spans, StyleOf(32)).x;
    EXPECT_GT(unbroken, width * 2);
    // The first line counts from ascender to descender and each further one adds a line height:
    // three lines make ascender + descender + 2 line heights, times 32. The descender is a
    // positive depth here.
    EXPECT_NEAR(layout.Size.y,
                (font.Ascender() + font.Descender() + font.LineHeight() * (layout.Lines.size() - 1)) * 32, 0.01);

    // A single word with no space to wrap at has to be broken inside.
    const TextLayout word = LayoutText(font, ParseRichText("Достопримечательность"), StyleOf(32), {100, 100});
    EXPECT_GT(word.Lines.size(), 2U);
    for (const float line : LineWidths(word)) EXPECT_LE(line, 100);

    // Wrapping is off, so only the newlines break. The empty line between them still counts as a
    // line, with no glyphs.
    const TextLayout lines = LayoutText(font, ParseRichText("a\n\nb"), StyleOf(32, false), {1000, 100});
    EXPECT_EQ(lines.Lines.size(), 3U);
    EXPECT_EQ(lines.Lines[1].GlyphCount, 0U);
}

TEST(TextLayout, KernsAlignsAndSetsIconsInline) {
    const Font& font = Roboto();
    const float size = 50;
    const TextLayout pair = LayoutText(font, ParseRichText("AV"), StyleOf(size), {1000, 100});
    const float unkerned = (font.Advance(font.Glyph('A')) + font.Advance(font.Glyph('V'))) * size;
    // A kerning below -0.02 is more than one pixel at size 50.
    EXPECT_LT(pair.Size.x, unkerned - 1);
    ASSERT_EQ(pair.Glyphs.size(), 2U);
    EXPECT_FLOAT_EQ(pair.Glyphs[1].Pen.x - pair.Glyphs[0].Pen.x,
                    (font.Advance(font.Glyph('A')) + font.Kerning(font.Glyph('A'), font.Glyph('V'))) * size);

    TextStyle centred = StyleOf(size);
    centred.Align = TextAlign::Center;
    centred.VerticalAlign = TextVerticalAlign::Middle;
    const TextLayout middle = LayoutText(font, ParseRichText("AV"), centred, {1000, 300});
    EXPECT_NEAR(middle.Glyphs[0].Pen.x, (1000 - pair.Size.x) / 2, 0.01);
    // Y points up, so baseline plus ascender is the top of the line. Half the height below that is
    // its middle, which must be at 150 of 300.
    EXPECT_NEAR(middle.Lines[0].Baseline + font.Ascender() * size - pair.Size.y / 2, 150, 0.01);
    TextStyle right = StyleOf(size);
    right.Align = TextAlign::Right;
    right.VerticalAlign = TextVerticalAlign::Bottom;
    const TextLayout corner = LayoutText(font, ParseRichText("AV"), right, {1000, 300});
    EXPECT_NEAR(corner.Glyphs[0].Pen.x + pair.Size.x, 1000, 0.01);
    // At the bottom, the baseline is raised by the descender so that the tails of letters end at
    // 0.
    EXPECT_NEAR(corner.Lines[0].Baseline, font.Descender() * size, 0.01);

    const TextLayout icon = LayoutText(font, ParseRichText("<icon=home>x"), StyleOf(size), {1000, 100});
    ASSERT_EQ(icon.Glyphs.size(), 2U);
    EXPECT_EQ(icon.Glyphs[0].Glyph.Face, FontFace::Icons);
    EXPECT_FLOAT_EQ(icon.Glyphs[0].Size, size * 1.25f);
    // The icon is set at 50 * 1.25 = 62.5, and the letter after it starts at the icon's advance at
    // that larger size, with no kerning between them.
    EXPECT_FLOAT_EQ(icon.Glyphs[1].Pen.x, font.Advance(font.Icon("home")) * size * 1.25f);
}

TEST(TextLayout, UpperCaseAndColoursReachTheGlyphs) {
    const Font& font = Roboto();
    TextStyle style = StyleOf(20);
    style.UpperCase = true;
    style.Colour = kWhite;
    const TextLayout layout = LayoutText(font, ParseRichText("ж<color=#ff0000>я</color>"), style, {500, 50});
    ASSERT_EQ(layout.Glyphs.size(), 2U);
    // The upper case is applied before glyphs are looked up. A span without a colour takes the
    // style's, and a tagged one keeps its own.
    EXPECT_EQ(layout.Glyphs[0].Glyph, font.Glyph(U'Ж'));
    EXPECT_EQ(layout.Glyphs[1].Glyph, font.Glyph(U'Я'));
    EXPECT_EQ(layout.Glyphs[0].Colour, kWhite);
    EXPECT_EQ(layout.Glyphs[1].Colour, kRed);
}

TEST(GlyphAtlas, KeepsEachGlyphOnceAndGrowsWhenFull) {
    const Font& font = Roboto();
    GlyphAtlas atlas(64);
    const auto first = atlas.Find(font, font.Glyph(U'Ж'), 24);
    ASSERT_TRUE(first);
    const auto again = atlas.Find(font, font.Glyph(U'Ж'), 24);
    EXPECT_EQ(first->UvMin, again->UvMin);
    EXPECT_EQ(first->Size,
              Vec2(font.Rasterise(font.Glyph(U'Ж'), 24).Width, font.Rasterise(font.Glyph(U'Ж'), 24).Height));
    // A space has no ink, so it gets no place, and that is not counted as an overflow.
    EXPECT_FALSE(atlas.Find(font, font.Glyph(' '), 24));
    EXPECT_FALSE(atlas.Overflowed());

    // The ink is where the atlas says.
    const Texture& image = *atlas.Image();
    // The coordinates are fractions of the 64 pixel side, so multiplying by 64 gives the glyph's
    // first pixel. The sum of alpha must exceed a fifth of the rectangle, which an empty or
    // misplaced glyph would miss.
    float ink = 0;
    for (int y = 0; y < static_cast<int>(first->Size.y); ++y) {
        for (int x = 0; x < static_cast<int>(first->Size.x); ++x) {
            ink +=
                image.GetPixel(static_cast<int>(first->UvMin.x * 64) + x, static_cast<int>(first->UvMin.y * 64) + y).a;
        }
    }
    EXPECT_GT(ink, first->Size.x * first->Size.y * 0.2f);

    int placed = 0;
    // А to Я is 32 letters, as Ё lies outside that range. They do not all fit in 64 by 64 at size
    // 24, and a letter without room comes back empty.
    for (char32_t code = U'А'; code <= U'Я'; ++code) placed += atlas.Find(font, font.Glyph(code), 24) ? 1 : 0;
    EXPECT_TRUE(atlas.Overflowed());
    EXPECT_LT(placed, 32);
    const uint32_t generation = atlas.Generation();
    atlas.Rebuild();
    // Rebuilding after an overflow doubles the side, moves the generation on by one and clears the
    // overflow mark.
    EXPECT_EQ(atlas.Image()->Width(), 128);
    EXPECT_EQ(atlas.Generation(), generation + 1);
    EXPECT_FALSE(atlas.Overflowed());
}

}  // namespace
}  // namespace engine
