#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/Node.h"

namespace bake::city {

enum class BlockUse { Sea, Shops, Turf, Houses, Towers, Spire, Park, Hospital, Police, Army, Depot, Stunts, Plot };
enum class ShoreKind { Beach, Rocks, Promenade, Quay };

struct StreetLine {
    float At = 0;
    bool Avenue = false;  ///< wider, with palms down the middle
};

struct CoastPoint {
    engine::Vec2 At;
    ShoreKind Shore = ShoreKind::Beach;  ///< from here to the next point
};

/// What a designer says about the island; everything else follows from it and its seed.
struct CityPlan {
    int Seed = 1;
    std::vector<StreetLine> NorthSouth, EastWest;  ///< by rising x and z
    std::vector<std::vector<BlockUse>> Blocks;     ///< rows from north to south, as on a map
    std::vector<CoastPoint> Coast;
    engine::Vec2 Start, Port, Lighthouse, Pier;
    std::vector<std::string> Plots;  ///< names for the `Plot` blocks' halves, from the south-west
    std::vector<std::string> Shops, Billboards;
    std::vector<std::string> Walls, Accents, Roofs, Glass;  ///< colours to pick from
    std::map<std::string, engine::Color, std::less<>> Colors;

    static CityPlan Read(const engine::Node& node);
};

}  // namespace bake::city
