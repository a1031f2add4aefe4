#pragma once

#include <array>
#include <map>

#include "bake/city/layout/Graphs.h"

namespace bake::city {

constexpr float kSectorSize = 100;
constexpr int kSectorsAcross = 10;
constexpr float kWorldHalf = kSectorSize * kSectorsAcross / 2;

struct Triangle {
    std::array<Vec3, 3> Corners;  ///< clockwise
    engine::Color Color;
    bool Glass = false;

    bool operator==(const Triangle&) const = default;
};
using Triangles = std::vector<Triangle>;

/// A named point with a heading: a spawn point, a landmark, a prop.
struct Place {
    std::string Name;
    Vec3 At;
    float Yaw = 0;
};

/// The hollow inside of a building, a box turned about the vertical: what the hero must be put out of.
struct Inside {
    Vec3 Centre;
    Vec3 Size;
    float Yaw = 0;

    bool operator==(const Inside&) const = default;
};

struct Sector {
    Triangles Shell;           ///< seen from any distance
    Triangles Detail;          ///< seen only from near by
    Triangles Solid;           ///< collision shapes of what stands on the ground
    Triangles Slender;         ///< those of trunks and posts, too thin to climb or hang a rope on
    Triangles Canopy;          ///< the crowns of trees, which only the camera keeps out of
    std::vector<Place> Props;  ///< named after their templates
    std::vector<Inside> Insides;
};

/// Everything that a plan yields, in world space.
struct City {
    std::map<int, Sector> Sectors;
    Triangles Ground;       ///< the collision surface, sea bed included
    std::vector<Rect> Sea;  ///< covers the open water and stops at the shore
    Graph Roads, Sidewalks;
    std::vector<Place> Places;

    static City Build(const CityPlan& plan);
};

}  // namespace bake::city
