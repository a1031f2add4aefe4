/*
 * Works out junctions, streets and blocks from the plan's street lines and its table of cell uses.
 * Whether a street runs between two cells is decided by Separates alone, which keeps streets and
 * blocks in step. Cells are counted from the south-west, and those outside the plan count as sea,
 * so the loops can look past the edges. The grid keeps a reference to the plan, which Outline
 * reads again later, so the plan must outlive it.
 */
#include "bake/city/layout/StreetGrid.h"

#include <algorithm>

namespace bake::city {
namespace {

constexpr float kGutter = 0.7F;

float Median(const StreetLine& line) {
    return line.Avenue ? 1.8F : 0.3F;
}
// From the centre line to the kerb: 1.8 + 2 * 3 + 0.7 = 8.5 for an avenue, 7 for other streets.
float HalfWidth(const StreetLine& line) {
    return Median(line) + kLanes * kLaneWidth + kGutter;
}

}  // namespace

int Junction::ArmCount() const {
    return static_cast<int>(std::count(Arms.begin(), Arms.end(), true));
}

StreetGrid::StreetGrid(const CityPlan& plan)
    : plan(plan),
      columns(static_cast<int>(plan.NorthSouth.size()) - 1),
      rows(static_cast<int>(plan.EastWest.size()) - 1) {
    LayStreets();
    LayBlocks();
}

// The plan lists its rows from the north, hence the flip: with 5 rows, row 0 is Blocks[4].
BlockUse StreetGrid::UseAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return BlockUse::Sea;
    return plan.Blocks[rows - 1 - row][column];
}

// Only sea beside sea and park beside park have no street between them.
bool StreetGrid::Separates(BlockUse a, BlockUse b) const {
    return a != b || (a != BlockUse::Sea && a != BlockUse::Park);
}

void StreetGrid::LayStreets() {
    // The latest junction in each column, which is the southern end of the next street there.
    std::vector<int> southern(columns + 1);
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            const StreetLine& x = plan.NorthSouth[column];
            const StreetLine& z = plan.EastWest[row];
            const BlockUse ne = UseAt(column, row), nw = UseAt(column - 1, row);
            const BlockUse se = UseAt(column, row - 1), sw = UseAt(column - 1, row - 1);
            const Junction junction{{x.At, z.At},
                                    {HalfWidth(x), HalfWidth(z)},
                                    {Separates(nw, ne), Separates(ne, se), Separates(se, sw), Separates(sw, nw)}};
            // Skipped crossings get no index, so junction numbers cannot be worked out from row
            // and column.
            if (junction.ArmCount() == 0) continue;

            const int index = static_cast<int>(Junctions.size());
            Junctions.push_back(junction);
            const auto join = [&](int from, const StreetLine& line, Vec2 along) {
                const Junction& other = Junctions[from];
                Streets.push_back({from, index, other.Centre + along * other.Half,
                                   junction.Centre - along * junction.Half, HalfWidth(line), Median(line), line.Avenue,
                                   along.y > 0});
            };
            // Streets are added at their northern or eastern end, when the other end already
            // exists. The neighbour there looks at the same two cells and so has the matching arm;
            // to the west, it is the junction added just before.
            if (junction.Arms[2]) join(southern[column], x, {0, 1});
            if (junction.Arms[3]) join(index - 1, z, {1, 0});
            southern[column] = index;
        }
    }
}

void StreetGrid::LayBlocks() {
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const BlockUse use = UseAt(column, row);
            if (use == BlockUse::Sea) continue;
            // Only the south-western cell of a block goes on, so a joined park is added once.
            if (!Separates(use, UseAt(column - 1, row)) || !Separates(use, UseAt(column, row - 1))) continue;
            // Grows along the bottom row and the western column only, so joined park cells must
            // form a rectangle. Both loops end at the latest outside the plan, where everything is
            // sea.
            int east = column + 1, north = row + 1;
            while (!Separates(use, UseAt(east, row))) ++east;
            while (!Separates(use, UseAt(column, north))) ++north;
            const auto low = [](const StreetLine& line) { return line.At + HalfWidth(line); };
            const auto high = [](const StreetLine& line) { return line.At - HalfWidth(line); };
            Blocks.push_back({{low(plan.NorthSouth[column]), low(plan.EastWest[row]), high(plan.NorthSouth[east]),
                               high(plan.EastWest[north])},
                              use});
        }
    }
}

std::vector<Vec2> StreetGrid::Outline(float margin) const {
    std::vector<Vec2> corners;
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            // The outline turns where one or three of the four cells are sea, on the side where the sea lies.
            Vec2 seaward;
            int seas = 0;
            for (int quarter = 0; quarter < 4; ++quarter) {
                const int east = quarter % 2, north = quarter / 2;
                if (UseAt(column - 1 + east, row - 1 + north) != BlockUse::Sea) continue;
                // Three seas add up to the same kind of diagonal as one: south-west, south-east
                // and north-west give (-1, -1), away from the land.
                seaward += Vec2(east * 2 - 1, north * 2 - 1);
                ++seas;
            }
            if (seas % 2 == 0) continue;
            const StreetLine& x = plan.NorthSouth[column];
            const StreetLine& z = plan.EastWest[row];
            // With half widths of 8.5 and 7 and a margin of 5, the corner lies 13.5 and 12 from
            // the crossing of the lines.
            corners.push_back(Vec2(x.At, z.At) + seaward * (Vec2(HalfWidth(x), HalfWidth(z)) + margin));
        }
    }
    // Sorting by angle gives the outline in order only if a ray from the origin meets it once.
    std::sort(corners.begin(), corners.end(),
              [](Vec2 a, Vec2 b) { return std::atan2(a.y, a.x) < std::atan2(b.y, b.x); });
    return corners;
}

}  // namespace bake::city
