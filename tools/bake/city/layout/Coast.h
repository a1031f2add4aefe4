#pragma once

#include <vector>

#include "bake/city/layout/StreetGrid.h"

namespace bake::city {

constexpr float kSeaLevel = -1.5F;
constexpr float kSeaBed = -12;

/// A cut through the shore, along a line from the middle of the island.
struct ShoreCut {
    Vec2 Kerb;    ///< the outer kerb of the streets
    Vec2 Inland;  ///< the far edge of its pavement
    Vec2 Waterline;
    ShoreKind Kind = ShoreKind::Beach;
};

/// The land between the streets and the sea.
class Coast {
public:
    Coast(const CityPlan& plan, const StreetGrid& grid);

    /// The cut that passes through a point.
    ShoreCut Through(Vec2 point) const;
    /// How far a point lies inland of the waterline along its cut; negative at sea.
    float Inland(Vec2 point) const;

    /// One at every corner of the kerb and of the waterline, anticlockwise.
    std::vector<ShoreCut> Cuts;

private:
    std::vector<Vec2> kerb, pavement, waterline;
    std::vector<ShoreKind> kinds;  ///< of the stretch that starts at each point of the waterline
};

}  // namespace bake::city
