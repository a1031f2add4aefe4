#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Model.h"

namespace engine {
namespace {

/// Every person and garment the build baked skins each limb to the bones of its own side: the left arm and leg, made
/// as a mirror of the right, must not stay with the torso when the left bones move.
TEST(BakedPeopleTest, EachSideOfEveryBodyAndGarmentFollowsItsOwnLimbBones) {
    const std::filesystem::path folder = std::filesystem::path(UPDRAFT_BAKED_CONTENT) / "models/people";
    if (!std::filesystem::exists(folder)) GTEST_SKIP() << "the content has not been baked";
    Assets assets({UPDRAFT_BAKED_CONTENT});
    int checked = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".glb") continue;
        const std::string path = "models/people/" + file.path().filename().string();
        const std::shared_ptr<Model> model = Model::Load(assets, path);
        for (const auto& mesh : model->Meshes) {
            if (mesh->Skin.empty()) continue;
            ++checked;
            // For each bone the vertices it carries most, and on which side of the body they lie.
            std::map<std::string, std::pair<int, float>> carried;
            for (size_t i = 0; i < mesh->Skin.size(); ++i) {
                const BoneWeights& weights = mesh->Skin[i];
                size_t most = 0;
                for (size_t k = 1; k < 4; ++k) most = weights.Weights[k] > weights.Weights[most] ? k : most;
                auto& [count, x] = carried[mesh->BoneNames.at(weights.Bones[most])];
                ++count;
                x += mesh->Positions[i].x;
            }
            // A garment is a top: it has no legs.
            const bool legs = std::ranges::any_of(mesh->Positions, [](const Vec3& p) { return p.y < 0.3f; });
            for (const char* limb : {"upper_arm", "forearm", "thigh", "shin"}) {
                if (!legs && (limb == std::string_view("thigh") || limb == std::string_view("shin"))) continue;
                for (const auto& [side, sign] : {std::pair{".R", 1.0f}, std::pair{".L", -1.0f}}) {
                    const std::string bone = limb + std::string(side);
                    const auto found = carried.find(bone);
                    ASSERT_NE(found, carried.end()) << path << ": no part of the body follows " << bone;
                    EXPECT_GT(sign * found->second.second / static_cast<float>(found->second.first), 0.05f)
                        << path << ": " << bone << " carries a part on the wrong side";
                }
            }
        }
    }
    EXPECT_GT(checked, 5) << "the people were baked";
}

}  // namespace
}  // namespace engine
