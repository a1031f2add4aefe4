#pragma once

#include <string>
#include <vector>

#include "bake/city/layout/StreetGrid.h"

namespace bake::city {

constexpr float kLongestLink = 50;

/// The lines that traffic or people follow. Every link is two-way and shorter than `kLongestLink`.
struct Graph {
    struct Link {
        int To = 0;
        float Median = 0;
    };
    struct Point {
        Vec3 At;
        int Lanes = 1;
        float SpeedLimit = 0;  ///< km/h; 0 for none
        std::vector<Link> Links;
    };
    std::vector<Point> Points;

    /// Links two points through `pieces` equal links, or more where they would be too long.
    void Join(int a, int b, float median, int pieces);
    /// The text of a `RoadMap` asset.
    std::string ToYaml() const;
};

Graph RoadGraph(const StreetGrid& grid);
/// Leaves the pavement only on the painted crossings.
Graph SidewalkGraph(const StreetGrid& grid);

}  // namespace bake::city
