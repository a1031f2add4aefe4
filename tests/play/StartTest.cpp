#include <gmock/gmock.h>

#include "engine/animation/Animator.h"
#include "engine/render/scene/Camera.h"
#include "support/PlayTest.h"

namespace support {
namespace {

class StartTest : public PlayTest {};

TEST_F(StartTest, TheStartSceneShowsTheHeroAliveInTheCity) {
    Launch("Start");
    ASSERT_NE(World().ActiveScene(), nullptr);
    EXPECT_EQ(World().ActiveScene()->Name(), "Start");
    engine::Object* hero = World().Find("Hero");
    ASSERT_NE(hero, nullptr);
    engine::Object* hand = hero->Find("metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R");
    ASSERT_NE(hand, nullptr);

    // The camera sees him.
    const engine::Camera* eye = engine::Camera::Main();
    ASSERT_NE(eye, nullptr);
    const engine::Vec3 seen = eye->WorldToViewportPoint(hero->Position() + engine::Vec3(0, 1, 0));
    EXPECT_GT(seen.z, 0);
    EXPECT_THAT(seen.x, testing::AllOf(testing::Gt(0.2f), testing::Lt(0.8f)));
    EXPECT_THAT(seen.y, testing::AllOf(testing::Gt(0.2f), testing::Lt(0.8f)));

    // He breathes: his idle moves his hands.
    const engine::Vec3 before = hand->Position();
    Seconds(1);
    EXPECT_GT(engine::Distance(before, hand->Position()), 0.001f);
    Screenshot("hero");
}

}  // namespace
}  // namespace support
