#include <gmock/gmock.h>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/abilities/IDraggable.h"
#include "game/player/abilities/SuperKick.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using engine::Key;
using engine::Vec3;

/// Stands in for a person: what the rope's yank reaches, on the body above the collider it holds.
class Yanked : public engine::Component, public game::IDraggable {
public:
    void Drag(const engine::RaycastHit& raycastHit, engine::Rigidbody& source) override {
        ++drags;
        at = raycastHit.Point;
        by = &source;
    }
    int drags = 0;
    Vec3 at = engine::kZero;
    engine::Rigidbody* by = nullptr;
};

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

    // The heavy landing, as its item sets it: the landing clips and the landing that hurts no one.
    game::SuperLandingAbility::SetEnabled(true, *motor);
    player->UpdateOnFallImpact(true);
    const float health = player->Health.Current;

    // East, back over the parapet he came up by: past the first metres of the fall he glides, and lands on the street.
    Press(Key::W);
    Follow(0.3f, 90, 10);
    Tap(Key::Space);
    bool glided = false;
    bool shot = false;
    for (int i = 0; i < 10 * 60 && !(motor->AnimOnGround() && hero->Position().y < 1); ++i) {
        Follow(kFrame, 90, 10);
        glided = glided || motor->IsGliding();
        if (glided && !shot && hero->Position().y < 12) {
            Screenshot("gliding");
            shot = true;
        }
    }
    Release(Key::W);
    EXPECT_TRUE(glided);
    Follow(0.15f, 90, 10);
    EXPECT_EQ(State(), "SuperLanding") << "he lands with force";
    Screenshot("super-landing");
    Follow(1.5f, 90, 10);
    EXPECT_EQ(State(), "Grounded");
    EXPECT_EQ(player->Health.Current, health);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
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

TEST_F(PowersPlayTest, AKickCostsFiftyStaminaAndLandsHalfASecondLater) {
    // The kick's item switches on the trigger in front of him.
    hero->Find("Kick")->SetActive(true);
    engine::Object& crate =
        Block("Crate", hero->Position() + Vec3(0, 0.5f, 1.3f), {1, 1, 1}, engine::LayerNamed("BigDynamic"));
    auto& body = crate.Add<engine::Rigidbody>();
    body.SetMass(40);
    Follow(0.5f);
    auto* kick = hero->FindInChildren<game::SuperKick>();
    ASSERT_NE(kick, nullptr);
    ASSERT_TRUE(kick->KickConditions()) << "the crate in front can be kicked";
    const float stamina = player->Stamina();
    Tap(Key::X);
    Follow(0.1f);
    EXPECT_EQ(State(), "Kick");
    EXPECT_NEAR(player->Stamina(), stamina - 50, 0.5f);
    EXPECT_TRUE(game::SuperKick::isInKickState);
    Follow(0.25f);
    EXPECT_LT(engine::Length(body.Velocity()), 0.1f) << "the foot has not landed yet";
    Screenshot("kick");
    Follow(0.25f);
    EXPECT_GT(body.Velocity().z, 5) << "the crate flies off ahead";
    EXPECT_FALSE(game::SuperKick::isInKickState);
    EXPECT_FALSE(kick->KickConditions()) << "not again within three seconds";
    Follow(0.3f);
    Screenshot("kicked");
}

TEST_F(PowersPlayTest, TheRopeYanksAPropACarAndAPersonTowardsTheHero) {
    motor->useRope = true;
    for (const char* layer : {"SmallDynamic", "BigDynamic"}) {
        const Vec3 from = hero->Position();
        engine::Object& thing = Block(layer, from + Vec3(0, 0.75f, 15), {2, 1.5f, 4}, engine::LayerNamed(layer));
        auto& body = thing.Add<engine::Rigidbody>();
        body.SetMass(900);
        Follow(1.5f, 0, 5);
        Tap(Key::Q);
        Follow(0.4f, 0, 5);
        EXPECT_EQ(motor->RopeState(), game::RopeShootState::DragStarting) << layer;
        EXPECT_LT(engine::Length(body.Velocity()), 0.1f) << layer << " waits for the yank";
        Screenshot(std::string("rope-") + layer);
        Follow(0.2f, 0, 5);
        EXPECT_LT(body.Velocity().z, -5) << layer << " comes towards him";
        EXPECT_GT(body.Velocity().y, 0) << layer << " and off the ground";
        Follow(1.5f, 0, 5);
        Screenshot(std::string("yanked-") + layer);
        thing.Destroy();
    }

    // A person reacts by its own rule, which the rope hands the hit and the hero's body.
    engine::Object& person = World().Create("Person");
    person.SetPosition(hero->Position() + Vec3(0, 0, 12));
    auto& yanked = person.Add<Yanked>();
    engine::Object& torso = person.AddChild("Torso");
    torso.Layer = engine::LayerNamed("Character");
    torso.SetLocalPosition({0, 1, 0});
    torso.Add<engine::BoxCollider>().SetSize({0.6f, 1.8f, 0.4f});
    Follow(1.5f, 0, 5);
    Tap(Key::Q);
    Follow(0.4f, 0, 5);
    EXPECT_EQ(yanked.drags, 0);
    Follow(0.2f, 0, 5);
    EXPECT_EQ(yanked.drags, 1);
    EXPECT_EQ(yanked.by, player->MainRigidbody());
    EXPECT_NEAR(yanked.at.z, torso.Position().z - 0.2f, 0.05f) << "where the rope holds it";
}

}  // namespace
}  // namespace support
