/*
 * Checks root motion over a stretch of playing time, the events crossed in such a stretch, and the
 * weights of blends along a line and in a plane. The motion and event tests build clips in memory
 * and go through Between or Crossed, which supply the binding, the loop flag and the event scale,
 * so a test gives little more than a clip and two times. Those times count loops of the clip, not
 * seconds, and may run backwards or past the ends. The blend tests need no clip: they pass points
 * and a value and read the weights back from an array. No data is shared between tests.
 */
#include <gtest/gtest.h>

#include "engine/animation/ClipSampling.h"
#include "engine/animation/Clips.h"
#include "engine/animation/Motion.h"
#include "support/Near.h"

namespace engine {
namespace {

using support::MakeClip;
using support::Near;

// The rig can be empty because the clips used here have channels for their root alone, under the
// name metarig.
RootMotion Between(const AnimationClip& clip, float from, float to) {
    return RootMotionBetween(clip, BindClip(clip, Rig{}, "metarig"), from, to, clip.Loop);
}

TEST(RootMotion, CountsWholeLoopsBothWays) {
    const auto walk = MakeClip("Walk", 0.8f, true, 1.2f);
    // 2.5 loops of 1.2 m make 3 m. Read as seconds, the same stretch of this 0.8 s clip would give
    // 3.75 m.
    EXPECT_THAT(Between(*walk, 0.25f, 2.75f).Position, Near({0, 0, 3}));
    EXPECT_THAT(Between(*walk, 2.75f, 0.25f).Position, Near({0, 0, -3}));
    // Late in a long play the same stretch moves as far as early on.
    EXPECT_THAT(Between(*walk, 1000.25f, 1000.75f).Position, Near({0, 0, 0.6f}));
}

TEST(RootMotion, TurnsEachLoopFromWhereTheLastEnded) {
    // A quarter turn per loop while walking 2 m: the second loop walks along the turned heading.
    const auto arc = MakeClip("Arc", 1, true, 2, 90);
    // The first loop goes 2 m along z. The second starts a quarter turn round and goes 2 m along
    // x, which gives {2, 0, 2} and a heading of half a turn.
    const RootMotion two = Between(*arc, 0, 2);
    EXPECT_THAT(two.Rotation * kForward, Near(kBack));
    EXPECT_THAT(two.Position, Near({2, 0, 2}));
    // The halves of a stretch add up to the whole.
    const RootMotion halves = Between(*arc, 0.3f, 1.1f).Then(Between(*arc, 1.1f, 1.9f));
    // The cut at 1.1 lies just past the loop's end at 1, so the first part already holds a wrap
    // when Then adds the second.
    EXPECT_THAT(halves.Position, Near(Between(*arc, 0.3f, 1.9f).Position));
}

TEST(RootMotion, AClipThatDoesNotLoopHoldsStillPastItsEnds) {
    const auto lunge = MakeClip("Lunge", 0.5f, false, 1);
    // Both times are held to the clip's 0 to 1, so this is one whole play of 1 m. From 1.5 to 3
    // both ends are held at 1 and nothing moves.
    EXPECT_THAT(Between(*lunge, -2, 7).Position, Near({0, 0, 1}));
    EXPECT_THAT(Between(*lunge, 1.5f, 3).Position, Near(kZero));
}

std::vector<std::string> Crossed(const AnimationClip& clip, float from, float to, bool fresh = false) {
    std::vector<const AnimationEvent*> events;
    // Events are stored in seconds, and 1 / Length turns them into the loops that `from` and `to`
    // count.
    CrossedEvents(clip.Events, 1 / clip.Length, from, to, clip.Loop, fresh, events);
    std::vector<std::string> calls;
    for (const AnimationEvent* event : events) calls.push_back(event->Call);
    return calls;
}

TEST(CrossedEvents, PassesEveryMomentOnceInOrder) {
    auto walk = MakeClip("Walk", 1, true);
    support::AddEvent(*walk, 0, "Left");
    support::AddEvent(*walk, 0.5f, "Right");
    using Calls = std::vector<std::string>;
    struct Case {
        float From, To;
        bool Fresh;
        Calls Expected;
    };
    const Case cases[] = {
        {0, 0.4f, true, {"Left"}},                                         // a fresh state includes its start
        {0, 0.4f, false, {}},                                              // a later step does not repeat it
        {0.4f, 2.6f, false, {"Right", "Left", "Right", "Left", "Right"}},  // a long step passes all the loops
        {0.5f, 0.5f, false, {}},                                           // standing still passes nothing
        {1.7f, 0.2f, false, {"Right", "Left", "Right"}},                   // backwards, in reverse
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crossed(*walk, c.From, c.To, c.Fresh), c.Expected) << c.From << " to " << c.To;
    }
    // Split anywhere, the steps pass what the whole passes.
    Calls split = Crossed(*walk, 0.4f, 1.0f);
    // The cut falls exactly on the Left at 1.0. A stretch takes in its end but not its start, so
    // the first part has that event and the second does not repeat it.
    for (const std::string& call : Crossed(*walk, 1.0f, 2.6f)) split.push_back(call);
    EXPECT_EQ(split, Crossed(*walk, 0.4f, 2.6f));
}

TEST(CrossedEvents, AClipThatDoesNotLoopPassesItsEndOnce) {
    auto land = MakeClip("Land", 1, false);
    support::AddEvent(*land, 1, "Landed");
    EXPECT_EQ(Crossed(*land, 0.9f, 4), std::vector<std::string>{"Landed"});
    EXPECT_TRUE(Crossed(*land, 4, 6).empty());
}

TEST(BlendWeights, LineSplitsBetweenNeighboursAndClampsAtTheEnds) {
    const float thresholds[] = {0, 0.5f, 1};
    struct Case {
        float Value;
        std::array<float, 3> Expected;
    };
    // For 0.9 the neighbours are 0.5 and 1: (0.9 - 0.5) / 0.5 gives 0.8 to the upper one and 0.2
    // to the lower.
    const Case cases[] = {
        {-1, {1, 0, 0}}, {0.25f, {0.5f, 0.5f, 0}}, {0.5f, {0, 1, 0}}, {0.9f, {0, 0.2f, 0.8f}}, {5, {0, 0, 1}}};
    for (const Case& c : cases) {
        std::array<float, 3> weights{};
        LineWeights(thresholds, c.Value, weights);
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(weights[i], c.Expected[i], 1e-5f) << c.Value;
    }
}

TEST(BlendWeights, PlaneGivesEachPointAllAtItsPlaceAndAlwaysSumsToOne) {
    const Vec2 points[] = {{0, 0}, {0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    for (size_t i = 0; i < std::size(points); ++i) {
        std::array<float, 5> weights{};
        PlaneWeights(points, points[i], weights);
        for (size_t j = 0; j < weights.size(); ++j) EXPECT_NEAR(weights[j], i == j ? 1 : 0, 1e-5f);
    }
    // {-2, 3} lies well outside the points, where plain extrapolation would give negative weights.
    for (const Vec2& value : {Vec2(0.3f, 0.6f), Vec2(-2, 3), Vec2(0.5f, -0.5f)}) {
        std::array<float, 5> weights{};
        PlaneWeights(points, value, weights);
        float total = 0;
        for (const float weight : weights) {
            EXPECT_GE(weight, 0);
            total += weight;
        }
        EXPECT_NEAR(total, 1, 1e-5f);
    }
    std::array<float, 5> weights{};
    PlaneWeights(points, {0, 0.5f}, weights);
    EXPECT_NEAR(weights[0], 0.5f, 1e-5f);
    EXPECT_NEAR(weights[1], 0.5f, 1e-5f);
}

}  // namespace
}  // namespace engine
