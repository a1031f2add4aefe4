/*
 * Builds small road graphs from scene nodes and checks both baking steps: CureNodes repairs the
 * nodes' links in place, and PrebuildRoadPoints turns the nodes into a flat array of points that
 * refer to each other by index. The tests hold plain pointers to nodes owned by the fixture's
 * world.
 */
#include <gmock/gmock.h>

#include "../foundation/FoundationFixture.h"
#include "game/traffic/RoadMapPreprocessor.h"
#include "support/Near.h"

namespace game {
namespace {

class RoadMapBaking : public FoundationTest {
protected:
    Node* Make(const engine::Vec3& at, int lanes = 2) {
        engine::Object& object = World().Create("node");
        object.SetPosition(at);
        Node& node = object.Add<Node>();
        node.LineCount = lanes;
        return &node;
    }
};

TEST_F(RoadMapBaking, CuringMakesLinksTwoWayAndDropsEmptyAndSelfLinks) {
    Node* a = Make({0, 0, 0});
    Node* b = Make({0, 0, 30});
    Node* c = Make({30, 0, 0});
    // One link of each kind: one-way to b, empty, to itself, and one that c already answers.
    a->NodeLinks = {{b, 1.5f}, {nullptr, 0}, {a, 0}, {c, 0}};
    c->NodeLinks = {{a, 0}};
    RoadMapPreprocessor::CureNodes({a, b, c});
    ASSERT_EQ(a->NodeLinks.size(), 2U);
    EXPECT_EQ(a->NodeLinks[0].Link.Get(), b);
    EXPECT_EQ(a->NodeLinks[1].Link.Get(), c);
    ASSERT_EQ(b->NodeLinks.size(), 1U) << "the missing way back";
    EXPECT_EQ(b->NodeLinks[0].Link.Get(), a);
    // The added way back takes over the width of the link it answers.
    EXPECT_FLOAT_EQ(b->NodeLinks[0].SpacerLineWidth, 1.5f);
    EXPECT_EQ(c->NodeLinks.size(), 1U) << "a two-way link is not doubled";
}

TEST_F(RoadMapBaking, LongSegmentsAreSplitEvenlyAndTheOrderIsDepthFirst) {
    struct Case {
        float length;
        int splits;
    };
    // Only a length above 50 is split, into one piece more than the whole times 50 goes into it:
    // 100 gives 2 splits and three pieces of 33.3 m, 150 gives 3 and four of 37.5 m.
    for (const Case c : {Case{50, 0}, Case{50.01f, 1}, Case{100, 2}, Case{150, 3}}) {
        Node* a = Make({0, 0, 0});
        Node* b = Make({0, 0, c.length});
        // The two directions differ in width, so the mean of 3 on the pieces cannot be mistaken
        // for either side's own value.
        a->NodeLinks = {{b, 2}};
        b->NodeLinks = {{a, 4}};
        a->SpeedLimit = 30;
        RoadMapPreprocessor baker;
        const std::vector<RoadMapPoint> points = baker.PrebuildRoadPoints({a, b});
        ASSERT_EQ(points.size(), 2U + c.splits) << c.length;
        EXPECT_FLOAT_EQ(points[0].SpeedLimit, 30);
        EXPECT_EQ(points[1].SpeedLimit, RoadMapPoint::kNoSpeedLimit);
        // Walk from a to b along the links: evenly spaced pieces, every link two-way, the mean width on the splits.
        int at = 0, from = -1;
        for (int step = 0; step <= c.splits; ++step) {
            const RoadMapPoint& here = points[static_cast<size_t>(at)];
            // Stays -1 if the chain breaks before b, which stops the test before it is used as an
            // index.
            int next = -1;
            for (const RoadMapLink& link : here.links)
                if (link.index != from) next = link.index;
            ASSERT_GE(next, 0);
            EXPECT_NEAR(engine::Distance(here.Point, points[static_cast<size_t>(next)].Point),
                        c.length / static_cast<float>(c.splits + 1), 1e-3f)
                << c.length;
            if (c.splits > 0) {
                EXPECT_FLOAT_EQ(here.links[0].SpacerLineWidth, 3) << c.length;
            }
            from = at;
            at = next;
        }
        EXPECT_EQ(at, 1) << "ends at b";
        // The given nodes come first in the array, here a at 0 and b at 1; the splits follow from
        // 2 on.
        for (size_t i = 2; i < points.size(); ++i) EXPECT_EQ(points[i].LineCount, 2) << "a split keeps the lanes";
    }
    // Depth first: a, its first neighbour's group, then the next group.
    Node* a = Make({0, 0, 0});
    Node* b = Make({0, 0, 10});
    Node* c = Make({0, 0, 20});
    Node* d = Make({100, 0, 0});
    Node* e = Make({100, 0, 10});
    a->NodeLinks = {{b, 0}};
    b->NodeLinks = {{a, 0}, {c, 0}};
    c->NodeLinks = {{b, 0}};
    d->NodeLinks = {{e, 0}};
    e->NodeLinks = {{d, 0}};
    RoadMapPreprocessor baker;
    // The input order picks where each group starts: e leads to d, then c, the next node not yet
    // taken, leads to b and on to a.
    const std::vector<RoadMapPoint> points = baker.PrebuildRoadPoints({e, c, a, d, b});
    ASSERT_EQ(points.size(), 5U);
    EXPECT_THAT(points[0].Point, support::Near(e->Position()));
    EXPECT_THAT(points[1].Point, support::Near(d->Position()));
    EXPECT_THAT(points[2].Point, support::Near(c->Position()));
    EXPECT_THAT(points[3].Point, support::Near(b->Position()));
    EXPECT_THAT(points[4].Point, support::Near(a->Position()));
    EXPECT_TRUE(RoadMapPreprocessor().PrebuildRoadPoints({}).empty());
}

}  // namespace
}  // namespace game
