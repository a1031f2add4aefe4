/*
 * Builds the island from its plan file and checks the result as geometry: the road and sidewalk
 * graphs against the ground triangles, the places against everything solid, and cities of equal
 * and different seeds against each other. HeightBelow is the probe that the first two checks
 * share.
 */
#include <set>

#include <gtest/gtest.h>

#include "bake/city/City.h"

namespace bake::city {
namespace {

City BuildIsland(int seedOffset = 0) {
    CityPlan plan = CityPlan::Read(engine::Node::ParseFile(UPDRAFT_ART_FOLDER "/city/island.yaml", "island.yaml"));
    plan.Seed += seedOffset;
    return City::Build(plan);
}

/// The highest upward face under a point.
float HeightBelow(const Triangles& triangles, Vec3 point) {
    // Stays at minus infinity when no face lies under the point, so that a caller's comparison
    // fails.
    float height = -engine::kInfinity;
    for (const Triangle& triangle : triangles) {
        const auto& c = triangle.Corners;
        const Vec3 normal = glm::cross(c[1] - c[0], c[2] - c[0]);
        // Upright and downward faces drop out here, which also keeps the division by normal.y away
        // from zero.
        bool inside = normal.y > 1e-3F;
        // Seen from above, the point must lie on the inner side of all three edges; the small
        // margin lets a point on an edge count.
        for (int i = 0; i < 3; ++i) inside = inside && glm::cross(c[(i + 1) % 3] - c[i], point - c[i]).y > -1e-3F;
        if (!inside) continue;
        const float y = point.y - glm::dot(normal, point - c[0]) / normal.y;
        // A face up to 0.5 above the point still counts, so a point just under its surface finds
        // it while a roof high overhead is ignored.
        if (y < point.y + 0.5F) height = std::max(height, y);
    }
    return height;
}

TEST(City, GraphsAreConnectedTwoWayAndOnTheirOwnSurface) {
    const City city = BuildIsland();
    for (const Graph* graph : {&city.Roads, &city.Sidewalks}) {
        std::set<int> reached{0};
        for (std::vector<int> open{0}; !open.empty();) {
            const int index = open.back();
            open.pop_back();
            const Graph::Point& point = graph->Points[index];
            EXPECT_NEAR(HeightBelow(city.Ground, point.At), graph == &city.Roads ? 0 : kKerbHeight, 0.01F);
            for (const Graph::Link& link : point.Links) {
                const Graph::Point& other = graph->Points[link.To];
                EXPECT_LT(glm::distance(point.At, other.At), kLongestLink);
                // Exactly one link must lead back: none would make the way one-way, two would be a
                // duplicate.
                EXPECT_EQ(std::ranges::count(other.Links, index, &Graph::Link::To), 1);
                if (reached.insert(link.To).second) open.push_back(link.To);
            }
        }
        EXPECT_EQ(reached.size(), graph->Points.size());
    }
}

TEST(City, PlacesStandOnSomethingSolid) {
    const City city = BuildIsland();
    Triangles solid = city.Ground;
    for (const auto& [index, sector] : city.Sectors)
        solid.insert(solid.end(), sector.Solid.begin(), sector.Solid.end());
    ASSERT_FALSE(city.Places.empty());
    for (const Place& place : city.Places) EXPECT_NEAR(HeightBelow(solid, place.At), place.At.y, 0.05F) << place.Name;
}

TEST(City, TheSeedDecidesTheCity) {
    const City first = BuildIsland(), again = BuildIsland();
    for (const auto& [index, sector] : first.Sectors)
        EXPECT_TRUE(sector.Shell == again.Sectors.at(index).Shell) << index;
    EXPECT_FALSE(first.Sectors.at(55).Shell == BuildIsland(1).Sectors.at(55).Shell);
}

}  // namespace
}  // namespace bake::city
