#include <gmock/gmock.h>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using engine::Key;
using engine::Vec3;

/// The hero's super moves in the city, played through the keys (the scene "Start" until the game scene carries the
/// hero). The camera is held behind him; the stage gets its ledges, walls and props from the test.
class PowersPlayTest : public PlayTest {
protected:
    void SetUp() override {
        Launch("Start");
        hero = World().Find("Hero");
        ASSERT_NE(hero, nullptr);
        player = hero->Get<game::Player>();
        motor = hero->Get<game::AnimationController>();
        eye = World().Find("Eye");
        ASSERT_NE(eye, nullptr);
        Follow(0.5f);
    }

    /// Plays on with the camera behind and above the hero, looking `pitch` degrees down along `yaw`.
    void Follow(float seconds, float yaw = 0, float pitch = 14) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            Look(yaw, pitch);
            Frames(1);
        }
    }
    void Look(float yaw, float pitch) {
        const engine::Quat view = engine::Euler(pitch, yaw, 0);
        eye->SetPosition(hero->Position() + Vec3(0, 1.6f, 0) - view * Vec3(0, 0, 4.5f));
        eye->SetRotation(view);
    }

    engine::Object& Block(const char* name, const Vec3& centre, const Vec3& size, int layer = 0) {
        engine::Object& block = World().Create(name);
        block.Layer = layer;
        block.SetPosition(centre);
        block.Add<engine::BoxCollider>().SetSize(size);
        return block;
    }

    float GroundBelow(const Vec3& at) const {
        const auto hit = App().State<engine::Physics>().Raycast({at + Vec3(0, 1, 0), engine::kDown}, 50,
                                                                {.Triggers = engine::QueryTriggers::Ignore});
        return hit ? hit->Point.y : -1000;
    }

    std::string_view State() const { return hero->Get<engine::Animator>()->CurrentStateName(); }

    engine::Object* hero = nullptr;
    engine::Object* eye = nullptr;
    game::Player* player = nullptr;
    game::AnimationController* motor = nullptr;
};

TEST_F(PowersPlayTest, AJumpAtAWaistHighLedgeVaultsOntoIt) {
    // A ledge of 1.2 m two metres ahead: a run and a jump, and he is up on it, standing.
    const Vec3 start = hero->Position();
    Block("Ledge", start + Vec3(0, 0.6f, 2.5f), {3, 1.2f, 1});
    Press(Key::W);
    Follow(0.3f);
    Tap(Key::Space);
    bool vaulting = false;
    for (int i = 0; i < 30 && !vaulting; ++i) {
        Follow(kFrame);
        vaulting = State() == "ClimbOver";
    }
    EXPECT_TRUE(vaulting) << "the vault plays, not a jump";
    Follow(0.4f);
    Screenshot("vault");
    Release(Key::W);
    Follow(1.2f);
    EXPECT_NEAR(hero->Position().y, start.y + 1.2f, 0.12f) << "he stands on the ledge";
    EXPECT_EQ(motor->CurAnimState(), game::AnimState::Move);
    EXPECT_EQ(State(), "Grounded");
    Screenshot("on-the-ledge");
}

TEST_F(PowersPlayTest, AHeadHighLedgeIsNotVaulted) {
    const Vec3 start = hero->Position();
    Block("Wall", start + Vec3(0, 1, 2.5f), {3, 2, 1});
    Press(Key::W);
    Follow(0.3f);
    Tap(Key::Space);
    float highest = hero->Position().y;
    for (int i = 0; i < 60; ++i) {
        Follow(kFrame);
        highest = std::max(highest, hero->Position().y);
        EXPECT_NE(State(), "ClimbOver");
        EXPECT_NE(State(), "Vault");
    }
    Release(Key::W);
    Follow(1);
    EXPECT_GT(highest, start.y + 0.5f) << "he jumped";
    EXPECT_LT(hero->Position().y, start.y + 0.2f) << "and is still at its foot";
}

TEST_F(PowersPlayTest, ARopeShotAtAWallLaunchesAfterFourTenthsOfASecondAndEndsClinging) {
    motor->useRope = true;
    motor->EnableClimbWalls = true;
    // The building across the road to the west, its face 25 m off; the camera looks at it a little upward.
    Follow(0.5f, 270, -8);
    const Vec3 start = hero->Position();
    const float stamina = player->Stamina();
    Press(Key::Q);
    Follow(kFrame, 270, -8);
    Release(Key::Q);
    Follow(0.3f, 270, -8);
    EXPECT_LT(engine::Distance(engine::Flat(hero->Position()), engine::Flat(start)), 0.5f) << "not yet launched";
    EXPECT_EQ(motor->RopeState(), game::RopeShootState::FlyStarting);
    Follow(0.2f, 270, -8);
    EXPECT_EQ(motor->RopeState(), game::RopeShootState::Flying);
    // The shot, and the jump it starts from the ground.
    EXPECT_NEAR(player->Stamina(), stamina - motor->StaminaCost - player->StaminaPerJump, 0.5f);
    Screenshot("rope-flight");
    ASSERT_TRUE(WaitFor([&] { return motor->IsWallClimbing(); }, 4));
    Follow(0.5f, 270, -8);
    Screenshot("clinging");
    EXPECT_TRUE(motor->IsWallClimbing());
    EXPECT_GT(hero->Position().y, start.y + 3) << "he hangs on the wall, above the street";
    EXPECT_EQ(State(), "Wall");

    // W climbs the face and over its top onto the roof.
    Press(Key::W);
    ASSERT_TRUE(WaitFor(
        [&] {
            Look(270, -8);
            return motor->AnimOnGround() && hero->Position().y > 20;
        },
        20));
    Screenshot("climbing");
    Follow(1, 270, 10);
    Release(Key::W);
    EXPECT_GT(hero->Position().y, 20);
    Screenshot("roof");

    // East, back over the parapet he came up by: past the first metres of the fall he glides, and lands on the street.
    Press(Key::W);
    Follow(0.3f, 90, 10);
    Tap(Key::Space);
    bool glided = false;
    for (int i = 0; i < 10 * 60 && !(motor->AnimOnGround() && hero->Position().y < 1); ++i) {
        Follow(kFrame, 90, 10);
        glided = glided || motor->IsGliding();
    }
    Release(Key::W);
    EXPECT_TRUE(glided);
    Follow(1, 90, 10);
    Screenshot("landed");
}

TEST_F(PowersPlayTest, FKeyFliesAtTenAndShiftSprintsAtThirtyUnderACeilingAboveTheTowers) {
    motor->UseSuperFly = true;
    Tap(Key::F);
    Follow(0.2f, 0, 0);
    ASSERT_TRUE(motor->IsSuperFlying());
    EXPECT_TRUE(player->IsFlying());
    // Up and away from the street first, then level.
    Press(Key::W);
    Follow(1.5f, 0, -40);
    Follow(1.5f, 0, 0);
    Vec3 from = hero->Position();
    Follow(1, 0, 0);
    EXPECT_NEAR(engine::Distance(hero->Position(), from), 10, 1) << "flight goes at 10 m/s";
    EXPECT_EQ(State(), "Flight");
    Screenshot("flight");

    Press(Key::Shift);
    Follow(1, 0, 0);
    from = hero->Position();
    Follow(1, 0, 0);
    EXPECT_NEAR(engine::Distance(hero->Position(), from), 30, 2) << "a sprint goes at 30 m/s";
    EXPECT_EQ(State(), "Flight");
    EXPECT_NEAR(hero->Get<engine::Animator>()->GetFloat("Forward"), 1, 0.05f) << "laid flat along the flight";
    Screenshot("flight-sprint");
    Release(Key::Shift);
    Release(Key::W);

    // F again and he falls out of the sky.
    Tap(Key::F);
    Follow(0.3f, 0, 10);
    EXPECT_FALSE(motor->IsSuperFlying());

    // The ceiling, above which flight hurts, stands clear of the tallest roof of the island.
    auto& physics = App().State<engine::Physics>();
    float tallest = 0;
    for (float x = -500; x <= 500; x += 5) {
        for (float z = -500; z <= 500; z += 5) {
            const auto hit =
                physics.Raycast({{x, 400, z}, engine::kDown}, 500, {.Triggers = engine::QueryTriggers::Ignore});
            if (hit) tallest = std::max(tallest, hit->Point.y);
        }
    }
    EXPECT_GT(motor->MaxHigh, tallest + 20) << "the tallest roof is at " << tallest;
}

}  // namespace
}  // namespace support
