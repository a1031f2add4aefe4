#pragma once

#include <string>

#include "bake/city/City.h"
#include "bake/city/layout/Coast.h"

namespace bake::city {

/// The whole sector grid seen from straight above, north at the top: column 0 is x = -500 and row 0 is z = +500.
struct MapView {
    int Size = 1024;  ///< pixels along each side
    engine::Color Sea{0.27F, 0.6F, 0.73F, 1};

    float MetresPerPixel() const { return 2 * kWorldHalf / static_cast<float>(Size); }
};

/// The PNG of the map that the minimap and the full map show: each roof, street and lawn in its own colour, lit from
/// the north-west, with the shadows that tall things cast to the south-east.
std::string DrawMap(const City& city, const MapView& view = {});

}  // namespace bake::city
