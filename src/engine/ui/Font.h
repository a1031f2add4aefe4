#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Assets;

/// Which face of a font a glyph comes from.
enum class FontFace : uint8_t { Text, Icons };

struct GlyphId {
    FontFace Face = FontFace::Text;
    uint32_t Index = 0;  ///< 0 is the face's "missing" glyph

    bool operator==(const GlyphId&) const = default;
};

/// The coverage of one glyph, one byte a pixel, top row first.
struct GlyphBitmap {
    int Width = 0;
    int Height = 0;
    int Left = 0;  ///< pixels from the pen to the bitmap's left edge
    int Top = 0;   ///< pixels from the baseline up to the bitmap's top edge
    std::vector<uint8_t> Pixels;
};

/// A typeface for the interface, with an optional face of icons that text names inline. Sizes are in any unit: a
/// size of 32 gives metrics for text 32 units from line to line of a solid block (the em).
///
/// Loaded from a font file (.ttf, .otf), or from a YAML file:
///     File: /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf
///     Icons: /usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf
///     IconScale: 1.2   # icons are this many ems tall
/// File names are found through the content roots, or are absolute.
class Font {
public:
    /// Throws std::invalid_argument if a file is no font.
    explicit Font(const std::filesystem::path& textFile, const std::filesystem::path& iconFile = {},
                  float iconScale = 1);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    static std::shared_ptr<Font> Load(Assets& assets, const std::string& path);

    /// Of the text face, in ems: the space above the baseline that lines keep, below it (positive), and from
    /// baseline to baseline.
    float Ascender() const;
    float Descender() const;
    float LineHeight() const;
    /// The height of capitals, in ems.
    float CapHeight() const;
    /// How far above the baseline the middle of an icon's em box lies, in ems of the icon.
    float IconMiddle() const;
    float IconScale() const { return iconScale; }

    /// The glyph for a code point; index 0 when the face lacks it.
    GlyphId Glyph(char32_t code) const;
    /// The icon of that name ("home", "account-circle"); index 0 when there is none.
    GlyphId Icon(std::string_view name) const;
    /// In ems of its face.
    float Advance(GlyphId glyph) const;
    /// The change to the advance between two glyphs of the text face, in ems; from its kerning table or its
    /// positioning table's pair adjustments.
    float Kerning(GlyphId left, GlyphId right) const;

    /// The glyph at `pixels` to the em; with `outline`, grown by that many pixels all round, to lie under it.
    GlyphBitmap Rasterise(GlyphId glyph, int pixels, float outline = 0) const;

private:
    struct State;
    std::unique_ptr<State> state;
    float iconScale = 1;
};

}  // namespace engine
