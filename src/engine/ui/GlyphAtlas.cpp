/*
 * Packs glyph pictures into one square texture, on shelves filled from left to right and stacked
 * from the top down. `Find` answers from its map or rasterises and places the glyph, and sets a
 * flag when there is no room. The caller then has to rebuild and ask again, since a rebuild
 * forgets every place given out before.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>

namespace engine {
namespace {

constexpr int kLargestSide = 4096;
constexpr int kPadding = 1;  ///< empty pixels around each glyph, so smooth sampling takes in none of a neighbour
constexpr float kFixed = 64;

}  // namespace

GlyphAtlas::GlyphAtlas(int side) : texture(std::make_shared<Texture>(side, side, TextureFormat::Alpha)) {
    texture->Repeat = false;
    texture->Smooth = true;
}

size_t GlyphAtlas::KeyHash::operator()(const Key& key) const {
    size_t hash = std::hash<const void*>{}(key.Of);
    for (const uint64_t part : {uint64_t{static_cast<uint8_t>(key.Glyph.Face)}, uint64_t{key.Glyph.Index},
                                static_cast<uint64_t>(key.Pixels), static_cast<uint64_t>(key.Outline)}) {
        // Each part is mixed in by order, so swapped values hash differently. Every field that
        // equality compares has to take part.
        hash = hash * 1000003 ^ std::hash<uint64_t>{}(part);
    }
    return hash;
}

std::optional<AtlasGlyph> GlyphAtlas::Find(const Font& font, GlyphId glyph, int pixels, float outline) {
    // The outline is rounded to 1/64 pixel, and the picture is made from the rounded value, so key
    // and picture agree: 1.5 becomes 96.
    const Key key{&font, glyph, pixels, static_cast<int>(std::lround(outline * kFixed))};
    if (const auto found = glyphs.find(key); found != glyphs.end()) return found->second;
    const GlyphBitmap bitmap = font.Rasterise(glyph, pixels, static_cast<float>(key.Outline) / kFixed);
    // Glyphs without a picture are remembered as none, unlike those that do not fit, which are
    // tried again after a rebuild.
    if (bitmap.Width == 0 || bitmap.Height == 0) return glyphs[key] = std::nullopt;
    std::optional<AtlasGlyph> placed = Place(bitmap);
    if (!placed) {
        overflowed = true;
        return std::nullopt;
    }
    return glyphs[key] = placed;
}

std::optional<AtlasGlyph> GlyphAtlas::Place(const GlyphBitmap& bitmap) {
    const int side = texture->Width();
    const int width = bitmap.Width + kPadding;
    const int height = bitmap.Height + kPadding;
    // On a side of 512, a shelf filled to 500 has no room for 21 more, so a new one starts below
    // the tallest glyph of the old.
    if (shelfX + width > side) {
        shelfTop += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    if (width > side || shelfTop + height > side) return std::nullopt;

    const int x = shelfX;
    const int y = shelfTop;
    std::span<uint8_t> pixels = texture->Pixels();
    for (int row = 0; row < bitmap.Height; ++row) {
        std::copy_n(bitmap.Pixels.begin() + static_cast<ptrdiff_t>(row) * bitmap.Width, bitmap.Width,
                    pixels.begin() + static_cast<ptrdiff_t>(y + row) * side + x);
    }
    texture->Apply();
    shelfX += width;
    shelfHeight = std::max(shelfHeight, height);

    const auto scale = 1.0f / static_cast<float>(side);
    const Vec2 size(bitmap.Width, bitmap.Height);
    // The padding stays out of both corners. `Top` less the height is the bottom edge: 10 - 14
    // puts a descending glyph 4 pixels below the baseline.
    return AtlasGlyph{Vec2(x, y) * scale, (Vec2(x, y) + size) * scale, Vec2(bitmap.Left, bitmap.Top - bitmap.Height),
                      size};
}

void GlyphAtlas::Rebuild() {
    // The side doubles only after an overflow, up to the limit; otherwise the atlas is just
    // emptied.
    const int side = overflowed ? std::min(texture->Width() * 2, kLargestSide) : texture->Width();
    texture->Resize(side, side);
    glyphs.clear();
    shelfTop = shelfHeight = shelfX = 0;
    overflowed = false;
    ++generation;
}

}  // namespace engine
