/*
 * Checks the camera's angle, blend, dead-zone and look-at functions by calling them directly with
 * small hand-worked inputs, with no world, camera object or frame loop. The first three tests
 * cover the shared maths, the rest the rules for following a target. No state passes between
 * tests, so their order is free. Directions are compared with a tolerance, since they pass through
 * trigonometry and normalising.
 */
#include <cmath>

#include <gmock/gmock.h>

#include "game/camera/modes/ChaseRules.h"
#include "game/camera/utils/Interpolation.h"
#include "game/camera/utils/Math.h"
#include "support/Near.h"

namespace game {
namespace {

using engine::Vec3;
using support::Near;

TEST(CameraMath, AngleFormsRoundTripAndPitchDegreesLookDown) {
    // Lengths vary because only the direction survives the trip. The last entry is almost
    // vertical, but keeps a trace of z so that its yaw is still defined.
    for (const Vec3& dir : {Vec3{0, 0, 1}, Vec3{3, 0, 0}, Vec3{1, 1, 1}, Vec3{-2, -1, 0.5f}, Vec3{0, 5, 0.001f}}) {
        float yaw = 0, pitch = 0;
        Math::ToSpherical(dir, yaw, pitch);
        EXPECT_THAT(Math::ToCartesian(yaw, pitch), Near(engine::Normalized(dir))) << yaw << ", " << pitch;
    }
    // 80 degrees of a table, positive down, is a direction 80 degrees below the horizon.
    const Vec3 down = Math::ToCartesian(0, 80 * Math::kDegreesToPitch);
    EXPECT_NEAR(std::asin(-down.y) * engine::kRadToDeg, 80, 1e-3);
    // Height is dropped before normalising: (3, -4) has length 5, giving 0.6 and -0.8. A purely
    // vertical vector has nothing left and must give zero, not a division by zero.
    EXPECT_THAT(Math::VectorXZ({3, 7, -4}), Near({0.6f, 0, -0.8f}));
    EXPECT_EQ(Math::VectorXZ({0, 5, 0}), engine::kZero);
}

TEST(CameraMath, TheBlendCurves) {
    EXPECT_FLOAT_EQ(Interpolation::LerpS2(0, 1, 0.5f), 0.625f);
    EXPECT_FLOAT_EQ(Interpolation::LerpS(0, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Interpolation::LerpS3(0, 1, 0.5f), 0.375f);
    // LerpS3 runs from its second value to its first: 5 at time 0, 2 at time 1.
    EXPECT_FLOAT_EQ(Interpolation::LerpS3(2, 5, 0), 5);
    EXPECT_FLOAT_EQ(Interpolation::LerpS3(2, 5, 1), 2);
    EXPECT_FLOAT_EQ(Interpolation::LerpS2(2, 5, 1), 5);
}

TEST(CameraMath, TakingOutTheRollKeepsTheViewDirection) {
    for (const engine::Quat& turned :
         {engine::Euler(20, 130, 45), engine::Euler(-30, -60, -170), engine::Euler(90, 0, 0)}) {
        engine::Quat upright = turned;
        Math::CorrectRotationUp(upright);
        EXPECT_THAT(upright * engine::kForward, Near(turned * engine::kForward));
        // Looking straight up or down, as the 90 degree case does, leaves no horizon to level
        // against, so only the direction is checked there.
        if (std::abs((turned * engine::kForward).y) < 0.99f) {
            EXPECT_NEAR((upright * engine::kRight).y, 0, 1e-5);
        }
    }
}

TEST(ChaseRules, TheDeadZoneLetsTheTargetMoveInsideItsEllipse) {
    struct Case {
        Vec3 Moved;  ///< in the camera's axes, which here are the world's
        bool Follows;
        float Beyond;  ///< how far the goal lies from the chase point when it follows
    };
    const Case cases[] = {
        {{0, 0, 0.5f}, false, 0},   {{0, 0, 1.9f}, false, 0},   {{0.9f, 0, 0}, false, 0},
        {{0, 0, 2.5f}, true, 0.5f}, {{1.5f, 0, 0}, true, 0.5f}, {{0, 0, -3}, true, 1},
    };
    for (const Case& test : cases) {
        // The zone reaches 1 m sideways and 2 m along the view. Moved 2.5 m ahead, the target is
        // 0.5 m past the edge, and the goal moves just that far.
        const auto goal = DeadZoneGoal(engine::kZero, test.Moved, {1, 2}, engine::kIdentity);
        ASSERT_EQ(goal.has_value(), test.Follows) << test.Moved.x << ", " << test.Moved.z;
        if (goal) {
            EXPECT_NEAR(engine::Length(*goal), test.Beyond, 1e-4) << test.Moved.x << ", " << test.Moved.z;
        }
    }
    EXPECT_FALSE(HasDeadZone({0, 0}));
    EXPECT_TRUE(HasDeadZone({0, 0.01f}));
}

TEST(ChaseRules, WalkingSidewaysTurnsTheViewAndStraightOnDoesNot) {
    struct Case {
        float InputTimeout, Velocity, FollowCoef;
        engine::Vec2 Move;
        float Turn;
    };
    const float dt = 0.02f;
    const Case cases[] = {
        {2, 5, 1, {0, 1}, 0},
        {2, 5, 1, {0, -1}, 0},
        {2, 5, 1, {1, 0}, 5 * dt * 0.2f},
        {2, 5, 1, {-1, 0}, -5 * dt * 0.2f},
        {0.5f, 5, 1, {1, 0}, 0.5f * 5 * dt * 0.2f},  // growing over the first second after the player turned it
        {2, 5, 0, {1, 0}, 0},                        // not in "Aim"
        {2, 5, 1, {0, 0}, 0},
    };
    for (const Case& test : cases) {
        // A full sideways turn is 5 * 0.02 * 0.2 = 0.02. A timeout of 2 does not double it, while
        // 0.5 halves it to 0.01.
        EXPECT_NEAR(FollowTurn(test.InputTimeout, test.Velocity, test.FollowCoef, test.Move, dt), test.Turn, 1e-6)
            << test.Move.x << ", " << test.Move.y;
    }
    // Without "AutoYRotation" the pitch never levels by itself.
    EXPECT_FLOAT_EQ(LevelPitch(-0.3f, 0, 5, 8, 0, dt), -0.3f);
    EXPECT_LT(LevelPitch(-0.3f, 0, 5, 8, 1, dt), -0.3f * 0.8f);
}

TEST(ChaseRules, AnOffsetTurnsWithTheViewButStaysLevel) {
    const Vec3 forward = engine::Normalized(Vec3{0, -0.5f, 1});
    // The forward here tilts down, yet the offset returns unchanged.
    EXPECT_THAT(OffsetAlong({1, 2, 3}, forward, engine::kRight, engine::kUp), Near({1, 2, 3}));
    EXPECT_THAT(OffsetAlong({0, 0, 1}, engine::kRight, engine::kBack, engine::kUp), Near({1, 0, 0}));
    EXPECT_THAT(LookAtPoint({0, 0, 0}, {0, 2, 0}, 1), Near({0, 0, 0}));
    // The fraction counts from the second point towards the first: a quarter of the way down from
    // 2 is 1.5.
    EXPECT_THAT(LookAtPoint({0, 0, 0}, {0, 2, 0}, 0.25f), Near({0, 1.5f, 0}));
}

}  // namespace
}  // namespace game
