#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/assets/Texture.h"
#include "engine/ui/Font.h"

namespace engine {

/// Where a glyph's picture lies in the atlas, and how it sits on the pen.
struct AtlasGlyph {
    Vec2 UvMin;  ///< top left, in the texture's (0, 0) at top left
    Vec2 UvMax;
    Vec2 Offset;  ///< pixels from the pen on the baseline to the picture's bottom left, y up
    Vec2 Size;    ///< pixels
};

/// Glyph pictures on one shared texture of coverage, made when first asked for. When the texture is full, a glyph
/// that does not fit is answered with none and the atlas says so until it is `Rebuilt`: the caller then draws again.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int side = 512);

    /// Nothing for a glyph with no picture (a space) or one that no longer fits.
    std::optional<AtlasGlyph> Find(const Font& font, GlyphId glyph, int pixels, float outline = 0);

    const std::shared_ptr<Texture>& Image() const { return texture; }
    bool Overflowed() const { return overflowed; }
    /// Empties the atlas, twice as large while it can grow, so that the next round of drawing fits.
    void Rebuild();
    /// Counts the rebuilds, so that kept glyph places can tell they are stale.
    uint32_t Generation() const { return generation; }

private:
    struct Key {
        const Font* Of;
        GlyphId Glyph;
        int Pixels;
        int Outline;  ///< in 1/64 pixel

        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    std::optional<AtlasGlyph> Place(const GlyphBitmap& bitmap);

    std::shared_ptr<Texture> texture;
    std::unordered_map<Key, std::optional<AtlasGlyph>, KeyHash> glyphs;
    int shelfTop = 0;     ///< of the row being filled
    int shelfHeight = 0;  ///< its tallest glyph so far
    int shelfX = 0;       ///< where its next glyph goes
    bool overflowed = false;
    uint32_t generation = 0;
};

}  // namespace engine
