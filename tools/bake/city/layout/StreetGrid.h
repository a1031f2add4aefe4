#pragma once

#include <array>
#include <vector>

#include "bake/city/CityPlan.h"
#include "bake/city/layout/Rect.h"

namespace bake::city {

constexpr float kKerbHeight = 0.1F;  ///< roads lie at 0, all other land at this height
constexpr float kKerbRadius = 3;
constexpr float kPavementWidth = 5;
constexpr float kWalkLine = 2.7F;  ///< from the kerb to where people walk and cross
constexpr float kLaneWidth = 3;
constexpr int kLanes = 2;  ///< in each direction

/// Where streets meet or bend.
struct Junction {
    Vec2 Centre;
    Vec2 Half;                   ///< half the size of its asphalt
    std::array<bool, 4> Arms{};  ///< whether a street leaves north, east, south, west

    int ArmCount() const;
};

/// The stretch between two neighbouring junctions, running north or east.
struct Street {
    int From = 0, To = 0;  ///< junctions
    Vec2 Start, End;       ///< the centre line, between the edges of the junctions
    float HalfWidth = 0;
    float Median = 0;  ///< from the centre line to the first lane
    bool Avenue = false;
    bool RunsNorth = false;
};

struct Block {
    Rect Kerb;
    BlockUse Use = BlockUse::Sea;

    Rect Ground() const { return Kerb.Inset(kPavementWidth); }
};

/// The streets, junctions and blocks that a plan asks for. A street runs along every side of a block; neighbouring
/// park cells join into one block.
class StreetGrid {
public:
    explicit StreetGrid(const CityPlan& plan);

    /// The outer kerb of the streets, moved outwards by `margin`; anticlockwise.
    std::vector<Vec2> Outline(float margin) const;

    std::vector<Junction> Junctions;
    std::vector<Street> Streets;
    std::vector<Block> Blocks;

private:
    BlockUse UseAt(int column, int row) const;
    bool Separates(BlockUse a, BlockUse b) const;
    void LayStreets();
    void LayBlocks();

    const CityPlan& plan;
    int columns, rows;
};

}  // namespace bake::city
