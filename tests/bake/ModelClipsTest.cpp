/*
 * Bakes model recipes written out in the tests, loads the result through the engine's own assets
 * and samples the animation channels at chosen times. BakeAndLoad writes what the bake returns
 * into a temporary folder that the assets read, so the checks see what survived the file format.
 * Keys in a recipe are relative to a node's rest, while the baked channels hold the node's full
 * local values, and the expected numbers below are sums of the two. The last test feeds in faulty
 * clips and reads the errors.
 */
#include <gtest/gtest.h>

#include "bake/model/ModelRecipe.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Model.h"
#include "support/TempFolder.h"

namespace bake {
namespace {

using engine::Node;

/// A model with two doors at their hinges, one of them turned at rest, and clips that swing them.
class ModelClipsTest : public testing::Test {
protected:
    // The recipe's name is fixed, so the output is vehicles/car.glb whatever the YAML holds. A
    // faulty recipe throws out of here before anything is written.
    std::shared_ptr<engine::Model> BakeAndLoad(const char* yaml) {
        const Recipe recipe{"vehicles/car", Node::Parse(yaml, "vehicles/car.yaml"), palette};
        for (const auto& [path, bytes] : BakeModel(recipe)) folder.Write(path, bytes);
        return assets.Get<engine::Model>("vehicles/car.glb");
    }

    // Compares the end of the path, since a node's path begins with its parents. Null means that
    // the clip has no such channel, which some tests expect; otherwise the pointer is into the
    // clip and lasts only as long as the model does.
    static const engine::AnimationChannel* Channel(const engine::AnimationClip& clip, std::string_view node,
                                                   engine::ChannelTarget target = engine::ChannelTarget::Rotation) {
        for (const engine::AnimationChannel& channel : clip.Channels) {
            if (channel.Path.ends_with(node) && channel.Target == target) return &channel;
        }
        return nullptr;
    }

    // Must stay declared before `assets`, which is built from its path: members are initialised in
    // the order of their declaration.
    support::TempFolder folder;
    engine::Assets assets{{folder.Path()}};
    Node palette = Node::Parse("{red: \"#c03030\"}", "palette.yaml");
};

TEST_F(ModelClipsTest, ANodeTurnsFromItsRestThroughItsKeysAndEveryClipHoldsEveryMovedNode) {
    const auto model = BakeAndLoad(R"(
kind: model
nodes:
  DoorFL: {at: [-0.9, 0.3, 1], shapes: [{box: [0.1, 0.5, 1], at: [0, 0.25, -0.5], color: red}]}
  DoorFR: {at: [0.9, 0.3, 1], turn: [0, 180, 0], shapes: [{box: [0.1, 0.5, 1], at: [0, 0.25, 0.5], color: red}]}
clips:
  Open:
    seconds: 2
    keys:
      - {at: 0, DoorFL: [0, 0, 0]}
      - {at: 0.5, DoorFL: [0, 60, 0]}
      - {at: 1.5, DoorFL: [0, 60, 0]}
      - {at: 2, DoorFL: [0, 0, 0]}
  OpenRight:
    seconds: 1
    loop: true
    keys:
      - {at: 0.5, DoorFR: [0, -40, 0]}
)");
    ASSERT_EQ(model->Clips.size(), 2U);
    const engine::AnimationClip& open = *model->Clips[0];
    EXPECT_EQ(open.Name, "Open");
    EXPECT_FALSE(open.Loop);
    EXPECT_NEAR(open.Length, 2, 1e-4F);
    const engine::AnimationChannel* left = Channel(open, "DoorFL");
    const engine::AnimationChannel* still = Channel(open, "DoorFR");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(still, nullptr) << "a door another clip moves is left wherever that clip put it";
    // Halfway between two keys the eased swing has made half its turn: at 0.25, between 0 degrees
    // at 0 and 60 at 0.5, it stands at 30, and at 1.75 it is at 30 again on its way back.
    const struct {
        float time, yaw;
    } cases[] = {{0, 0}, {0.25F, 30}, {0.5F, 60}, {1, 60}, {1.5F, 60}, {1.75F, 30}, {2, 0}};
    for (const auto& [time, yaw] : cases) {
        // Measures the angle between the two rotations, so a turn of the right size about the
        // wrong axis or in the wrong direction fails too.
        EXPECT_NEAR(engine::Angle(left->SampleRotation(time), engine::Euler(0, yaw, 0)), 0, 1) << "at " << time;
        EXPECT_NEAR(engine::Angle(still->SampleRotation(time), engine::Euler(0, 180, 0)), 0, 0.1F) << "at " << time;
    }
    // Eased: a quarter of the way through the swing it has turned less than a quarter.
    EXPECT_LT(engine::Angle(left->SampleRotation(0.125F), engine::kIdentity), 15 - 2);

    const engine::AnimationClip& right = *model->Clips[1];
    EXPECT_TRUE(right.Loop);
    const engine::AnimationChannel* swung = Channel(right, "DoorFR");
    ASSERT_NE(swung, nullptr);
    // Before its only key it holds that key; the turn is laid on the door's own rest.
    EXPECT_NEAR(engine::Angle(swung->SampleRotation(0), engine::Euler(0, 140, 0)), 0, 0.1F);
}

// A mech's pelvis sinks as it sits and a car's panel shrinks away: a key may shift a node from its rest place and
// scale it, and a node no key shifts or scales keeps its place and size to itself.
TEST_F(ModelClipsTest, AKeyMayShiftANodeFromItsRestAndScaleIt) {
    const auto model = BakeAndLoad(R"(
kind: model
nodes:
  Pelvis:
    at: [0, 2, 0]
    shapes: [{box: [1, 0.5, 1], color: red}]
    nodes:
      Thigh: {at: [0.5, 0, 0], shapes: [{box: [0.3, 1, 0.3], at: [0, -0.5, 0], color: red}]}
clips:
  Sit:
    seconds: 1
    keys:
      - {at: 0, Pelvis: [0, 0, 0], Thigh: [0, 0, 0]}
      - {at: 1, Pelvis: {turn: [0, 90, 0], move: [0, -0.8, 0.2], size: 0.5}, Thigh: [60, 0, 0]}
  Stand:
    seconds: 1
    loop: true
    keys:
      - {at: 0, Thigh: [10, 0, 0]}
)");
    ASSERT_EQ(model->Clips.size(), 2U);
    const engine::AnimationClip& sit = *model->Clips[0];
    const auto* place = Channel(sit, "Pelvis", engine::ChannelTarget::Position);
    const auto* size = Channel(sit, "Pelvis", engine::ChannelTarget::Scale);
    const auto* turn = Channel(sit, "Pelvis");
    ASSERT_NE(place, nullptr);
    ASSERT_NE(size, nullptr);
    ASSERT_NE(turn, nullptr);
    // The last key's move is added to the rest place: (0, 2, 0) and (0, -0.8, 0.2) give (0, 1.2,
    // 0.2). The first key gives only a turn, so it counts as no move and a size of 1, and halfway
    // the size is 0.75.
    const struct {
        float time;
        engine::Vec3 place;
        float size, yaw;
    } cases[] = {{0, {0, 2, 0}, 1, 0}, {0.5F, {0, 1.6F, 0.1F}, 0.75F, 45}, {1, {0, 1.2F, 0.2F}, 0.5F, 90}};
    for (const auto& expected : cases) {
        EXPECT_NEAR(engine::Distance(place->SampleVector(expected.time), expected.place), 0, 1e-3F)
            << "at " << expected.time;
        EXPECT_NEAR(size->SampleVector(expected.time).y, expected.size, 1e-3F) << "at " << expected.time;
        EXPECT_NEAR(engine::Angle(turn->SampleRotation(expected.time), engine::Euler(0, expected.yaw, 0)), 0, 1)
            << "at " << expected.time;
    }
    // The other clip holds the pelvis at rest, in place and size, while it moves the thigh.
    const engine::AnimationClip& stand = *model->Clips[1];
    // Stand never names the pelvis. Without these channels it would stay sunken and at half size
    // when Stand follows Sit.
    const auto* restPlace = Channel(stand, "Pelvis", engine::ChannelTarget::Position);
    ASSERT_NE(restPlace, nullptr);
    EXPECT_NEAR(engine::Distance(restPlace->SampleVector(0.5F), {0, 2, 0}), 0, 1e-3F);
    EXPECT_NEAR(Channel(stand, "Pelvis", engine::ChannelTarget::Scale)->SampleVector(0.5F).x, 1, 1e-3F);
    // A node only turned is only turned.
    EXPECT_EQ(Channel(sit, "Thigh", engine::ChannelTarget::Position), nullptr);
    EXPECT_EQ(Channel(sit, "Thigh", engine::ChannelTarget::Scale), nullptr);
}

// A car's windows are see-through, so that who sits inside shows; the body round them stays solid.
TEST_F(ModelClipsTest, AGlassNodeIsDrawnSeeThroughAndItsParentSolid) {
    const auto model = BakeAndLoad(R"(
kind: model
nodes:
  Cabin:
    roughness: 0.2
    shapes: [{box: [1.4, 0.05, 1.4], at: [0, 0.6, 0], color: red}]
    nodes:
      Glass: {roughness: 0.2, glass: true, shapes: [{box: [1.6, 0.6, 2.2], at: [0, 0.3, 0], color: red}]}
)");
    // Gives the first material of the named node, or null if no node of that name has one; the
    // assertion below stops the test before a null is used.
    const auto material = [&](std::string_view name) -> const engine::Material* {
        for (const engine::ModelNode& node : model->Nodes)
            if (node.Name == name && !node.Materials.empty()) return node.Materials[0].get();
        return nullptr;
    };
    // Both nodes have the same roughness and colour, so only `glass: true` can account for the
    // difference between them.
    const engine::Material* glass = material("Glass");
    const engine::Material* cabin = material("Cabin");
    ASSERT_TRUE(glass && cabin);
    EXPECT_EQ(glass->Blend, engine::BlendMode::Blended);
    // The limits leave the tint free to change, as long as the glass is neither nearly invisible
    // nor nearly solid.
    EXPECT_GT(glass->BaseColor.a, 0.2F);
    EXPECT_LT(glass->BaseColor.a, 0.9F);
    EXPECT_NE(cabin->Blend, engine::BlendMode::Blended);
    EXPECT_FLOAT_EQ(cabin->BaseColor.a, 1);
}

TEST_F(ModelClipsTest, AClipNamesTheNodeItCannotFindAndKeysOutOfOrder) {
    // Each case pairs one clip with a piece of the message it must cause. A key at 1.5 in a clip
    // of 1 second gets the same message as keys that run backwards.
    const struct {
        const char* clip;
        const char* message;
    } cases[] = {
        {"  Open: {seconds: 1, keys: [{at: 0, DoorRL: [0, 10, 0]}]}", "the model has no node 'DoorRL'"},
        {"  Open: {seconds: 1, keys: [{at: 0.5, DoorFL: [0, 10, 0]}, {at: 0.2, DoorFL: [0, 0, 0]}]}",
         "keys must come in order of time"},
        {"  Open: {seconds: 1, keys: [{at: 1.5, DoorFL: [0, 10, 0]}]}", "keys must come in order of time"},
        {"  Open: {seconds: 0, keys: [{at: 0, DoorFL: [0, 10, 0]}]}", "must last longer than 0 seconds"},
        {"  Open: {seconds: 1, keys: [{at: 0, DoorFL: {turn: [0, 10, 0], size: 0}}]}", "a size must be at least"},
        {"  Open: {seconds: 1, keys: [{at: 0, DoorFL: {spin: [0, 10, 0]}}]}", "spin"},
    };
    for (const auto& [clip, message] : cases) {
        // The model is a single empty node, so that only the clip can be at fault. The cases bring
        // their own indent of two spaces, which puts them under `clips:`.
        const std::string yaml = std::string("kind: model\nnodes:\n  DoorFL: {}\nclips:\n") + clip + "\n";
        try {
            BakeAndLoad(yaml.c_str());
            // Notes the failure and carries on, so that one clip that bakes does not hide the
            // cases after it.
            ADD_FAILURE() << "baked " << clip;
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("vehicles/car.yaml:"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace bake
