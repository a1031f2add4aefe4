#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Node.h"
#include "engine/navigation/Navigation.h"
#include "engine/scene/Application.h"

namespace engine {
namespace {

/// The city as the build baked it; the bake runs before the tests, so these are skipped only in a bare build.
class BakedCityTest : public testing::Test {
protected:
    void SetUp() override {
        if (!app.Assets().Exists("world/city.navmesh")) GTEST_SKIP() << "the content has not been baked";
        app.State<Navigation>().Load("world/city.navmesh");
        for (const Node& place : app.Assets().Yaml("world/places.yaml").At("Places").Items())
            places.emplace(place.At("Name").Text(), place.At("At").AsVec3());
    }

    Application app{ApplicationSettings{{UPDRAFT_BAKED_CONTENT}}};
    std::map<std::string, Vec3> places;
};

TEST_F(BakedCityTest, PeopleCanWalkFromTheStartToEveryLandmarkButNotOnTheSea) {
    const Navigation& navigation = app.State<Navigation>();
    const uint32_t dry = ~navigation.AreaMask("Water");
    ASSERT_NE(navigation.AreaMask("Water"), 0U);
    for (const char* landmark : {"Hospital", "PoliceStation", "Port", "ArmyYard", "Park", "Lighthouse", "MetroNorth"}) {
        ASSERT_TRUE(places.contains(landmark)) << landmark;
        NavPath path;
        ASSERT_TRUE(navigation.CalculatePath(places.at("HeroStart"), places.at(landmark), path, dry)) << landmark;
        EXPECT_EQ(path.Status(), NavPathStatus::Complete) << landmark;
        EXPECT_LT(Distance(path.Corners().back(), places.at(landmark)), 1.5f) << landmark;
    }
    const Vec3 offshore{0, -12, -480};
    EXPECT_EQ(navigation.AreaAt(offshore), navigation.AreaIndex("Water"));
}

TEST_F(BakedCityTest, ACarsWayKeepsToTheRoadsWhileTheHeroStartsOnThePavement) {
    const Navigation& navigation = app.State<Navigation>();
    // The chasing cars' agent lets through areas 0 and 1 by number.
    ASSERT_EQ(navigation.AreaIndex("Water"), 1);
    ASSERT_EQ(navigation.AreaIndex("Pavement"), 2);
    EXPECT_EQ(navigation.AreaAt(places.at("HeroStart")), navigation.AreaIndex("Pavement"));
    const uint32_t roads = ~navigation.AreaMask("Pavement");
    // Down the avenue past the parked cars and round a corner, and round a block whose pavements would cut it short.
    for (const auto& [from, to] :
         {std::pair{Vec3{4, 0, -140}, Vec3{80, 0, -275}}, std::pair{Vec3{-40, 0, -200}, Vec3{80, 0, -120}}}) {
        NavPath path;
        ASSERT_TRUE(navigation.CalculatePath(from, to, path, roads));
        EXPECT_EQ(path.Status(), NavPathStatus::Complete);
        // The long stretches, that is: round a kerb's rounded corner the way runs along its edge.
        const auto& corners = path.Corners();
        for (size_t i = 1; i < corners.size(); ++i) {
            if (Distance(corners[i - 1], corners[i]) < 5) continue;
            const Vec3 middle = (corners[i - 1] + corners[i]) * 0.5f;
            EXPECT_NE(navigation.AreaAt(middle), navigation.AreaIndex("Pavement")) << middle.x << ", " << middle.z;
        }
    }
}

}  // namespace
}  // namespace engine
