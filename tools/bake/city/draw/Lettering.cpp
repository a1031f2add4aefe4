/*
 * Draws a line of capitals as flat strokes. Pen::Text looks up each letter's path in a table, fits
 * the whole line into the given height and width, and hands the strokes to Face on a pen scaled to
 * grid units, which steps along letter by letter.
 */
#include "bake/city/draw/Pen.h"

namespace bake::city {
namespace {

// A letter is strokes through points of a grid 4 wide and 6 high, each point a digit for x and a digit for y.
constexpr std::string_view kLetters[] = {"002640 1232",
                                         "00063645443303 3342413000",
                                         "4536160501103041",
                                         "00062644422000",
                                         "46060040 0333",
                                         "460600 0333",
                                         "45361605011030414323",
                                         "0006 4046 0343",
                                         "2026 1030 1636",
                                         "4641301001",
                                         "0006 460340",
                                         "060040",
                                         "0006224640",
                                         "00064046",
                                         "100105163645413010",
                                         "00063645443303",
                                         "100105163645413010 2240",
                                         "00063645443303 2340",
                                         "453616050413334241301001",
                                         "0646 2620",
                                         "060110304146",
                                         "062046",
                                         "0610243046",
                                         "0046 0640",
                                         "062346 2320",
                                         "06460040"};
constexpr float kAdvance = 5.8F, kGridWidth = 4, kGridHeight = 6, kHalfStroke = 0.5F;

}  // namespace

void Pen::Text(std::string_view text, float middle, float height, float width, float out, Paint paint) const {
    const float span = static_cast<float>(text.size() - 1) * kAdvance + kGridWidth;
    // The tighter limit sets the scale: three letters span 2 * 5.8 + 4 = 15.6 units, so height 1.2
    // and width 2.6 give min(0.2, 0.167) and letters 1 high. The last At follows Scaled, so its
    // offset is in grid units.
    Pen pen =
        At({0, middle, -out}).Scaled(std::min(height / kGridHeight, width / span)).At({-span / 2, -kGridHeight / 2, 0});
    for (const char letter : text) {
        // Other characters have no strokes but still advance the pen, which leaves a blank.
        const std::string_view path = letter >= 'A' && letter <= 'Z' ? kLetters[letter - 'A'] : "";
        // A space lifts the pen: "002640 1232" gives 00 to 26 and 26 to 40, then i jumps from 4 to
        // 7 for 12 to 32.
        for (size_t i = 0; i + 3 < path.size(); i += path[i + 2] == ' ' ? 3 : 2) {
            if (path[i + 2] == ' ') continue;
            const Vec3 a(path[i] - '0', path[i + 1] - '0', 0), b(path[i + 2] - '0', path[i + 3] - '0', 0);
            // Both ends run 0.35 units past their points, so that strokes overlap where they bend.
            const Vec3 along = glm::normalize(b - a) * kHalfStroke, left(-along.y, along.x, 0), cap = along * 0.7F;
            pen.Face({a - cap - left, a - cap + left, b + cap + left, b + cap - left}, paint);
        }
        pen = pen.At({kAdvance, 0, 0});
    }
}

}  // namespace bake::city
