#include <gtest/gtest.h>

#include "bake/people/Gait.h"
#include "bake/people/Skeleton.h"

namespace bake {
namespace {

Vec3 AnkleOverGround(const Clip& clip, size_t sample) {
    const Track& hips = clip.Tracks[Hips];
    const float phase = static_cast<float>(sample) / static_cast<float>(hips.Positions.size() - 1);
    Vec3 position = clip.Tracks.back().Positions.back() * phase + hips.Positions[sample];
    Quat rotation = hips.Rotations[sample];
    Bone parent = Hips;
    for (const Bone bone : {Thigh, Shin, Foot}) {
        position += rotation * (RestPosition(bone) - RestPosition(parent));
        rotation *= clip.Tracks[bone].Rotations[sample];
        parent = bone;
    }
    return position;
}

TEST(GaitTest, APlantedFootHoldsStillAgainstTheRootMotion) {
    for (const Gait& gait : {Gait{1.35f, 0.95f, 0.56f, 0.09f, 0.055f, 0.04f, 3, 22, 20},
                             Gait{7, 0.54f, 0.21f, 0.42f, 0.12f, -0.03f, 20, 60, 88}}) {
        const Clip clip = MakeGait(gait);
        const auto planted =
            static_cast<size_t>(gait.Stance * static_cast<float>(clip.Tracks[Hips].Positions.size() - 1));
        for (size_t i = 1; i <= planted; ++i) {
            EXPECT_LT(glm::distance(AnkleOverGround(clip, i), AnkleOverGround(clip, 0)), 0.01f)
                << gait.Speed << " m/s, sample " << i;
        }
    }
}

}  // namespace
}  // namespace bake
