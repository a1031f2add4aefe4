/*
 * Samples a clip made by hand to check the curve through its keys, both looped and played once,
 * then checks how a bone's name in YAML becomes one bone or two. The fixture further down goes the
 * whole way, from recipes through baked files to loaded models. Clips and bodies are baked
 * separately there and meet only through the paths of their nodes, so those paths must agree.
 */
#include <set>

#include <gtest/gtest.h>

#include "bake/people/ClipsRecipe.h"
#include "bake/people/PeopleRecipe.h"
#include "bake/people/Poses.h"
#include "bake/people/Skeleton.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Model.h"
#include "support/TempFolder.h"

namespace bake {
namespace {

using engine::Node;

// The last key comes at 0.7 of 1 second: a loop uses the rest to return to its first key, a
// one-off clip holds still. The root keeps a steady 2 per second, 0.8 at 0.4 and 1.4 at 0.7, which
// matches the travel of 2.
PoseClip Clip(bool loop) {
    PoseClip clip{.Name = "Test", .Seconds = 1, .Loop = loop, .Travel = {0, 0, 2}};
    clip.Keys.push_back({.Time = 0, .Turns = {{Thigh, {-30, 0, 0}}}, .Lift = -0.1F});
    clip.Keys.push_back({.Time = 0.4F, .Turns = {{Thigh, {20, 0, 0}}}, .Root = {0, 0, 0.8F}});
    clip.Keys.push_back({.Time = 0.7F, .Turns = {{Shin, {60, 0, 0}}}, .Lift = 0.05F, .Root = {0, 0, 1.4F}});
    return clip;
}

TEST(PosesTest, TheCurvePassesThroughEveryKey) {
    for (const bool loop : {false, true}) {
        const PoseClip clip = Clip(loop);
        for (const KeyPose& key : clip.Keys) {
            const KeyPose pose = PoseAt(clip, key.Time);
            EXPECT_NEAR(pose.Lift, key.Lift, 1e-5F) << key.Time;
            EXPECT_NEAR(pose.Root.z, key.Root.z, 1e-5F) << key.Time;
            for (const int bone : {Thigh, Shin}) {
                const auto turn = key.Turns.find(bone);
                // A bone that a key leaves out stands at zero there: the shin is at 0 in the first
                // two keys and at 60 in the third. `at` throws if the pose lacks the bone, so a
                // pose must hold bones named only by other keys.
                EXPECT_NEAR(pose.Turns.at(bone).x, turn == key.Turns.end() ? 0 : turn->second.x, 1e-4F) << key.Time;
            }
        }
    }
}

TEST(PosesTest, ALoopClosesWhereItBeganOneTravelOn) {
    const PoseClip clip = Clip(true);
    const KeyPose start = PoseAt(clip, 0), end = PoseAt(clip, clip.Seconds);
    EXPECT_NEAR(end.Turns.at(Thigh).x, start.Turns.at(Thigh).x, 1e-4F);
    EXPECT_NEAR(end.Lift, start.Lift, 1e-5F);
    // The root does not return to 0 but ends at 2, where the next round can carry on.
    EXPECT_NEAR(end.Root.z, start.Root.z + clip.Travel.z, 1e-5F);
    // Smooth through the seam: no jump in the hips' height from one side of it to the other.
    EXPECT_NEAR(PoseAt(clip, 0.995F).Lift, PoseAt(clip, 0.005F).Lift, 0.01F);
}

TEST(PosesTest, AOneOffClipHoldsItsLastKey) {
    const PoseClip clip = Clip(false);
    const KeyPose held = PoseAt(clip, clip.Seconds);
    EXPECT_NEAR(held.Turns.at(Shin).x, 60, 1e-4F);
    // The one-off clip has a travel of 2 as well, yet it stops at the root of its last key.
    EXPECT_NEAR(held.Root.z, 1.4F, 1e-5F);
}

TEST(PosesTest, ABoneWithoutASideTurnsBothTheLeftMirrored) {
    const Node parsed = Node::Parse("{upper_arm: [10, 20, 30], thigh.L: [5, 0, 0]}", "pose.yaml");
    const auto both = ReadTurn(parsed.Entries()[0].Key, parsed.Entries()[0].Value);
    ASSERT_EQ(both.size(), 2U);
    EXPECT_EQ(both[0].first, UpperArm);
    // The index of a left bone is that of its right twin plus kLeftSide.
    EXPECT_EQ(both[1].first, UpperArm + kLeftSide);
    // Mirroring left and right keeps a turn about x and reverses those about y and z, so (10, 20,
    // 30) becomes (10, -20, -30).
    EXPECT_EQ(both[1].second, Vec3(10, -20, -30));
    const auto left = ReadTurn(parsed.Entries()[1].Key, parsed.Entries()[1].Value);
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0].first, Thigh + kLeftSide);

    const Node wrong = Node::Parse("{\n  forarm.R: [0, 0, 0]}", "pose.yaml");
    try {
        ReadTurn(wrong.Entries()[0].Key, wrong.Entries()[0].Value);
        FAIL() << "an unknown bone was read";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("pose.yaml:2"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("forearm.R"), std::string::npos) << error.what();
    }
}

/// Bakes recipes into a folder and loads what they made as the game would.
class BakedClipsTest : public testing::Test {
protected:
    // The caller names the output, because a people recipe makes a file named after the person and
    // not after the recipe: people/people gives people/walker.glb.
    std::shared_ptr<engine::Model> BakeAndLoad(const char* name, const char* yaml, const char* output) {
        const Recipe recipe{name, Node::Parse(yaml, std::string(name) + ".yaml"), palette};
        for (const auto& [path, bytes] : Bake(recipe)) folder.Write(path, bytes);
        return assets.Get<engine::Model>(output);
    }

    static Outputs Bake(const Recipe& recipe) {
        return recipe.Root.At("kind").Text() == "clips" ? BakeClips(recipe) : BakePeople(recipe);
    }

    support::TempFolder folder;
    engine::Assets assets{{folder.Path()}};
    Node palette = Node::Parse("{skin: \"#f0c5a0\", top: \"#14a3a3\"}", "palette.yaml");
};

TEST_F(BakedClipsTest, EventsAndRootMotionReachTheGameAndFitEveryBody) {
    const auto clips = BakeAndLoad("clips/moves", R"(
kind: clips
poses:
  crouch: {lift: -0.2, thigh: [-40, 0, 0], shin: [70, 0, 0]}
clips:
  Hop:
    seconds: 0.8
    keys:
      - {at: 0, from: crouch}
      - {at: 0.5, root: [0, 0.6, 0.5]}
      - {at: 0.8, from: crouch, root: [0, 0, 1]}
    events: [{at: 0.45, call: Jump}, {at: 0.1, call: Step, with: 2}]
)",
                                   "clips/moves.glb");
    const auto person =
        BakeAndLoad("people/people", "kind: people\npeople:\n  walker: {skin: skin, top: top, legs: top, shoes: top}\n",
                    "people/walker.glb");

    ASSERT_EQ(clips->Clips.size(), 1U);
    const engine::AnimationClip& hop = *clips->Clips[0];
    EXPECT_NEAR(hop.Length, 0.8F, 1e-5F);
    ASSERT_EQ(hop.Events.size(), 2U);
    // The recipe lists Jump at 0.45 before Step at 0.1, but the baked events are in order of time.
    EXPECT_EQ(hop.Events[0].Call, "Step");
    EXPECT_EQ(std::get<float>(hop.Events[0].With), 2);
    EXPECT_EQ(hop.Events[1].Call, "Jump");

    std::set<std::string> paths;
    for (const engine::ModelNode& node : person->Nodes) paths.insert(node.Path);
    bool rootMoves = false;
    // A channel finds its node by path alone, so one whose path the body lacks would move nothing.
    for (const engine::AnimationChannel& channel : hop.Channels) {
        EXPECT_TRUE(paths.contains(channel.Path)) << channel.Path << " is not in the body";
        // Stays false if no channel moves the root, so a missing channel fails as a wrong end
        // position does. The last key puts the root at (0, 0, 1) at 0.8 seconds.
        if (channel.Path == "metarig" && channel.Target == engine::ChannelTarget::Position)
            rootMoves = engine::Distance(channel.SampleVector(0.8F), Vec3(0, 0, 1)) < 1e-4F;
    }
    EXPECT_TRUE(rootMoves) << "the root carries the motion";
    EXPECT_TRUE(paths.contains("metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R"));
}

}  // namespace
}  // namespace bake
