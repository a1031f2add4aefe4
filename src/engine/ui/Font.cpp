/*
 * Reads a typeface through FreeType and answers its metrics in ems, so that one set of numbers
 * serves every text size; only rasterising works in pixels. Opening the text face also loads its
 * GPOS table and gathers the kerning subtables, which are searched when the face has no kerning
 * table of its own. A glyph id from a code point or an icon name carries its face along, and that
 * picks the FreeType face for advances and pictures. Advances, pairs and icon indices are kept
 * once found, so const methods change shared state: use a font from one thread at a time.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <bit>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include "engine/assets/Assets.h"

namespace engine {
namespace {

constexpr float kFixed = 64;  ///< FreeType's 26.6 fixed point
// Without hinting, the outline keeps the proportions that the unscaled advances assume. Without
// embedded bitmaps, a scalable face yields an outline, which the stroker needs.
constexpr int kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

/// Reads the big-endian tables of a font, answering 0 past their end so that a broken font cannot crash us.
class TableReader {
public:
    // Keeps a view, not a copy: the bytes must outlive the reader.
    explicit TableReader(std::span<const uint8_t> bytes) : bytes(bytes) {}

    uint16_t U16(size_t at) const {
        // The sum stands on the left because `size() - 2` would wrap round for an empty table and
        // let every read through.
        return at + 2 <= bytes.size() ? static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]) : 0;
    }
    int16_t S16(size_t at) const { return static_cast<int16_t>(U16(at)); }
    // Each half is checked on its own, so a value cut off by the end of the table keeps its upper
    // half and reads 0 below.
    uint32_t U32(size_t at) const { return static_cast<uint32_t>(U16(at)) << 16 | U16(at + 2); }
    uint32_t Tag(size_t at) const { return U32(at); }

private:
    std::span<const uint8_t> bytes;
};

constexpr uint32_t kKernTag = 'k' << 24 | 'e' << 16 | 'r' << 8 | 'n';
constexpr uint16_t kPairAdjustment = 2;
constexpr uint16_t kExtension = 9;
constexpr uint16_t kXAdvance = 0x4;

/// Bytes of a value record of the given format: two for each bit.
size_t ValueSize(uint16_t format) {
    return 2 * static_cast<size_t>(std::popcount(format));
}

/// The horizontal advance change in a value record; zero when the record has none.
int16_t XAdvanceOf(const TableReader& table, size_t record, uint16_t format) {
    if (!(format & kXAdvance)) return 0;
    // Fields lie in the order of their format bits, so the bits set below the advance give its
    // offset: format 0x5 masks to 0x1, one field, and the advance starts 2 bytes in; format 0x4
    // masks to 0, and it comes first.
    const size_t before = ValueSize(format & (kXAdvance - 1));
    return table.S16(record + before);
}

/// The position of a glyph in a coverage table, or none.
std::optional<uint16_t> CoverageIndex(const TableReader& table, size_t coverage, uint16_t glyph) {
    const uint16_t format = table.U16(coverage);
    const uint16_t count = table.U16(coverage + 2);
    if (format == 1) {
        // Format 1 is a sorted list of glyphs, and the place in the list is the answer. The bounds
        // are signed so that an empty list starts with `high` at -1 and is not searched.
        int low = 0, high = count - 1;
        while (low <= high) {
            const int middle = (low + high) / 2;
            const uint16_t found = table.U16(coverage + 4 + 2 * static_cast<size_t>(middle));
            if (found == glyph) return static_cast<uint16_t>(middle);
            if (found < glyph)
                low = middle + 1;
            else
                high = middle - 1;
        }
    } else if (format == 2) {
        // Format 2 holds ranges of 6 bytes: first glyph, last glyph, index of the first. A range
        // from 10 to 20 that starts at index 5 puts glyph 12 at 5 + 12 - 10 = 7.
        for (size_t i = 0; i < count; ++i) {
            const size_t range = coverage + 4 + 6 * i;
            if (glyph >= table.U16(range) && glyph <= table.U16(range + 2)) {
                return static_cast<uint16_t>(table.U16(range + 4) + glyph - table.U16(range));
            }
        }
    }
    return std::nullopt;
}

// The class of a glyph, either from a list that starts at a first glyph or from ranges that share
// one class. A glyph that the table does not name is in class 0, which has records of its own and
// is no failure.
uint16_t ClassOf(const TableReader& table, size_t classes, uint16_t glyph) {
    const uint16_t format = table.U16(classes);
    if (format == 1) {
        const uint16_t first = table.U16(classes + 2);
        const uint16_t count = table.U16(classes + 4);
        return glyph >= first && glyph < first + count ? table.U16(classes + 6 + 2 * static_cast<size_t>(glyph - first))
                                                       : 0;
    }
    if (format == 2) {
        const uint16_t count = table.U16(classes + 2);
        for (size_t i = 0; i < count; ++i) {
            const size_t range = classes + 4 + 6 * i;
            if (glyph >= table.U16(range) && glyph <= table.U16(range + 2)) return table.U16(range + 4);
        }
    }
    return 0;
}

/// A pair adjustment subtable's say on a pair: none when it does not cover the first glyph.
std::optional<int16_t> PairAdjustment(const TableReader& table, size_t subtable, uint16_t left, uint16_t right) {
    const uint16_t format = table.U16(subtable);
    // Offsets inside a subtable count from its own start, hence the `subtable +` before each of
    // them.
    const auto covered = CoverageIndex(table, subtable + table.U16(subtable + 2), left);
    if (!covered) return std::nullopt;
    const uint16_t firstFormat = table.U16(subtable + 4);
    const uint16_t secondFormat = table.U16(subtable + 6);
    const size_t recordSize = ValueSize(firstFormat) + ValueSize(secondFormat);
    if (format == 1) {
        // The coverage index picks the left glyph's set, where pairs are sorted by their second
        // glyph: two bytes of glyph, then both value records. A pair that is not in the set gives
        // none, so that the caller goes on to the next subtable.
        const size_t set = subtable + table.U16(subtable + 10 + 2 * size_t{*covered});
        const uint16_t count = table.U16(set);
        const size_t pairSize = 2 + recordSize;
        int low = 0, high = count - 1;
        while (low <= high) {
            const int middle = (low + high) / 2;
            const size_t pair = set + 2 + pairSize * static_cast<size_t>(middle);
            const uint16_t second = table.U16(pair);
            if (second == right) return XAdvanceOf(table, pair + 2, firstFormat);
            if (second < right)
                low = middle + 1;
            else
                high = middle - 1;
        }
        return std::nullopt;
    }
    if (format == 2) {
        const uint16_t firstClass = ClassOf(table, subtable + table.U16(subtable + 8), left);
        const uint16_t secondClass = ClassOf(table, subtable + table.U16(subtable + 10), right);
        const uint16_t secondCount = table.U16(subtable + 14);
        // The records form a grid with a row for each first class: with 5 second classes, classes
        // 2 and 3 meet at record 2 * 5 + 3 = 13. A covered left glyph gets an answer here even if
        // it is 0, and that ends the caller's search.
        const size_t record = subtable + 16 + recordSize * (size_t{firstClass} * secondCount + secondClass);
        return XAdvanceOf(table, record, firstFormat);
    }
    return std::nullopt;
}

/// The pair adjustment subtables of the kerning feature, from a glyph positioning table.
std::vector<size_t> KerningSubtables(const TableReader& table) {
    // Both lists are found from the table's start, but features are then placed from the feature
    // list and lookups from the lookup list.
    const size_t features = table.U16(6);
    const size_t lookups = table.U16(8);
    std::vector<uint16_t> wanted;
    for (size_t i = 0, count = table.U16(features); i < count; ++i) {
        const size_t record = features + 2 + 6 * i;
        if (table.Tag(record) != kKernTag) continue;
        const size_t feature = features + table.U16(record + 4);
        for (size_t j = 0, indices = table.U16(feature + 2); j < indices; ++j) {
            wanted.push_back(table.U16(feature + 4 + 2 * j));
        }
    }
    // Features of several scripts may name the same lookup. Sorting restores the order of the
    // lookup list, which decides whose answer comes first, and dropping repeats keeps a subtable
    // from being searched twice.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    std::vector<size_t> subtables;
    for (const uint16_t index : wanted) {
        const size_t lookup = lookups + table.U16(lookups + 2 + 2 * size_t{index});
        const uint16_t type = table.U16(lookup);
        for (size_t i = 0, count = table.U16(lookup + 4); i < count; ++i) {
            size_t subtable = lookup + table.U16(lookup + 6 + 2 * i);
            // An extension subtable only points to another: the real type is 2 bytes in, and a
            // 32-bit offset from the extension's own start is 4 bytes in.
            if (type == kExtension && table.U16(subtable + 2) == kPairAdjustment) {
                subtables.push_back(subtable + table.U32(subtable + 4));
            } else if (type == kPairAdjustment) {
                subtables.push_back(subtable);
            }
        }
    }
    return subtables;
}

struct Library {
    FT_Library Handle = nullptr;

    Library() {
        if (FT_Init_FreeType(&Handle)) throw std::runtime_error("FreeType did not start");
    }
    ~Library() { FT_Done_FreeType(Handle); }
};

FT_Library SharedLibrary() {
    // Made on the first call and shared by all fonts. If the constructor throws, the static stays
    // unmade and the next call tries again.
    static const Library library;
    return library.Handle;
}

// The caller owns the face that comes back; `State` releases it.
FT_Face OpenFace(const std::filesystem::path& file) {
    FT_Face face = nullptr;
    if (FT_New_Face(SharedLibrary(), file.c_str(), 0, &face)) {
        throw std::invalid_argument(fmt::format("{} is not a font that can be read", file.string()));
    }
    return face;
}

}  // namespace

struct Font::State {
    FT_Face Text = nullptr;
    FT_Face Icons = nullptr;
    std::vector<uint8_t> Positioning;  ///< the text face's glyph positioning table
    std::vector<size_t> KerningTables;
    mutable std::unordered_map<uint64_t, float> Pairs;
    mutable std::unordered_map<uint64_t, float> Advances;
    /// Icons by name, as found: FreeType finds a name by walking every glyph's name, thousands in an icon font, and
    /// the interface names its icons in each layout.
    mutable std::map<std::string, FT_UInt, std::less<>> IconIndices;

    ~State() {
        // Either face can be null here: if the icon file fails to open, the constructor throws
        // with only the text face set, and this still releases it.
        if (Text) FT_Done_Face(Text);
        if (Icons) FT_Done_Face(Icons);
    }

    // With no icon face, an icon id falls to the text face. `Icon` answers index 0 in that case,
    // so what appears is the text face's missing glyph.
    FT_Face FaceOf(GlyphId glyph) const { return glyph.Face == FontFace::Icons && Icons ? Icons : Text; }
    static float Ems(FT_Face face, float units) { return units / static_cast<float>(face->units_per_EM); }

    void ReadPositioning() {
        FT_ULong length = 0;
        // With a null buffer FreeType only reports the length. A face without this table leaves
        // `KerningTables` empty, which makes `PairKerning` answer 0 unless the face has a kerning
        // table.
        if (FT_Load_Sfnt_Table(Text, TTAG_GPOS, 0, nullptr, &length) || length == 0) return;
        Positioning.resize(length);
        FT_Load_Sfnt_Table(Text, TTAG_GPOS, 0, Positioning.data(), &length);
        KerningTables = KerningSubtables(TableReader(Positioning));
    }

    float PairKerning(uint32_t left, uint32_t right) const {
        // A kerning table settles every pair, even one it does not list, and the positioning table
        // is then not asked. Unscaled kerning comes in font units, so the size last set by
        // `Rasterise` has no effect on it.
        if (FT_HAS_KERNING(Text)) {
            FT_Vector kerning{};
            FT_Get_Kerning(Text, left, right, FT_KERNING_UNSCALED, &kerning);
            return Ems(Text, static_cast<float>(kerning.x));
        }
        const TableReader table(Positioning);
        for (const size_t subtable : KerningTables) {
            const auto found =
                PairAdjustment(table, subtable, static_cast<uint16_t>(left), static_cast<uint16_t>(right));
            if (found) return Ems(Text, *found);
        }
        return 0;
    }
};

Font::Font(const std::filesystem::path& textFile, const std::filesystem::path& iconFile, float iconScale)
    : state(std::make_unique<State>()), iconScale(iconScale) {
    state->Text = OpenFace(textFile);
    if (!iconFile.empty()) state->Icons = OpenFace(iconFile);
    state->ReadPositioning();
}

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(Assets& assets, const std::string& path) {
    try {
        // Any path without this ending is opened as the font itself, with no icons and a scale of
        // 1.
        if (!path.ends_with(".yaml")) return std::make_shared<Font>(assets.Locate(path));
        const Node& file = assets.Yaml(path);
        file.AllowKeys({"File", "Icons", "IconScale"});
        const Node* icons = file.Find("Icons");
        const Node* scale = file.Find("IconScale");
        return std::make_shared<Font>(assets.Locate(assets.Require(file.At("File"))),
                                      icons ? assets.Locate(assets.Require(*icons)) : std::filesystem::path(),
                                      scale ? scale->Float() : 1.0f);
    } catch (const std::invalid_argument& error) {
        // The path added here is the one asked for, which for a YAML file differs from the font
        // file named in the message.
        throw ContentError(path, error.what());
    }
}

float Font::Ascender() const {
    return State::Ems(state->Text, static_cast<float>(state->Text->ascender));
}

// FreeType gives the descender as negative below the baseline, so the sign is turned: -500 units
// in an em of 2048 become about 0.24.
float Font::Descender() const {
    return -State::Ems(state->Text, static_cast<float>(state->Text->descender));
}

float Font::LineHeight() const {
    return State::Ems(state->Text, static_cast<float>(state->Text->height));
}

float Font::CapHeight() const {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(state->Text, FT_SFNT_OS2));
    // The capital height entered the OS/2 table with version 2, so older tables must not be read
    // for it. Failing that, it is estimated from the ascender: 0.9 ems give 0.63.
    if (os2 && os2->version >= 2 && os2->sCapHeight > 0) return State::Ems(state->Text, os2->sCapHeight);
    return Ascender() * 0.7f;
}

bool Font::HasIcons() const {
    return state->Icons != nullptr;
}

float Font::IconMiddle() const {
    if (!state->Icons) return 0.5f;
    // The descender is negative, so half the sum is the midpoint: 448 and -64 units in an em of
    // 512 give 384 / 512 / 2 = 0.375.
    return State::Ems(state->Icons, static_cast<float>(state->Icons->ascender + state->Icons->descender)) / 2;
}

GlyphId Font::Glyph(char32_t code) const {
    return {FontFace::Text, FT_Get_Char_Index(state->Text, code)};
}

GlyphId Font::Icon(std::string_view name) const {
    if (!state->Icons || !FT_HAS_GLYPH_NAMES(state->Icons)) return {FontFace::Icons, 0};
    auto found = state->IconIndices.find(name);
    if (found == state->IconIndices.end()) {
        // FreeType needs a closing zero, which a string view does not promise. Names that are not
        // found are kept too, with index 0, so that each is looked for only once.
        std::string zeroEnded(name);
        const FT_UInt index = FT_Get_Name_Index(state->Icons, zeroEnded.c_str());
        found = state->IconIndices.emplace(std::move(zeroEnded), index).first;
    }
    return {FontFace::Icons, found->second};
}

float Font::Advance(GlyphId glyph) const {
    // The face goes above the 32 bits of the index, so that glyph 5 of the text and glyph 5 of the
    // icons stay apart.
    const uint64_t key = uint64_t{static_cast<uint8_t>(glyph.Face)} << 32 | glyph.Index;
    if (const auto found = state->Advances.find(key); found != state->Advances.end()) return found->second;
    FT_Face face = state->FaceOf(glyph);
    FT_Fixed units = 0;
    FT_Get_Advance(face, glyph.Index, FT_LOAD_NO_SCALE, &units);
    return state->Advances[key] = State::Ems(face, static_cast<float>(units));
}

float Font::Kerning(GlyphId left, GlyphId right) const {
    // Icons and missing glyphs are not kerned. With both faces known to be the text's, the key
    // below needs only the two indices.
    if (left.Face != FontFace::Text || right.Face != FontFace::Text || !left.Index || !right.Index) return 0;
    const uint64_t key = uint64_t{left.Index} << 32 | right.Index;
    if (const auto found = state->Pairs.find(key); found != state->Pairs.end()) return found->second;
    return state->Pairs[key] = state->PairKerning(left.Index, right.Index);
}

GlyphBitmap Font::Rasterise(GlyphId glyph, int pixels, float outline) const {
    FT_Face face = state->FaceOf(glyph);
    GlyphBitmap result;
    // On failure the bitmap stays empty, just like that of a glyph with no picture, such as a
    // space.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(pixels, 1))) ||
        FT_Load_Glyph(face, glyph.Index, kLoadFlags)) {
        return result;
    }
    FT_Glyph shape = nullptr;
    // This copies the glyph out of the face's slot, so `shape` is ours and must be released at the
    // end.
    if (FT_Get_Glyph(face->glyph, &shape)) return result;
    if (outline > 0 && shape->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        FT_Stroker_New(SharedLibrary(), &stroker);
        // The radius is in 1/64 pixel: an outline of 1.5 pixels becomes 96.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outline * kFixed), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        // False takes the outer border, which, filled, is the glyph grown on all sides. True frees
        // the old shape as the new one replaces it.
        FT_Glyph_StrokeBorder(&shape, stroker, false, true);
        FT_Stroker_Done(stroker);
    }
    // On success `shape` is replaced by the bitmap glyph; on failure it stays as it was. Either
    // way the one release below is right.
    if (FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
        const auto* drawn = reinterpret_cast<FT_BitmapGlyph>(shape);
        const FT_Bitmap& bitmap = drawn->bitmap;
        result.Width = static_cast<int>(bitmap.width);
        result.Height = static_cast<int>(bitmap.rows);
        result.Left = drawn->left;
        result.Top = drawn->top;
        result.Pixels.resize(static_cast<size_t>(result.Width) * result.Height);
        for (int row = 0; row < result.Height; ++row) {
            // FreeType's rows may be padded, so the source steps by the pitch while the result is
            // packed to its width.
            const uint8_t* from = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            std::copy_n(from, result.Width, result.Pixels.begin() + static_cast<ptrdiff_t>(row) * result.Width);
        }
    }
    FT_Done_Glyph(shape);
    return result;
}

}  // namespace engine
