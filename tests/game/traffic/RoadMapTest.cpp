/*
 * Checks lane geometry, route choice and point searches on graphs of a few points, then the baked
 * city graphs for sound links, lanes and speed limits. The small maps are written as YAML to a
 * temporary folder and loaded through the asset system. Lane ends are computed from two linked
 * points, a lane number counted from 1 and the fixture's widths, while a route moves on by
 * overwriting the caller's from, to and line.
 */
#include <cmath>
#include <set>

#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/scene/Application.h"
#include "game/traffic/RoadMap.h"
#include "support/Near.h"
#include "support/TempFolder.h"

namespace game {
namespace {

using support::Near;

class RoadMapTest : public testing::Test {
protected:
    // Puts the asset's header before the given list items, which must bring their own two-space
    // indent. An item's place in the list, from 0, is the index that links use.
    std::shared_ptr<RoadMap> Load(const std::string& points) {
        folder.Write("roads.yaml", "type: RoadMap\nm_Details:\n" + points);
        return app.Assets().Get<RoadMap>("roads.yaml");
    }

    // Declared before the application, which takes its path on construction; members are built in
    // this order and destroyed in reverse, so the folder outlives the application.
    support::TempFolder folder;
    engine::Application app{{{folder.Path()}}};
    LaneWidths widths{3, 0, 0.3f};
};

TEST_F(RoadMapTest, LanesKeepRightOfTravelWithLaneOneBesideTheMedian) {
    // North along +z: the right-hand side is +x.
    const auto map = Load(
        "  - {Point: [0, 0, 0], LineCount: 2, links: [{index: 1, SpacerLineWidth: 2}]}\n"
        "  - {Point: [0, 0, 40], LineCount: 2, links: [{index: 0, SpacerLineWidth: 2}]}\n");
    ASSERT_EQ(map->Count(), 2);
    // Lane 1 runs at the median's 2 m plus half a lane, 3.5 m; lane 2 is a full lane further out,
    // at 6.5 m. Driving lines lie 0.5 above the map's points.
    const LaneEnds first = roads::CalcTargetPoint(*map, map->At(0), map->At(1), 1, widths);
    EXPECT_THAT(first.startLine, Near({3.5f, 0.5f, 0}));
    EXPECT_THAT(first.endLine, Near({3.5f, 0.5f, 40}));
    const LaneEnds second = roads::CalcTargetPoint(*map, map->At(0), map->At(1), 2, widths);
    EXPECT_THAT(second.startLine, Near({6.5f, 0.5f, 0}));
    // The other way runs on the other side.
    const LaneEnds back = roads::CalcTargetPoint(*map, map->At(1), map->At(0), 1, widths);
    EXPECT_THAT(back.startLine, Near({-3.5f, 0.5f, 40}));
    EXPECT_THAT(back.endLine, Near({-3.5f, 0.5f, 0}));
    // Walking lines lie at the map's height, a walking line's width apart.
    const LaneEnds walk = roads::CalcTargetSidewalkPoint(*map, map->At(0), map->At(1), 1, widths);
    // 2 m of median plus half of the 0.3 m walking line.
    EXPECT_THAT(walk.startLine, Near({2.15f, 0, 0}));
}

TEST_F(RoadMapTest, AtABendTheLaneOffsetWidensButTheMedianDoesNot) {
    // North, then a right turn to the east at the middle point.
    const auto map = Load(
        "  - {Point: [0, 0, -40], links: [{index: 1, SpacerLineWidth: 2}]}\n"
        "  - {Point: [0, 0, 0], links: [{index: 0, SpacerLineWidth: 2}, {index: 2, SpacerLineWidth: 2}]}\n"
        "  - {Point: [40, 0, 0], links: [{index: 1, SpacerLineWidth: 2}]}\n");
    // Filled in by LineNormal: the factor that stretches the lane offset along the bend's
    // bisector, so that the lane keeps its width on both legs. A right angle gives 1 / cos 45°,
    // about 1.414.
    float turn = 0;
    const engine::Vec3 normal = roads::LineNormal(*map, map->At(1), map->At(0), turn);
    EXPECT_NEAR(turn, std::sqrt(2.0f), 1e-4f);
    // A unit vector along the bisector, pointing to the outside of the bend; the lane checked
    // below lies on the opposite side.
    EXPECT_THAT(normal, Near(engine::Normalized(engine::Vec3(-1, 0, 1))));
    const LaneEnds lane = roads::CalcTargetPoint(*map, map->At(0), map->At(1), 1, widths);
    const float offset = engine::Length(engine::Flat(lane.endLine - map->At(1).Point));
    // About 4.12 m. Stretching the median too would give 3.5 x 1.414, about 4.95 m.
    EXPECT_NEAR(offset, 2 + 1.5f * std::sqrt(2.0f), 1e-3f);
    // Inside the bend, towards the south-east.
    EXPECT_GT(lane.endLine.x, 0);
    EXPECT_LT(lane.endLine.z, 0);
}

TEST_F(RoadMapTest, LaneEndsStopShortOfACrossroadsByItsLanes) {
    const auto map = Load(
        "  - {Point: [0, 0, 0], LineCount: 2, links: [{index: 1}, {index: 2}, {index: 3}]}\n"
        "  - {Point: [0, 0, 40], links: [{index: 0}]}\n"
        "  - {Point: [40, 0, 0], links: [{index: 0}]}\n"
        "  - {Point: [-40, 0, 0], links: [{index: 0}]}\n");
    // Point 0 has three links, which makes it a crossroads. The links name no median width, so
    // lane 1 runs just half a lane, 1.5 m, from the centre line.
    widths.OffsetFromCrossRoadPoint = 1;
    // Towards the crossroads from the north: pulled back 2 lanes x (3 + 1) m to z = 8.
    const LaneEnds in = roads::CalcTargetPoint(*map, map->At(1), map->At(0), 1, widths);
    EXPECT_THAT(in.endLine, Near({-1.5f, 0.5f, 8}));
    // Away from it: starts 8 m out.
    const LaneEnds out = roads::CalcTargetPoint(*map, map->At(0), map->At(1), 1, widths);
    EXPECT_THAT(out.startLine, Near({1.5f, 0.5f, 8}));
    // The far end has a single link and is no crossroads, so nothing is taken off there.
    EXPECT_THAT(out.endLine, Near({1.5f, 0.5f, 40}));
}

TEST_F(RoadMapTest, TheMedianIsTheMeanOfBothSidesOrEitherAlone) {
    const auto map = Load(
        "  - {Point: [0, 0, 0], links: [{index: 1, SpacerLineWidth: 2}, {index: 2, SpacerLineWidth: 5}]}\n"
        "  - {Point: [0, 0, 10], links: [{index: 0, SpacerLineWidth: 4}]}\n"
        "  - {Point: [10, 0, 0], links: []}\n"
        "  - {Point: [20, 0, 0], links: []}\n");
    // The link from 0 to 1 says 2 and the link back says 4, hence 3.
    EXPECT_FLOAT_EQ(roads::CalculateSpacerLineWidth(map->At(0), map->At(1), *map), 3);
    // Only point 0 links to point 2, yet asking from 2 finds that width, and it is used whole
    // rather than halved.
    EXPECT_FLOAT_EQ(roads::CalculateSpacerLineWidth(map->At(2), map->At(0), *map), 5);
    EXPECT_FLOAT_EQ(roads::CalculateSpacerLineWidth(map->At(0), map->At(3), *map), 0);
}

TEST_F(RoadMapTest, RoutesTurnBackOnlyAtDeadEndsAndChooseLanesAtCrossroads) {
    // 0 is a dead end off 1; 1 is a crossroads of 0, 2 and 3; 2 and 3 are plain points leading on to 4.
    const auto map = Load(
        "  - {Point: [0, 0, -40], LineCount: 2, links: [{index: 1}]}\n"
        "  - {Point: [0, 0, 0], LineCount: 2, links: [{index: 0}, {index: 2}, {index: 3}]}\n"
        "  - {Point: [0, 0, 40], LineCount: 2, links: [{index: 1}, {index: 4}]}\n"
        "  - {Point: [40, 0, 0], LineCount: 1, links: [{index: 1}, {index: 4}]}\n"
        "  - {Point: [40, 0, 40], LineCount: 2, links: [{index: 2}, {index: 3}]}\n");
    // A fixed seed keeps the draws the same on each run.
    engine::Random random(5);
    std::set<int> reached;
    std::set<int> lanes;
    for (int i = 0; i < 200; ++i) {
        // Set afresh in each round, because GetNextRoute overwrites all three.
        int from = 0, to = 1, line = 2;
        roads::GetNextRoute(*map, from, to, line, random);
        EXPECT_EQ(from, 1);
        EXPECT_NE(to, 0) << "turned back at a crossroads";
        reached.insert(to);
        lanes.insert(line);
        EXPECT_LE(line, map->At(to).LineCount);
    }
    EXPECT_EQ(reached, (std::set<int>{2, 3}));
    // Lane 2 can only come up on the way to point 2, as point 3 has a single lane.
    EXPECT_EQ(lanes, (std::set<int>{1, 2}));
    // A dead end sends the driver back the way it came.
    int from = 1, to = 0, line = 2;
    roads::GetNextRoute(*map, from, to, line, random);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 1);
    // On a plain point the lane stays, capped at the next point's lanes.
    for (int i = 0; i < 20; ++i) {
        // Point 2 has two links and the one back to 1 is ruled out, so 4 is the only choice
        // whatever the draw.
        int plainFrom = 1, plainTo = 2, plainLine = 2;
        roads::GetNextRoute(*map, plainFrom, plainTo, plainLine, random);
        EXPECT_EQ(plainTo, 4);
        EXPECT_EQ(plainLine, 2);
        int narrowFrom = 2, narrowTo = 4, narrowLine = 2;
        roads::GetNextRoute(*map, narrowFrom, narrowTo, narrowLine, random);
        EXPECT_EQ(narrowTo, 3);
        // Point 3 has one lane, so lane 2 becomes lane 1.
        EXPECT_EQ(narrowLine, 1);
    }
}

TEST_F(RoadMapTest, SearchesFindTheNearestPointAndTheRadiusFormIgnoresHeight) {
    const auto map = Load(
        "  - {Point: [0, 0, 0], links: [{index: 1}, {index: 2}]}\n"
        "  - {Point: [10, 0, 0], links: [{index: 0}]}\n"
        "  - {Point: [0, 0, 10], links: [{index: 0}]}\n"
        "  - {Point: [3, 20, 0], links: []}\n");
    // Equal distances: the earlier link wins.
    EXPECT_EQ(roads::BestDestinationPoint(*map, 0), 1);
    EXPECT_EQ(roads::BestDestinationPoint(*map, 1), 0);
    // Point 3 has no links, and -1 stands for no destination.
    EXPECT_EQ(roads::BestDestinationPoint(*map, 3), -1);
    // Straight above point 3 but far above it: the plain search measures height, the radius search does not.
    EXPECT_EQ(roads::FindClosestFullSearch(*map, {3, 0, 0}), 0);
    // In the plane point 3 is 0 m away and point 0 is 3 m away, so point 3 wins despite its height
    // of 20.
    EXPECT_EQ(roads::FindClosestFullSearch(*map, {3, 0, 0}, 100), 3);
    // The nearest points are about 64 m off in the plane and still out of reach: the limit of 100
    // acts as a squared distance, that is 10 m.
    EXPECT_EQ(roads::FindClosestFullSearch(*map, {50, 0, 50}, 100), -1);
    // Both candidates are about 7.2 m away, and the first one listed wins the tie. Points 0 and 3
    // are nearer in the plane but are not among the candidates.
    EXPECT_EQ(roads::FindClosestAmong(*map, {1, 2}, {4, 0, 4}), 1);
    EXPECT_EQ(roads::FindClosestAmong(*map, {}, {4, 0, 4}), -1);
}

/// The city's own graphs, as the build baked them.
class BakedRoads : public testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so the body can load the maps without
    // checking for them.
    void SetUp() override {
        if (!app.Assets().Exists("world/roads.yaml")) GTEST_SKIP() << "the content has not been baked";
    }
    engine::Application app{engine::ApplicationSettings{{UPDRAFT_BAKED_CONTENT}}};
};

TEST_F(BakedRoads, EveryLinkIsTwoWayAndShortAndTheLanesLieOnTheAsphalt) {
    for (const char* name : {"world/roads.yaml", "world/sidewalks.yaml"}) {
        const auto map = app.Assets().Get<RoadMap>(name);
        // Guards the loops below, which would pass on an empty map without checking anything.
        ASSERT_GT(map->Count(), 100) << name;
        for (int i = 0; i < map->Count(); ++i) {
            const RoadMapPoint& point = map->At(i);
            EXPECT_FALSE(point.links.empty()) << name << " " << i;
            for (const RoadMapLink& link : point.links) {
                // The range checks are fatal because the index is used to read the target point
                // right after.
                ASSERT_GE(link.index, 0);
                ASSERT_LT(link.index, map->Count());
                const RoadMapPoint& target = map->At(link.index);
                // The baker splits segments longer than 50 m; the extra centimetre leaves room for
                // rounding.
                EXPECT_LE(engine::Distance(point.Point, target.Point), 50.01f) << name << " " << i;
                EXPECT_TRUE(std::any_of(target.links.begin(), target.links.end(),
                                        [&](const RoadMapLink& back) { return back.index == i; }))
                    << name << " " << i << " to " << link.index;
            }
        }
    }
    const auto roads = app.Assets().Get<RoadMap>("world/roads.yaml");
    // The speed checks run only on points that have a limit, so this flag makes sure that at least
    // one did.
    bool limited = false;
    for (int i = 0; i < roads->Count(); ++i) {
        const RoadMapPoint& point = roads->At(i);
        EXPECT_EQ(point.LineCount, 2);
        if (point.SpeedLimit < RoadMapPoint::kNoSpeedLimit) {
            limited = true;
            // km/h, as the drivers read it: slow enough to turn, fast enough to move.
            EXPECT_GE(point.SpeedLimit, 15);
            EXPECT_LE(point.SpeedLimit, 50);
        }
    }
    EXPECT_TRUE(limited) << "the junctions slow the traffic";
}

}  // namespace
}  // namespace game
