#include <gmock/gmock.h>

#include "KerbJump.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Application.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using engine::Key;
using engine::Vec3;

/// The hero in the city (the scene "Start" until the game scene carries him), played through the keys, with the camera
/// held behind him looking north until the camera rig follows him by itself.
class HeroTest : public PlayTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LaunchWithHero("Start"));
        eye = World().Find("Eye");
        ASSERT_NE(eye, nullptr);
        Follow(0.5f);
    }

    /// Plays on, the camera behind and above the hero.
    void Follow(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            eye->SetPosition(hero->Position() + Vec3(0, 2.2f, -4.5f));
            eye->SetRotation(engine::Euler(14, 0, 0));
            Frames(1);
        }
    }

    /// Metres from the soles to the ground below them; the soles are the lowest of the feet.
    float FeetAboveGround() const {
        float lowest = engine::kInfinity;
        for (const char* foot : {"metarig/hips/thigh.L/shin.L/foot.L", "metarig/hips/thigh.R/shin.R/foot.R"}) {
            const engine::Object* bone = hero->Find(foot);
            if (bone) lowest = std::min(lowest, bone->Position().y);
        }
        return lowest - GroundBelow(hero->Position());
    }

    float GroundBelow(const Vec3& at) const {
        const auto hit = App().State<engine::Physics>().Raycast(
            {at + Vec3(0, 1, 0), engine::kDown}, 5,
            {.Mask = engine::MaskOf(engine::LayerNamed("Terrain")) | engine::MaskOf(0),
             .Triggers = engine::QueryTriggers::Ignore});
        return hit ? hit->Point.y : -1000;
    }

    std::string_view State() const { return hero->Get<engine::Animator>()->CurrentStateName(); }

    engine::Object* eye = nullptr;
};

TEST_F(HeroTest, WalksRunsCrouchesAndJumpsOverAKerbThroughTheKeys) {
    // W runs at the run's pace, on his feet.
    const Vec3 start = hero->Position();
    Press(Key::W);
    Follow(2);
    const float run = (hero->Position().z - start.z) / 2;
    EXPECT_THAT(run, testing::AllOf(testing::Gt(3.0f), testing::Lt(4.5f)));
    EXPECT_EQ(State(), "Grounded");
    EXPECT_LT(std::abs(FeetAboveGround()), 0.25f);
    Screenshot("run");

    // Shift sprints, faster, and spends stamina.
    Press(Key::Shift);
    Follow(0.5f);
    const Vec3 sprintFrom = hero->Position();
    const float staminaBefore = player->Stamina();
    Follow(1.5f);
    const float sprint = (hero->Position().z - sprintFrom.z) / 1.5f;
    EXPECT_GT(sprint, run * 1.5f);
    EXPECT_LT(player->Stamina(), staminaBefore);
    EXPECT_LT(std::abs(FeetAboveGround()), 0.3f);
    Screenshot("sprint");
    Release(Key::Shift);
    Release(Key::W);
    Follow(0.5f);

    // C crouches: the capsule and the pose go down, and up again.
    auto* capsule = hero->Get<engine::CapsuleCollider>();
    const float height = capsule->Height();
    Press(Key::C);
    Follow(1);
    EXPECT_EQ(State(), "Crouched");
    EXPECT_LT(capsule->Height(), height * 0.7f);
    Screenshot("crouch");
    Release(Key::C);
    Follow(1);
    EXPECT_EQ(State(), "Grounded");
    EXPECT_NEAR(capsule->Height(), height, 0.02f);

    // West of him the sidewalk steps down to the road; he walks off it, turns and jumps back up over the kerb.
    Press(Key::A);
    ASSERT_TRUE(WaitFor(
        [&] {
            eye->SetPosition(hero->Position() + Vec3(0, 2.2f, -4.5f));
            return GroundBelow(hero->Position()) < 0.05f;
        },
        5));
    Follow(0.5f);
    Release(Key::A);
    Follow(0.5f);
    const float road = hero->Position().y;
    Press(Key::D);
    Follow(0.4f);
    const float staminaAtJump = player->Stamina();
    Tap(Key::Space);
    float highest = hero->Position().y;
    bool shot = false;
    for (int i = 0; i < 40; ++i) {
        Follow(kFrame);
        highest = std::max(highest, hero->Position().y);
        if (!shot && hero->Position().y > road + 0.5f) {
            Screenshot("jump");
            shot = true;
        }
    }
    EXPECT_GT(highest, road + 0.5f);
    EXPECT_NEAR(player->Stamina(), staminaAtJump - 5, 0.05f);
    Follow(1);
    Release(Key::D);
    Follow(1);
    ExpectLandedOnTheSidewalk(*hero, *player, FeetAboveGround());
    Screenshot("landed");
}

}  // namespace
}  // namespace support
