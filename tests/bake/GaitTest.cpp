/*
 * Makes a clip from each gait that has a speed and follows the right foot through the samples in
 * which it bears weight: it must touch the ground, stay where it is and lift its heel. FootPoint
 * works out where the foot is from the clip's tracks and the skeleton's rest positions.
 */
#include <gtest/gtest.h>

#include "bake/people/Gait.h"
#include "bake/people/Skeleton.h"

namespace bake {
namespace {

/// Where a point of the right foot is over the ground, root motion included.
Vec3 FootPoint(const Clip& clip, size_t sample, Vec3 fromAnkle) {
    const Track& hips = clip.Tracks[Hips];
    const float phase = static_cast<float>(sample) / static_cast<float>(hips.Positions.size() - 1);
    // The last position of the last track is the travel of the whole clip, spread evenly here:
    // halfway through the samples, half of it is added.
    Vec3 position = clip.Tracks.back().Positions.back() * phase + hips.Positions[sample];
    Quat rotation = hips.Rotations[sample];
    Bone parent = Hips;
    for (const Bone bone : {Thigh, Shin, Foot}) {
        // A bone's offset is turned by its parents only, so its own rotation must be multiplied in
        // after this line.
        position += rotation * (RestPosition(bone) - RestPosition(parent));
        rotation *= clip.Tracks[bone].Rotations[sample];
        parent = bone;
    }
    return position + rotation * fromAnkle;
}

TEST(GaitTest, EveryGaitPlantsItsFeetRollsThemAndNeverSlides) {
    const auto gaits = engine::Node::ParseFile(UPDRAFT_ART_FOLDER "/models/clips/locomotion.yaml", "locomotion.yaml");
    for (const auto& entry : gaits.At("clips").Entries()) {
        if (!entry.Value.Find("speed")) continue;  // written as key poses
        const Gait gait = ReadGait(entry.Value);
        const Clip clip = MakeGait(gait);
        const auto planted =
            static_cast<size_t>(gait.Stance * static_cast<float>(clip.Tracks[Hips].Positions.size() - 1));
        float highestHeel = 0;
        for (size_t i = 1; i <= planted; ++i) {
            const Vec3 heel = FootPoint(clip, i, kHeel), ball = FootPoint(clip, i, kBall);
            const bool onHeel = heel.y < ball.y;
            // Both samples use the same part of the foot, so the change from heel to ball is not
            // taken for a slide.
            const Vec3 contact = onHeel ? heel : ball, before = FootPoint(clip, i - 1, onHeel ? kHeel : kBall);
            EXPECT_LT(contact.y, 0.005f) << entry.Name() << ", sample " << i << ": the foot leaves the ground";
            EXPECT_LT(glm::distance(engine::Flat(contact), engine::Flat(before)), 0.005f)
                << entry.Name() << ", sample " << i << ": the foot slides";
            highestHeel = std::max(highestHeel, heel.y);
        }
        if (gait.Toe > 0) {
            EXPECT_GT(highestHeel, 0.04f) << entry.Name() << ": the heel rises before the toes leave";
        }
    }
}

}  // namespace
}  // namespace bake
