#include <gmock/gmock.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/combat/TrainingDummy.h"
#include "game/combat/effects/HitEffect.h"
#include "game/combat/effects/ParticleEffects.h"
#include "game/economy/stats/StatsManager.h"
#include "game/economy/stats/UpgradeList.h"
#include "game/foundation/app/GameManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/player/abilities/ClimbingSensors.h"
#include "game/player/abilities/IK.h"
#include "game/player/abilities/ObstacleHelper.h"
#include "game/player/abilities/Rope.h"
#include "game/player/abilities/RopeDragAbility.h"
#include "game/player/abilities/SuperKick.h"
#include "game/player/abilities/Tweener.h"
#include "support/ExpectedLog.h"
#include "support/Near.h"
#include "support/TempFolder.h"

namespace game {
namespace {

using engine::Vec3;
using support::Near;

TEST(RopeDragTest, ThePullPeaksAtFiftyMetresAndFadesToNothingNearAndFar) {
    const std::pair<float, float> cases[] = {{1, -0.01f}, {10, 8}, {50, 24}, {70, 20}, {99, -0.01f}};
    for (const auto& [distance, scale] : cases) EXPECT_NEAR(RopeDragAbility::ForceScale(distance), scale, 1e-3f);
}

TEST(RopeDragTest, AYankLiftsAndPullsTowardsTheHero) {
    // A person 10 m east of the hero, pulled with the people's multipliers.
    const Vec3 change = RopeDragAbility::PushVelocity({0, 0, 0}, {10, 0, 0}, 6, 6);
    EXPECT_THAT(change, Near(Vec3{-8 * 6, 5 * 6, 0}));
    EXPECT_FLOAT_EQ(RopeRayLength({0, 0, 1}, 100), 100);
    EXPECT_NEAR(RopeRayLength(engine::Normalized(Vec3{0, 1, 1}), 100), 141.42f, 0.01f) << "reaches 100 m across";
}

TEST(RopeCurveTest, ASpiralThatNarrowsToItsEndAtTheFullDistance) {
    RopePointsMaker maker;
    maker.CreateCurve(5);
    const auto& points = maker.Points();
    ASSERT_EQ(points.size(), 52u) << "the start, 50 steps of 0.1 m and the end";
    EXPECT_FLOAT_EQ(points.front().r, 0);
    EXPECT_GT(points[1].r, points[25].r);
    EXPECT_THAT(points.back().ToVector3(), Near(Vec3{0, 0, 5}));
    const auto straight = maker.straighteningPoints(1);
    for (const Vec3& point : straight) EXPECT_NEAR(std::hypot(point.x, point.y), 0, 1e-6f);
}

TEST(ObstacleTest, HeightsChooseTheVaultAndAHighOrLowCeilingForbidsIt) {
    struct Case {
        float height;
        float headroom;
        ObstacleType type;
    };
    const Case cases[] = {
        {0.5f, 10, ObstacleType::ObstacleLow}, {1.2f, 10, ObstacleType::ObstacleMedium},
        {2, 10, ObstacleType::ObstacleHigh},   {3.5f, 10, ObstacleType::None},
        {1.2f, 1.5f, ObstacleType::None},  // no room to stand on top
    };
    for (const Case& one : cases) {
        EXPECT_EQ(ObstacleHelper::TypeForHeight(one.height, one.headroom), one.type)
            << one.height << " " << one.headroom;
    }
}

/// Ledges placed in an empty world, and the probe of a hero standing at the origin facing +z.
class ObstacleWorldTest : public testing::Test {
protected:
    ObstacleWorldTest() : app(engine::ApplicationSettings{{folder.Path()}}) {}

    void Box(const Vec3& centre, const Vec3& size) {
        engine::Object& box = app.World().Create("box");
        box.SetPosition(centre);
        box.Add<engine::BoxCollider>().SetSize(size);
    }
    Obstacle Probe() const { return ObstacleHelper::FindObstacle(engine::kZero, {0, 0, 1}, 3, 3, engine::kAllLayers); }

    support::TempFolder folder;
    engine::Application app;
};

TEST_F(ObstacleWorldTest, FindsTheFaceAndTheTopOfALedgeAhead) {
    Box({0, 0.6f, 2.5f}, {3, 1.2f, 1});
    const Obstacle found = Probe();
    EXPECT_EQ(found.Type, ObstacleType::ObstacleMedium);
    EXPECT_NEAR(found.WallPoint.y, 1.2f, 1e-3f);
    EXPECT_THAT(found.WallNormal, Near(Vec3{0, 0, -1}));
    EXPECT_NEAR(found.Distance, 2, 1e-3f);
}

TEST_F(ObstacleWorldTest, AHeadHighLedgeIsHigh) {
    Box({0, 1, 2.5f}, {3, 2, 1});
    EXPECT_EQ(Probe().Type, ObstacleType::ObstacleHigh);
}

TEST_F(ObstacleWorldTest, ALedgeUnderACeilingIsAPlainJump) {
    Box({0, 0.6f, 2.5f}, {3, 1.2f, 1});
    Box({0, 2.8f, 2.5f}, {3, 0.2f, 3});  // 1.5 m above the top
    EXPECT_THAT(Probe().Type, testing::AnyOf(ObstacleType::None, ObstacleType::ObstacleHigh)) << "not a vault";
    EXPECT_EQ(ObstacleHelper::FindObstacle(engine::kZero, {0, 0, -1}, 3, 3, engine::kAllLayers).Type,
              ObstacleType::None)
        << "nothing behind";
}

// A bench met from behind: the ray meets its backrest, and the top beyond is its seat, lower than the ray. A thin
// wall with the ground beyond is no vault, however low the ground.
TEST_F(ObstacleWorldTest, BeyondABackrestTheSeatBelowTheRayIsTheTopAndTheGroundBeyondAWallIsNone) {
    Box({0, -0.5f, 0}, {20, 1, 20});
    Box({0, 0.7f, 2.06f}, {1.8f, 0.44f, 0.12f});  // the backrest, from 0.48 m up to 0.92 m
    Box({0, 0.24f, 2.42f}, {1.8f, 0.48f, 0.6f});  // the seat behind it
    const Obstacle bench = Probe();
    EXPECT_EQ(bench.Type, ObstacleType::ObstacleLow);
    EXPECT_NEAR(bench.WallPoint.y, 0.48f, 1e-3f) << "onto the seat";
    EXPECT_NEAR(bench.Distance, 2, 1e-3f);
    EXPECT_EQ(ObstacleHelper::FindObstacle({0, 0, 5}, {0, 0, -1}, 3, 3, engine::kAllLayers).Type, ObstacleType::None)
        << "the backrest seen from the seat's side, the ground beyond it";
}

TEST_F(ObstacleWorldTest, ATreesCrownIsNeitherACeilingNorATop) {
    // The leaves are for the camera alone: a ledge under a low crown, and a crown hanging over the edge where the
    // top is probed, leave the vault as it is without them.
    engine::NameLayer(18, "CameraObstacle");
    Box({0, 0.6f, 2.5f}, {3, 1.2f, 1});
    ASSERT_EQ(Probe().Type, ObstacleType::ObstacleMedium);
    engine::Object& crown = app.World().Create("crown");
    crown.Layer = 18;
    crown.SetPosition({0, 2.4f, 2.5f});
    crown.Add<engine::SphereCollider>().SetRadius(0.8f);
    const Obstacle found = Probe();
    EXPECT_EQ(found.Type, ObstacleType::ObstacleMedium);
    EXPECT_NEAR(found.WallPoint.y, 1.2f, 1e-3f) << "the top is the ledge's, not the leaves'";
}

TEST(WallSensingTest, AShortGapKeepsTheClimbForTenChecksAndALowerHitAloneClimbsOver) {
    WallGrace grace;
    EXPECT_TRUE(JudgeWall(grace, true, true, 10).hasWall);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(JudgeWall(grace, false, false, 10).hasWall) << i;
    EXPECT_FALSE(JudgeWall(grace, false, false, 10).hasWall);
    EXPECT_FALSE(JudgeWall(grace, false, false, 10).hasWall) << "lost for good until seen again";
    const WallReport top = JudgeWall(grace, false, true, 10);
    EXPECT_TRUE(top.shouldClimbToTop);
    EXPECT_FALSE(top.hasWall);
    JudgeWall(grace, true, true, 10);
    for (int i = 0; i < 5; ++i) JudgeWall(grace, false, false, 10);
    JudgeWall(grace, true, true, 10);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(JudgeWall(grace, false, false, 10).hasWall) << "seen again: a new grace";
}

TEST(TweenerTest, TweensRunSideBySideAndAZeroTimeOneEndsAtOnce) {
    support::TempFolder folder;
    engine::Application app(engine::ApplicationSettings{{folder.Path()}});
    engine::Object& thing = app.World().Create("thing");
    Tweener& tweener = app.World().Create("Tweener").Add<Tweener>();
    int done = 0;
    tweener.MoveTo(thing, {0, 0, 0}, 0, [&] { ++done; });
    tweener.Advance(0.02f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweener.Count(), 0u);

    tweener.MoveTo(thing, {10, 0, 0}, 1, [&] { ++done; });
    tweener.RotateTo(thing, engine::Euler(0, 90, 0), 0.5f);
    tweener.Advance(0.25f);
    EXPECT_THAT(thing.Position(), Near(Vec3{2.5f, 0, 0}));
    EXPECT_NEAR(engine::EulerAngles(thing.Rotation()).y, 45, 0.01f);
    tweener.Advance(0.25f);
    EXPECT_EQ(tweener.Count(), 1u) << "the turn is over, the move goes on";
    tweener.Advance(0.5f);
    EXPECT_THAT(thing.Position(), Near(Vec3{10, 0, 0}));
    EXPECT_EQ(done, 2);
}

TEST(FlyControlsTest, ButtonsFlipOnlyOnceTheCooldownHasPassed) {
    support::TempFolder folder;
    engine::Application app(engine::ApplicationSettings{{folder.Path()}});
    const std::vector<engine::Ref<engine::Object>> buttons{&app.World().Create("a"), &app.World().Create("b")};
    double start = SwitchButtonsState(buttons, -10, 1, 0);
    EXPECT_EQ(start, 0);
    EXPECT_FALSE(buttons[0]->ActiveSelf());
    EXPECT_EQ(SwitchButtonsState(buttons, start, 1, 0.5), 0) << "too soon: nothing changes";
    EXPECT_FALSE(buttons[1]->ActiveSelf());
    AutoResetButtonsState(buttons, start, 1, 0.5);
    EXPECT_FALSE(buttons[0]->ActiveSelf());
    AutoResetButtonsState(buttons, start, 1, 1.5);
    EXPECT_TRUE(buttons[0]->ActiveSelf());
    EXPECT_TRUE(buttons[1]->ActiveSelf());
}

TEST(FlightSpeedsTest, TheStatScalesForwardAndSprintAndHalvesTheRest) {
    const FlightSpeeds speeds = FlightSpeedsFor(10, 30, 1.5f);
    EXPECT_FLOAT_EQ(speeds.forward, 15);
    EXPECT_FLOAT_EQ(speeds.backwards, 7.5f);
    EXPECT_FLOAT_EQ(speeds.strafe, 7.5f);
    EXPECT_FLOAT_EQ(speeds.sprint, 45);
}

TEST(FlightSpeedsTest, ASprintPitchesAsHighAsTheLookStandsWhereverItLies) {
    // Up is a negative pitch. A look point beside or behind him must not pitch him over his back.
    struct Case {
        engine::Vec3 look;
        float degrees;
    };
    const Case cases[] = {
        {{0, 0, 10}, 0},         // straight ahead
        {{0, 10, 10}, -45},      // ahead and up
        {{0, -10, 10}, 45},      // ahead and down
        {{10, 10, 0}, -45},      // to his side and up
        {{0, 10, -10}, -45},     // behind and up
        {{-6, -8, -8}, 38.66f},  // behind, aside and down
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(SprintPitchWish(c.look), c.degrees, 0.01f) << c.look.x << ", " << c.look.y << ", " << c.look.z;
    }
}

TEST(FlightSpeedsTest, AlongAWallHeSlidesAtFullSpeedButNeverDownItSteeperThanHeWasHeading) {
    // Slightly nose down, as a level flight wavers: met head-on, that must not become a dive down the front.
    const Vec3 dipped = engine::Normalized(Vec3(0, -0.05f, 1));
    const Vec3 aslant = engine::Normalized(Vec3(0.02f, -0.05f, 1));
    const Vec3 dipping = engine::Normalized(Vec3(0.2f, -0.05f, 1));
    struct Case {
        const char* what;
        Vec3 heading;
        Vec3 normal;
        Vec3 slide;
    };
    const Case cases[] = {
        {"a face met head-on", dipped, {0, 0, -1}, {0, dipped.y, 0}},
        {"a face met nearly head-on", aslant, {0, 0, -1}, {std::sqrt(1 - aslant.y * aslant.y), aslant.y, 0}},
        {"a face flown up", engine::Normalized(Vec3(0, 0.77f, 0.64f)), {0, 0, -1}, {0, 1, 0}},
        {"a shop front at a shallow angle", engine::Normalized(Vec3(0.2f, 0, 1)), {-1, 0, 0}, {0, 0, 1}},
        {"a shop front met dipping", dipping, {-1, 0, 0}, {0, dipping.y, std::sqrt(1 - dipping.y * dipping.y)}},
        {"a face he flies away from",
         engine::Normalized(Vec3(-0.2f, 0, 1)),
         {-1, 0, 0},
         engine::Normalized(Vec3(-0.2f, 0, 1))},
        {"a roof flown down onto", engine::Normalized(Vec3(0, -0.5f, 1)), {0, 1, 0}, {0, 0, 1}},
        {"straight into a face", {0, 0, 1}, {0, 0, -1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 slide = SlideAlongWall(c.heading, c.normal);
        EXPECT_THAT(slide, Near(c.slide, 1e-4f)) << c.what;
        EXPECT_GE(engine::Dot(slide, c.normal), -1e-5f) << c.what << ": nothing of it goes into the face";
    }
}

TEST(SpeedLinesTest, TheLinesComeCloserWithSpeed) {
    EXPECT_FLOAT_EQ(SpeedLineDepth(4.9f * 4.9f, 5, 20, -8, -4), -8);
    EXPECT_FLOAT_EQ(SpeedLineDepth(400, 5, 20, -8, -4), -4);
    EXPECT_FLOAT_EQ(SpeedLineDepth(900, 5, 20, -8, -4), -4);
    EXPECT_NEAR(SpeedLineDepth(156.25f, 5, 20, -8, -4), -6.6f, 1e-4f);
}

TEST(KickTest, EveryConditionMustHold) {
    const KickReadiness ready{.isAbleToKick = true,
                              .isGrounded = true,
                              .isEnoughStamina = true,
                              .isEnoughClose = true,
                              .playerActive = true,
                              .kickTimer = -0.1f};
    EXPECT_TRUE(KickConditions(ready));
    auto without = [&](auto change) {
        KickReadiness one = ready;
        change(one);
        return KickConditions(one);
    };
    EXPECT_FALSE(without([](KickReadiness& r) { r.isAbleToKick = false; }));
    EXPECT_FALSE(without([](KickReadiness& r) { r.isGrounded = false; }));
    EXPECT_FALSE(without([](KickReadiness& r) { r.isEnoughStamina = false; }));
    EXPECT_FALSE(without([](KickReadiness& r) { r.isEnoughClose = false; }));
    EXPECT_FALSE(without([](KickReadiness& r) { r.playerActive = false; }));
    EXPECT_FALSE(without([](KickReadiness& r) { r.movingToCar = true; }));
    EXPECT_FALSE(without([](KickReadiness& r) { r.transforming = true; }));
    EXPECT_FALSE(without([](KickReadiness& r) { r.kickTimer = 0; }));
}

/// The hero's body built in code, with the baked hero animator, a kick trigger ahead and a box to kick.
class PowersBodyTest : public testing::Test {
protected:
    PowersBodyTest() : app(engine::ApplicationSettings{{UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT, folder.Path()}}) {
        body = &app.World().Create("Hero");
        body->Add<engine::CapsuleCollider>().SetHeight(1.8f);
        body->Add<engine::Rigidbody>().Drag = 1;
        body->Add<engine::Animator>().SetController(
            app.Assets().Get<engine::AnimatorController>("animators/Hero.yaml"));
        motor = &body->Add<AnimationController>();
        player = &body->Add<Player>();
        motor->Initialization();
        player->Initialization(true, true);
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) app.World().Frame(0.02f);
    }

    support::TempFolder folder;
    engine::Application app;
    engine::Object* body = nullptr;
    AnimationController* motor = nullptr;
    Player* player = nullptr;
};

TEST_F(PowersBodyTest, FlightHoldsOneOfEachImmunityAndAResetGivesThemBack) {
    motor->UseSuperFly = true;
    motor->RDCollInvulOnFly = true;
    motor->RDExpInvulOnFly = true;
    MotorInput flying;
    flying.fly = true;
    motor->Move(flying);
    EXPECT_TRUE(motor->IsSuperFlying());
    EXPECT_TRUE(player->RDCollInvul());
    EXPECT_TRUE(player->RDExpInvul());
    // A resurrection resets the motor while the player still asks to fly: flight starts again at once.
    motor->Reset();
    EXPECT_TRUE(motor->IsSuperFlying());
    for (int i = 0; i < 3; ++i) motor->Reset();
    motor->Move(MotorInput{});  // stopped the ordinary way
    EXPECT_FALSE(motor->IsSuperFlying());
    EXPECT_FALSE(player->RDCollInvul()) << "four starts took no more than the one stop gave back";
    EXPECT_FALSE(player->RDExpInvul());

    // Switched off by the item while flying, the immunity goes at once.
    motor->Move(flying);
    motor->SetCollisionInvulStatus(false);
    EXPECT_FALSE(player->RDCollInvul());
    EXPECT_TRUE(player->RDExpInvul());
    motor->Move(MotorInput{});
    EXPECT_FALSE(player->RDExpInvul());
}

TEST_F(PowersBodyTest, GettingUpFromARagdollForgetsTheWallHeTouchedInFlight) {
    engine::Object& wall = app.World().Create("Wall");
    wall.Layer = engine::LayerNamed("SimpleStaticObject");
    wall.SetPosition({0, 1, 1.5f});
    // Tall enough that his climb as he takes off does not take him over it.
    wall.Add<engine::BoxCollider>().SetSize({6, 20, 0.4f});
    // The motor is driven here as the controls would drive it, flying on ahead.
    player->SetEnabled(false);
    motor->UseSuperFly = true;
    MotorInput ahead;
    ahead.fly = true;
    ahead.inputMove = {0, 1, 0};
    ahead.camMove = {0, 0, 1};
    ahead.lookPos = {0, 1, 20};
    const auto fly = [&](const MotorInput& input, int steps) {
        for (int i = 0; i < steps; ++i) {
            motor->Move(input);
            Steps(1);
        }
    };
    fly(ahead, 40);
    ASSERT_TRUE(motor->IsSuperFlying());
    ASSERT_TRUE(motor->FlyNearWalls()) << "flown into the wall";

    // Knocked out of the air there, as the ragdoll swap does it: the body is put away and the motor reset.
    engine::Object& lying = app.World().Create("Ragdoll");
    lying.Add<RagdollStatus>();
    auto& wakeUper = lying.AddChild("metarig").AddChild("hips").AddChild("WakeUper").Add<RagdollWakeUper>();
    wakeUper.Init(*body, 100, 100, Defence{}, Faction::Player);
    motor->Reset();
    body->SetActive(false);
    Steps(5);
    // He gets up twenty metres from any wall and takes off again.
    lying.SetPosition({0, 0, -20});
    wakeUper.DeInitRagdoll(false, true, false);
    ASSERT_TRUE(body->ActiveSelf());
    player->SetEnabled(false);
    MotorInput hover;
    hover.fly = true;
    hover.lookPos = {0, 1, 0};
    fly(hover, 1);
    ASSERT_TRUE(motor->IsSuperFlying());
    EXPECT_TRUE(motor->FlyNearWalls()) << "the first step after getting up counts as by a wall";
    fly(hover, 2);
    EXPECT_FALSE(motor->FlyNearWalls()) << "in open air, no wall is beside him";
}

TEST_F(PowersBodyTest, KnockedOutOfASprintFlightHeGetsUpHoveringAtRest) {
    player->SetEnabled(false);
    motor->UseSuperFly = true;
    auto* rbody = body->Get<engine::Rigidbody>();
    body->SetPosition({0, 30, 0});
    MotorInput sprint;
    sprint.fly = sprint.sprint = true;
    sprint.inputMove = {0, 1, 0};
    sprint.camMove = {0, 0, 1};
    for (int i = 0; i < 30; ++i) {
        sprint.lookPos = body->Position() + engine::Vec3{0, 0, 20};
        motor->Move(sprint);
        Steps(1);
    }
    ASSERT_GT(engine::Length(rbody->Velocity()), 25) << "at a sprint";

    // Knocked down with the keys still held, as the ragdoll swap does it: the body is put away and the motor reset.
    engine::Object& lying = app.World().Create("Ragdoll");
    lying.Add<RagdollStatus>();
    auto& wakeUper = lying.AddChild("metarig").AddChild("hips").AddChild("WakeUper").Add<RagdollWakeUper>();
    wakeUper.Init(*body, 100, 100, Defence{}, Faction::Player);
    body->SetActive(false);
    rbody->SetVelocity(engine::kZero);
    motor->Reset();
    Steps(5);
    lying.SetPosition({0, 1, 0});
    wakeUper.DeInitRagdoll(false, true, false);
    ASSERT_TRUE(body->ActiveSelf());
    player->SetEnabled(false);
    // Up again with the keys let go: his body moves before the controls drive him, and then with nothing pushed.
    Steps(1);
    EXPECT_LT(engine::Length(rbody->Velocity()), 1) << "up again before the controls";
    MotorInput hover;
    hover.fly = true;
    for (int i = 0; i < 5; ++i) {
        hover.lookPos = body->Position() + engine::Vec3{0, 0, 20};
        motor->Move(hover);
        Steps(1);
    }
    EXPECT_TRUE(motor->IsSuperFlying()) << "he flies on after getting up";
    EXPECT_LT(engine::Length(rbody->Velocity()), 1) << "hovering where he got up";
    EXPECT_LT(engine::Distance(body->Position(), engine::Vec3{0, 1, 0}), 1);
}

TEST_F(PowersBodyTest, ASpinLeftByABumpDoesNotTurnHimInFlight) {
    // A glancing bump on a wall leaves the body spinning about the vertical; the view stays straight ahead.
    player->SetEnabled(false);
    motor->UseSuperFly = true;
    struct Case {
        const char* name;
        bool stick;
        bool sprint;
    };
    for (const Case c : {Case{"with the stick pushed", true, false}, Case{"hovering", false, false},
                         Case{"at a sprint", true, true}}) {
        SCOPED_TRACE(c.name);
        body->SetPosition({0, 30, 0});
        body->SetRotation(engine::kIdentity);
        auto* rbody = body->Get<engine::Rigidbody>();
        rbody->SetVelocity(engine::kZero);
        MotorInput input;
        input.fly = true;
        input.sprint = c.sprint;
        if (c.stick) {
            input.inputMove = {0, 1, 0};
            input.camMove = {0, 0, 1};
        }
        for (int i = 0; i < 10; ++i) {
            input.lookPos = body->Position() + engine::Vec3{0, 0, 20};
            motor->Move(input);
            Steps(1);
        }
        ASSERT_TRUE(motor->IsSuperFlying());
        rbody->SetAngularVelocity({0, 0.6f, 0});
        for (int i = 0; i < 50; ++i) {
            input.lookPos = body->Position() + engine::Vec3{0, 0, 20};
            motor->Move(input);
            Steps(1);
        }
        const engine::Vec3 heading = body->Forward();
        EXPECT_NEAR(std::atan2(heading.x, heading.z) * engine::kRadToDeg, 0, 1) << "his heading holds along the view";
        motor->Move(MotorInput{});
        Steps(1);
    }
}

TEST_F(PowersBodyTest, APointSpentOnFlightSpeedSpeedsUpHisFlightAtOnce) {
    player->stats.upgradeValues = app.Assets().Get<UpgradeList>("data/economy/upgrades.yaml");
    player->stats.Init();
    player->UpdateStats(true);
    EXPECT_FLOAT_EQ(motor->SuperFlySpeed, 10);
    EXPECT_FLOAT_EQ(motor->SuperFlySprintSpeed, 30);
    // As the upgrade screen raises it: three points, the table's 1.25.
    StatsManager::SaveStat(StatsList::SuperFlySpeedMult, 3);
    player->stats.UpdateSpentPoints();
    player->UpdateStats(true);
    EXPECT_FLOAT_EQ(motor->SuperFlySpeed, 12.5f);
    EXPECT_FLOAT_EQ(motor->SuperFlySprintSpeed, 37.5f);
    EXPECT_FLOAT_EQ(motor->SuperFlyStrafeSpeed, 6.25f);
}

/// The hero on his feet in front of a waist-high ledge, driven as the controls would drive him.
/// A surface sensor that reports what the test tells it, whatever is below.
class HeldSurfaceSensor : public SurfaceSensor {
public:
    void CheckSurface() override {}
};

class VaultTest : public PowersBodyTest {
protected:
    VaultTest() {
        player->SetEnabled(false);
        sensor = &body->AddChild("Feet").Add<HeldSurfaceSensor>();
        motor->SurfaceSensor = sensor;
        engine::Object& ledge = app.World().Create("Ledge");
        ledge.SetPosition({0, 0.6f, 1.2f});
        ledge.Add<engine::BoxCollider>().SetSize({3, 1.2f, 0.6f});
        // A wall beyond it for the rope to cling to.
        engine::Object& wall = app.World().Create("Wall");
        wall.Layer = engine::LayerNamed("SimpleStaticObject");
        wall.SetPosition({0, 3, 6});
        wall.Add<engine::BoxCollider>().SetSize({10, 6, 0.4f});
        motor->useRope = motor->EnableClimbWalls = true;
        motor->WallsLayerMask = engine::MaskOf(wall.Layer);
        motor->DragLayerMask = motor->DoNotShootThroughThisLayerMask = engine::LayerMask{0};
        Steps(1);
    }

    /// One motor step on firm ground.
    void Drive(const MotorInput& input) {
        sensor->SetAboveGround(true);
        motor->Move(input);
    }

    /// Space in front of the ledge: the vault begins.
    void StartVault() {
        MotorInput jump;
        jump.jump = true;
        Drive(jump);
        ASSERT_EQ(motor->CurAnimState(), AnimState::Obstacle) << "the ledge is vaulted";
    }

    SurfaceSensor* sensor = nullptr;
};

TEST_F(VaultTest, NeitherFlightNorTheRopeCutsAVaultShort) {
    motor->UseSuperFly = true;
    StartVault();
    EXPECT_FALSE(motor->CanStartSuperFly()) << "F during a vault would leave him stuck in it";
    MotorInput rope;
    rope.shootRope = true;
    Drive(rope);
    EXPECT_FALSE(motor->IsRopeFlying()) << "nor does a rope shot at the wall begin";
    EXPECT_EQ(motor->CurAnimState(), AnimState::Obstacle);
    // Once the vault is over, both are his again.
    motor->ClimbEnd();
    EXPECT_EQ(motor->CurAnimState(), AnimState::Move);
    EXPECT_TRUE(motor->CanStartSuperFly());
    Drive(rope);
    EXPECT_TRUE(motor->IsRopeFlying()) << "the same shot, off the vault, goes to the wall";
}

TEST_F(VaultTest, JumpingOffAWallTurnsHisBackOnItAndPushesHimAway) {
    // Up against the wall beyond the ledge, in the air, with sensors at his head and waist that see it.
    auto& sensors = body->AddChild("ClimbingSensors").Add<ClimbingSensors>();
    sensors.TopPoint = &sensors.Owner().AddChild("Top");
    sensors.TopPoint->SetLocalPosition({0, 1.6f, 0});
    sensors.BottomPoint = &sensors.Owner().AddChild("Bottom");
    sensors.BottomPoint->SetLocalPosition({0, 0.9f, 0});
    sensors.HookLayerMask = motor->WallsLayerMask;
    motor->Initialization();
    body->SetPosition({0, 2, 5.2f});
    const auto airborne = [&](const MotorInput& input) {
        sensor->SetAboveGround(false);
        motor->Move(input);
        Steps(1);
    };
    for (int i = 0; i < 10 && !motor->IsWallClimbing(); ++i) airborne(MotorInput{});
    ASSERT_TRUE(motor->IsWallClimbing()) << "he clings to the wall";
    for (int i = 0; i < 10; ++i) airborne(MotorInput{});
    ASSERT_TRUE(motor->IsWallClimbing());
    EXPECT_GT(engine::Dot(body->Forward(), engine::kForward), 0.9f) << "facing the wall";
    MotorInput jump;
    jump.jump = true;
    airborne(jump);
    EXPECT_FALSE(motor->IsWallClimbing()) << "Space jumps him off";
    airborne(MotorInput{});
    EXPECT_GT(engine::Dot(body->Forward(), engine::kBack), 0.9f) << "his back to the wall";
    EXPECT_LT(body->Get<engine::Rigidbody>()->Velocity().z, -2) << "and away from it";
}

TEST_F(VaultTest, KnockedDownMidVaultHeGetsUpWithHisBody) {
    StartVault();
    motor->ClimbStart();
    auto* capsule = body->Get<engine::CapsuleCollider>();
    ASSERT_FALSE(capsule->Enabled()) << "over the ledge his body is put aside";
    // A blast throws him into his ragdoll before the clip's end: the swap resets the motor.
    motor->Reset();
    EXPECT_TRUE(capsule->Enabled()) << "he would walk through walls, cars and people";
    EXPECT_NE(motor->CurAnimState(), AnimState::Obstacle);
}

TEST_F(VaultTest, KnockedDownWhileTheRopeWaitsToYankItsTargetHeLetsItGo) {
    // The wall stands in for something to pull.
    const engine::LayerMask wall = motor->WallsLayerMask;
    motor->WallsLayerMask = engine::LayerMask{0};
    motor->DragLayerMask = wall;
    MotorInput rope;
    rope.shootRope = true;
    Drive(rope);
    ASSERT_EQ(motor->RopeState(), RopeShootState::DragStarting) << "the rope holds its target, waiting to yank";
    motor->Reset();
    EXPECT_FALSE(motor->IsRopeFlying()) << "getting up, he would yank it from wherever he stands";
    EXPECT_EQ(motor->RopeState(), RopeShootState::Default);
}

TEST_F(VaultTest, TakingOffInMidJumpFliesAndLandsOnHisFeet) {
    motor->UseSuperFly = true;
    engine::Object& floor = app.World().Create("Floor");
    floor.SetPosition({0, -0.5f, 0});
    floor.Add<engine::BoxCollider>().SetSize({20, 1, 20});
    body->SetRotation(engine::Euler(0, 180, 0));  // away from the ledge: a plain jump
    for (int i = 0; i < 30; ++i) {
        Drive(MotorInput{});
        Steps(1);
    }
    MotorInput jump;
    jump.jump = true;
    Drive(jump);
    ASSERT_EQ(motor->CurAnimState(), AnimState::Jump);
    MotorInput fly;
    fly.fly = true;
    motor->Move(fly);
    ASSERT_TRUE(motor->IsSuperFlying());
    EXPECT_EQ(motor->CurAnimState(), AnimState::Fly) << "stuck in the jump, he could not jump, crouch or vault later";
    Drive(MotorInput{});  // landed
    EXPECT_EQ(motor->CurAnimState(), AnimState::Move);
}

// The kick's sensor as the hero's template places it: a trigger box before his chest.
SuperKick& AddKick(engine::Object& body) {
    engine::Object& kickObject = body.AddChild("Kick");
    kickObject.SetLocalPosition({0, 0.9f, 0.8f});
    kickObject.Layer = engine::LayerNamed("CollisionSensor");
    kickObject.Add<engine::BoxCollider>().SetSize({1, 1.6f, 1.2f});
    kickObject.Get<engine::BoxCollider>()->SetIsTrigger(true);
    return kickObject.Add<SuperKick>();
}

/// Something to kick at his feet, by the ledge, kept out of the vault's way; the hero ready to move, his stamina full.
void PutACrateByTheLedge(engine::World& world, const SuperKick& kick, Player& player) {
    engine::Object& crate = world.Create("Crate");
    crate.Layer = kick.BigDynamicLayerIndex;
    crate.SetPosition({0.4f, 0.3f, 0.55f});
    crate.Add<engine::BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
    crate.Add<engine::Rigidbody>().SetIsKinematic(true);
    player.SetEnabled(true);
    player.stats.stamina.Setup(100, 100);
}

TEST_F(VaultTest, NoKickIsOfferedMidVaultOnlyOnceHeIsOver) {
    SuperKick& kick = AddKick(*body);
    PutACrateByTheLedge(app.World(), kick, *player);
    const auto step = [&](const MotorInput& input) {
        Drive(input);
        Steps(1);
    };
    for (int i = 0; i < 3; ++i) step(MotorInput{});
    ASSERT_NE(kick.Target(), nullptr);
    ASSERT_TRUE(kick.KickConditions()) << "standing before the ledge he can kick";

    StartVault();
    step(MotorInput{});
    ASSERT_EQ(motor->CurAnimState(), AnimState::Obstacle);
    EXPECT_FALSE(kick.KickConditions()) << "mid-vault the kick would hit with no kick to be seen";
    motor->ClimbEnd();
    step(MotorInput{});
    EXPECT_TRUE(kick.KickConditions()) << "over the ledge, the kick is his again";
}

TEST_F(VaultTest, AKickAtTheDummyOnItsPostHurtsItAndIsOverAtTheHitThoughNothingIsHurled) {
    SuperKick& kick = AddKick(*body);
    // The dummy's body is a collider on the people's layer with no rigid body of its own: nothing to hurl. Beside
    // the ledge, out of the way of a vault.
    engine::Object& dummy = app.World().Create("Dummy");
    dummy.SetPosition({0.3f, 0, 0.6f});
    auto& status = dummy.Add<TrainingDummy>();
    status.Health.Setup(100, 100);
    engine::Object& post = dummy.AddChild("Body");
    post.Layer = kick.CharacterLayerIndex;
    auto& capsule = post.Add<engine::CapsuleCollider>();
    capsule.SetRadius(0.15f);
    capsule.SetHeight(1.66f);
    capsule.SetCenter({0, 0.83f, 0});
    status.Body = &post;
    player->SetEnabled(true);
    player->stats.stamina.Setup(100, 100);
    const auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            Drive(MotorInput{});
            Steps(1);
        }
    };
    steps(3);
    ASSERT_EQ(kick.Target(), &capsule);
    ASSERT_TRUE(kick.KickConditions());
    app.Input().PressButton(SuperKick::SuperKickAxisName, this);
    steps(1);
    app.Input().ReleaseButton(SuperKick::SuperKickAxisName, this);
    ASSERT_TRUE(SuperKick::IsInKickState()) << "the kick is under way until its hit";
    steps(static_cast<int>(kick.TimeOffsetForAnimation / 0.02f) + 2);
    EXPECT_LT(status.Health.Current, 100) << "the kick lands";
    EXPECT_FALSE(SuperKick::IsInKickState()) << "over, or every vehicle's door stays shut while he stands by the dummy";
    EXPECT_EQ(kick.Target(), &capsule) << "still before him";
}

// The hit lands half a second after the button wherever he stands: the kick must show then, from every move he may
// kick in on his feet, not once he is back to standing.
TEST_F(PowersBodyTest, AKickPlaysItsClipAtOnceFromEveryMoveOnHisFeet) {
    engine::Animator& animator = *body->Get<engine::Animator>();
    player->SetEnabled(false);
    struct Case {
        const char* state;
        const char* held;  ///< the bool that keeps him in it, if any
    };
    const Case cases[] = {{"Grounded", nullptr}, {"Crouched", "Crouch"},    {"Strafing", "Strafe"},
                          {"Landing", nullptr},  {"SuperLanding", nullptr}, {"RopeDrag", nullptr},
                          {"Fail", nullptr}};
    for (const Case& move : cases) {
        SCOPED_TRACE(move.state);
        animator.SetBool("Crouch", false);
        animator.SetBool("Strafe", false);
        if (move.held) animator.SetBool(move.held, true);
        animator.Play(move.state);
        Steps(2);
        ASSERT_TRUE(animator.IsInState(move.state));
        animator.SetTrigger("DoAbility");
        Steps(10);
        EXPECT_TRUE(animator.IsInState("Kick"));
        Steps(60);  // the kick played out
    }
}

// In a move that takes no kick the body never begins it; the hit, half a second on, ends it: its clip must not play
// later, when he is back to standing, with no blow to follow.
TEST_F(VaultTest, AKickHisBodyNeverBeganIsNotPlayedAfterItsHit) {
    SuperKick& kick = AddKick(*body);
    PutACrateByTheLedge(app.World(), kick, *player);
    engine::Animator& animator = *body->Get<engine::Animator>();
    bool kicked = false;
    const auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            Drive(MotorInput{});
            Steps(1);
            kicked = kicked || animator.IsInState("Kick");
        }
    };
    steps(3);
    ASSERT_TRUE(kick.KickConditions());
    animator.Play("ClimbOver");  // a clip more than a second long that no kick cuts into
    steps(1);
    app.Input().PressButton(SuperKick::SuperKickAxisName, this);
    steps(1);
    app.Input().ReleaseButton(SuperKick::SuperKickAxisName, this);
    ASSERT_TRUE(SuperKick::IsInKickState()) << "the button was taken";
    steps(static_cast<int>(kick.TimeOffsetForAnimation / 0.02f) + 2);
    EXPECT_FALSE(SuperKick::IsInKickState()) << "the hit has come";
    steps(75);
    EXPECT_TRUE(animator.IsInState("Grounded")) << "the climb over, he stands";
    EXPECT_FALSE(kicked) << "the kick was played after its hit";
}

TEST_F(PowersBodyTest, AKickUnderWayEndsWhenItsTargetGoesOrWandersOff) {
    SuperKick& kick = AddKick(*body);
    engine::Object& crate = app.World().Create("Crate");
    crate.Layer = kick.BigDynamicLayerIndex;
    crate.SetPosition({0, 0.5f, 1});
    crate.Add<engine::BoxCollider>();
    crate.Add<engine::Rigidbody>().SetIsKinematic(true);
    Steps(3);
    ASSERT_NE(kick.Target(), nullptr);

    SuperKick::SetInKickState(true);  // a kick whose hit found nothing to push
    crate.SetActive(false);
    Steps(2);
    EXPECT_EQ(kick.Target(), nullptr);
    EXPECT_FALSE(SuperKick::IsInKickState()) << "a target switched off ends the kick";

    crate.SetActive(true);
    Steps(3);
    ASSERT_NE(kick.Target(), nullptr);
    SuperKick::SetInKickState(true);
    // Farther than a kick reaches, though still in the trigger's last report.
    body->SetPosition({0, 0, -6});
    crate.SetPosition({0, 0.5f, 0});
    Steps(1);
    EXPECT_FALSE(SuperKick::IsInKickState()) << "a target out of reach ends the kick";
    SuperKick::SetInKickState(false);
}

TEST_F(VaultTest, TheKicksButtonShowsOnlyWhileItCanKickAndGoesWhenTheKickIsSwitchedOff) {
    SuperKick& kick = AddKick(*body);
    engine::Object& button = app.World().Create("KickButton");
    kick.SuperKickButton = &button;
    PutACrateByTheLedge(app.World(), kick, *player);
    const auto steps = [&](int count) {
        for (int i = 0; i < count; ++i) {
            Drive(MotorInput{});
            Steps(1);
        }
    };
    steps(3);
    ASSERT_TRUE(kick.KickConditions());
    EXPECT_TRUE(button.ActiveSelf()) << "something to kick before him";
    // The kick taken off him, as when its item leaves his slots or before it is worn: its button must not stay up,
    // offering a kick that never comes.
    kick.SetEnabled(false);
    steps(2);
    EXPECT_FALSE(button.ActiveSelf()) << "no kick, no button";
    kick.SetEnabled(true);
    steps(2);
    EXPECT_TRUE(button.ActiveSelf()) << "worn again, with the crate still before him";
    // Reset as his body is swapped: the crate still in front is his target again, not a kick lost until it leaves.
    kick.Reset();
    steps(3);
    EXPECT_TRUE(kick.KickConditions()) << "the crate before him can be kicked after a reset";
    EXPECT_TRUE(button.ActiveSelf());
}

TEST_F(PowersBodyTest, ABigBodysBlowWithNoFighterAheadSmashesTheGroundAndTheBlastSparesItAndIsItsOwn) {
    folder.Write("templates/Smash.yaml", R"(components:
  Explosion: {ExplosionRange: 4, MaxDamage: 35, MaxForce: 0, AffectedLayerMask: [Default]}
)");
    app.World().Create("Pool").Add<PoolManager>();
    motor->SmashPrefab = app.Assets().Get<engine::Template>("templates/Smash.yaml");
    motor->SmashOffset = {0, 0, 1.5f};
    body->SetRotation(engine::Euler(0, 90, 0));
    engine::Object& near = app.World().Create("Near");
    near.SetPosition({2.5f, 1, 0});
    near.Add<engine::BoxCollider>();
    HitEntity& struck = near.Add<HitEntity>();
    engine::Object& far = app.World().Create("Far");
    far.SetPosition({8, 1, 0});
    far.Add<engine::BoxCollider>();
    HitEntity& spared = far.Add<HitEntity>();
    Steps(2);

    // A punch with nothing ahead brings the fists down on the ground, the look-at off.
    MotorInput punch;
    punch.AttackState.MeleeAttackState = MeleeAttackState::PunchLeft1;
    punch.AttackState.CanAttack = true;
    motor->Move(punch);
    auto& animator = *body->Get<engine::Animator>();
    EXPECT_TRUE(animator.GetBool("DoSmash"));
    EXPECT_FALSE(animator.GetBool("DoMelee"));
    EXPECT_FALSE(motor->useIKLook);

    // The clip's blow: the blast 1.5 m ahead hurts what is within its 4 m, credited to the body, and not the body.
    motor->Smash();
    EXPECT_LT(struck.Health.Current, struck.Health.Max);
    EXPECT_EQ(struck.LastHitOwner.Get(), player) << "the kill would be his";
    EXPECT_FLOAT_EQ(spared.Health.Current, spared.Health.Max) << "out of its reach";
    EXPECT_FLOAT_EQ(player->Health.Current, player->Health.Max) << "the body that strikes";

    // Without a blast of its own the body punches as anyone does.
    motor->SmashPrefab = nullptr;
    motor->Move(MotorInput{});
    motor->Move(punch);
    EXPECT_FALSE(animator.GetBool("DoSmash"));
    EXPECT_TRUE(animator.GetBool("DoMelee"));
    EXPECT_TRUE(motor->useIKLook);
}

TEST_F(PowersBodyTest, ADrowningTransformerWadesAtItsUnderWaterPaceAndTheHeroAtHisOwn) {
    auto& animator = *body->Get<engine::Animator>();
    const auto pace = [&](bool transformer, bool drowning) {
        player->IsTransformer = transformer;
        player->IsDrowning = drowning;
        motor->Move(MotorInput{});
        return animator.GetFloat("GroundedSpeedMultiplier");
    };
    motor->advancedSettings.UnderWaterSpeedMult = 0.4f;
    motor->advancedSettings.DefaultSpeedMult = 1.1f;
    EXPECT_FLOAT_EQ(pace(false, true), 1) << "the hero swims: his pace is the clips' own";
    EXPECT_FLOAT_EQ(pace(true, false), 1.1f);
    EXPECT_FLOAT_EQ(pace(true, true), 0.4f);
    EXPECT_FLOAT_EQ(pace(true, false), 1.1f) << "and back once out of the deep";
}

TEST_F(PowersBodyTest, TheFlightEffectRunsFromTakeOffToLandingAndStopsWithTheBody) {
    auto& manager = app.World().Create("Players").Add<PlayerManager>();
    manager.DefaultPlayer = player;
    manager.Player = player;
    manager.AnimationController = motor;
    engine::Object& streaks = app.World().Create("Streaks");
    streaks.AddChild("Wind").Add<engine::ParticleSystem>();
    auto& effect = streaks.Add<VFXTriggerableOnFly>();
    Steps(1);
    EXPECT_FALSE(effect.Playing());
    motor->UseSuperFly = true;
    MotorInput flying;
    flying.fly = true;
    motor->Move(flying);
    EXPECT_TRUE(effect.Playing());
    motor->Move(MotorInput{});
    EXPECT_FALSE(effect.Playing());
    motor->Move(flying);
    body->SetActive(false);  // into a car, or a ragdoll
    EXPECT_FALSE(effect.Playing());

    // Asked to, and with the game's debug output on, it tells of each start and stop.
    effect.ShowDebug = true;
    GameManager::SetShowDebugs(true);
    {
        const support::ExpectedLog started("We are starting..", engine::LogLevel::Info);
        const support::ExpectedLog stopped("Stop this shit!", engine::LogLevel::Info);
        body->SetActive(true);
        motor->Move(MotorInput{});  // down again
        motor->Move(flying);
        motor->Move(MotorInput{});
    }
    GameManager::SetShowDebugs(false);
}

TEST(AimOffsetTest, TheHeadLooksBesideThePointByTheGunsOffsetAsFarOffAsThePointLies) {
    struct Case {
        const char* what;
        Vec3 look;
        Vec3 right;
        engine::Vec2 offset;
        Vec3 expected;
    };
    const Case cases[] = {
        {"no offset", {0, 1, 10}, {1, 0, 0}, {0, 0}, {0, 1, 10}},
        {"10 m ahead", {0, 0, 10}, {1, 0, 0}, {0.1f, -0.05f}, {1, -0.5f, 10}},
        {"twice as far, twice as much", {0, 0, 20}, {1, 0, 0}, {0.1f, -0.05f}, {2, -1, 20}},
        {"facing east, right is south", {10, 0, 0}, {0, 0, -1}, {0.1f, 0}, {10, 0, -1}},
    };
    for (const Case& one : cases) {
        EXPECT_THAT(AimedLookAt(one.look, engine::kZero, one.right, engine::kUp, one.offset), Near(one.expected))
            << one.what;
    }
}

TEST(IkTest, AGunWithoutAHandlerOnTheHeroIsHeldWithoutTheHand) {
    support::TempFolder folder;
    engine::Application app(engine::ApplicationSettings{{folder.Path()}});
    engine::Object& gun = app.World().Create("Gun");
    IKPointOnGun& point = gun.Add<IKPointOnGun>();
    app.World().Frame(0.02f);
    EXPECT_EQ(point.IKHandler.Get(), nullptr);

    // A gun in another's hands leaves the hero's hand alone; in his, it leads the hand while it is out, and lets go
    // when put away.
    engine::Object& hero = app.World().Create("Hero");
    ShootinIKHandler& handler = hero.Add<ShootinIKHandler>();
    handler.leftIKHandTarget = &hero.AddChild("HandTarget");
    gun.SetActive(false);
    gun.SetActive(true);
    EXPECT_FALSE(handler.DoIKAnimation) << "a gangster's gun";
    gun.SetActive(false);
    gun.SetParent(&hero, false);
    gun.SetActive(true);
    EXPECT_TRUE(handler.DoIKAnimation);
    gun.SetPosition({1, 2, 3});
    app.World().Frame(0.02f);
    EXPECT_THAT(handler.leftIKHandTarget->Position(), Near(Vec3{1, 2, 3}));
    gun.SetActive(false);
    EXPECT_FALSE(handler.DoIKAnimation);
}

TEST(IkTest, TheHandStaysWithTheGunOutWhateverOrderOtherGunsComeAndGoIn) {
    support::TempFolder folder;
    engine::Application app(engine::ApplicationSettings{{folder.Path()}});
    engine::Object& hero = app.World().Create("Hero");
    ShootinIKHandler& handler = hero.Add<ShootinIKHandler>();
    handler.leftIKHandTarget = &hero.AddChild("HandTarget");
    const auto gun = [&](const char* name, Vec3 at) -> IKPointOnGun& {
        engine::Object& made = hero.AddChild(name);
        made.SetPosition(at);
        made.SetActive(false);
        return made.Add<IKPointOnGun>();
    };
    IKPointOnGun& rifle = gun("Rifle", {1, 0, 0});
    IKPointOnGun& shotgun = gun("Shotgun", {2, 0, 0});
    rifle.Owner().SetActive(true);
    app.World().Frame(0.02f);

    // A gun picked up comes into his hand out of sight and is put by at once: the rifle keeps his hand.
    shotgun.Owner().SetActive(true);
    shotgun.Owner().SetActive(false);
    EXPECT_TRUE(handler.DoIKAnimation);
    EXPECT_EQ(handler.heldGrip.Get(), &rifle);
    app.World().Frame(0.02f);
    EXPECT_THAT(handler.leftIKHandTarget->Position(), Near(Vec3{1, 0, 0}));

    // Changing guns, the new one out before the old is put away: the new one has the hand.
    shotgun.Owner().SetActive(true);
    rifle.Owner().SetActive(false);
    EXPECT_TRUE(handler.DoIKAnimation);
    EXPECT_EQ(handler.heldGrip.Get(), &shotgun);
    app.World().Frame(0.02f);
    EXPECT_THAT(handler.leftIKHandTarget->Position(), Near(Vec3{2, 0, 0})) << "only the gun out leads the hand";
    shotgun.Owner().SetActive(false);
    EXPECT_FALSE(handler.DoIKAnimation);
    EXPECT_EQ(handler.heldGrip.Get(), nullptr);
}

TEST(HitEffectTest, TheOneSparksEmitterBurstsAtEachHitWhereItWasThen) {
    support::TempFolder folder;
    engine::Application app(engine::ApplicationSettings{{folder.Path()}});
    engine::Object& sparks = app.World().Create("Sparks");
    auto& system = sparks.AddChild("Burst").Add<engine::ParticleSystem>();
    system.Space = engine::SimulationSpace::World;
    system.Shape.Kind = engine::ShapeKind::Point;
    auto& effect = sparks.Add<SparksHitEffect>();
    effect.countEmit = 3;
    app.World().Frame(0.02f);
    ASSERT_EQ(SparksHitEffect::Instance(), &effect);
    EXPECT_EQ(BloodHitEffect::Instance(), nullptr) << "none in this scene";
    effect.Emit({1, 2, 3});
    effect.Emit({-4, 0, 8});
    ASSERT_EQ(system.Particles().size(), 6u);
    int atFirst = 0;
    int atSecond = 0;
    for (const auto& particle : system.Particles()) {
        atFirst += engine::Distance(particle.Position, {1, 2, 3}) < 0.5f;
        atSecond += engine::Distance(particle.Position, {-4, 0, 8}) < 0.5f;
    }
    EXPECT_EQ(atFirst, 3);
    EXPECT_EQ(atSecond, 3);
    sparks.Destroy();
    app.World().Frame(0.02f);
    EXPECT_EQ(SparksHitEffect::Instance(), nullptr);
}

TEST(HitEffectsTest, TheSceneBurstsMoveToThePointAndEmitOnceFromEachSystemAndTheSplashFades) {
    support::TempFolder folder;
    engine::Application app(engine::ApplicationSettings{{folder.Path()}});
    engine::Object& spray = app.World().Create("Spray");
    std::vector<engine::ParticleSystem*> systems;
    for (const char* name : {"Drops", "Mist"}) {
        auto& system = spray.AddChild(name).Add<engine::ParticleSystem>();
        system.Space = engine::SimulationSpace::World;
        system.Shape.Kind = engine::ShapeKind::Point;
        systems.push_back(&system);
    }
    spray.Add<WaterSpraySFX>();
    auto& splash = app.World().Create("Splash").Add<BloodScreenSplash>();
    app.World().Frame(0.02f);
    ASSERT_NE(WaterSpraySFX::Instance(), nullptr);
    WaterSpraySFX::Instance()->Emit({3, 0, -2});
    EXPECT_EQ(spray.Position(), engine::Vec3(3, 0, -2));
    for (const auto* system : systems) {
        ASSERT_EQ(system->Particles().size(), 1u);
        EXPECT_LT(engine::Distance(system->Particles().front().Position, {3, 0, -2}), 0.5f);
    }
    splash.Hit();
    for (int i = 0; i < 25; ++i) app.World().Frame(0.02f);
    EXPECT_NEAR(splash.Timeout(), 0.5f, 0.03f);
    for (int i = 0; i < 50; ++i) app.World().Frame(0.02f);
    EXPECT_EQ(splash.Timeout(), 0);
}

}  // namespace
}  // namespace game
