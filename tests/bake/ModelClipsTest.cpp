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
    std::shared_ptr<engine::Model> BakeAndLoad(const char* yaml) {
        const Recipe recipe{"vehicles/car", Node::Parse(yaml, "vehicles/car.yaml"), palette};
        for (const auto& [path, bytes] : BakeModel(recipe)) folder.Write(path, bytes);
        return assets.Get<engine::Model>("vehicles/car.glb");
    }

    static const engine::AnimationChannel* Channel(const engine::AnimationClip& clip, std::string_view node) {
        for (const engine::AnimationChannel& channel : clip.Channels) {
            if (channel.Path.ends_with(node) && channel.Target == engine::ChannelTarget::Rotation) return &channel;
        }
        return nullptr;
    }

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
    const struct {
        float time, yaw;
    } cases[] = {{0, 0}, {0.25F, 30}, {0.5F, 60}, {1, 60}, {1.5F, 60}, {1.75F, 30}, {2, 0}};
    for (const auto& [time, yaw] : cases) {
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

TEST_F(ModelClipsTest, AClipNamesTheNodeItCannotFindAndKeysOutOfOrder) {
    const struct {
        const char* clip;
        const char* message;
    } cases[] = {
        {"  Open: {seconds: 1, keys: [{at: 0, DoorRL: [0, 10, 0]}]}", "the model has no node 'DoorRL'"},
        {"  Open: {seconds: 1, keys: [{at: 0.5, DoorFL: [0, 10, 0]}, {at: 0.2, DoorFL: [0, 0, 0]}]}",
         "keys must come in order of time"},
        {"  Open: {seconds: 1, keys: [{at: 1.5, DoorFL: [0, 10, 0]}]}", "keys must come in order of time"},
        {"  Open: {seconds: 0, keys: [{at: 0, DoorFL: [0, 10, 0]}]}", "must last longer than 0 seconds"},
    };
    for (const auto& [clip, message] : cases) {
        const std::string yaml = std::string("kind: model\nnodes:\n  DoorFL: {}\nclips:\n") + clip + "\n";
        try {
            BakeAndLoad(yaml.c_str());
            ADD_FAILURE() << "baked " << clip;
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("vehicles/car.yaml:"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace bake
