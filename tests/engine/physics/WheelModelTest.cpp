/*
 * Checks the wheel arithmetic on bare numbers, without a world or bodies: the grip curve, the
 * spring and damper, and the forces along and across the tyre. SolveAlong takes the spin, motor
 * and brake torques, ground speed and outside push, and returns the force on the car together with
 * the new spin. The caller applies that force to the speed itself, as the braking loop does.
 */
#include <gtest/gtest.h>

#include "engine/physics/WheelModel.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;
constexpr float kShare = 375;  // a quarter of a car, kg
constexpr float kRadius = 0.35f;
// A solid disc of 20 kg, 1.225 kg m². Seen from the road that acts like 10 kg of extra mass.
constexpr float kInertia = 0.5f * 20 * kRadius * kRadius;

TEST(WheelFrictionCurve, RisesToItsExtremumThenFallsToItsAsymptote) {
    // Peak 1 at slip 0.4, then 0.5 from slip 0.8 on, all scaled by 2. Slip 0.6 lies halfway down:
    // 0.75 * 2 = 1.5. The sign of the slip is ignored.
    const WheelFrictionCurve curve{0.4f, 1, 0.8f, 0.5f, 2};
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.2f), 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(-0.4f), 2);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.6f), 1.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(5), 1);
    // Grip to be had: the extremum until the tyre slides.
    EXPECT_FLOAT_EQ(curve.Limit(0), 2);
    EXPECT_FLOAT_EQ(curve.Limit(5), 1);
}

TEST(WheelModel, TheSuspensionPushesAndNeverPulls) {
    EXPECT_FLOAT_EQ(wheel::SuspensionForce(35000, 4500, 0.1f, 0.2f), 3500 + 900);
    // 350 from the spring less 4500 from the damper would be a pull, so the result stops at 0.
    EXPECT_FLOAT_EQ(wheel::SuspensionForce(35000, 4500, 0.01f, -1), 0);
}

TEST(WheelModel, ALockedWheelStopsItsShareWithoutReversingIt) {
    // Sliding at 1 m/s: stopped within grip, never pushed back.
    const float grip = 3500;
    float speed = 1;
    // Full grip takes 0.187 m/s off per step, so the sixth step needs only part of it and the rest
    // check that the share stays at rest.
    for (int i = 0; i < 10; ++i) {
        const wheel::Along along = wheel::SolveAlong(0, kInertia, kRadius, 0, 800000, speed, kShare, 0, grip, kStep);
        EXPECT_EQ(along.Spin, 0);
        EXPECT_GE(along.Force, -grip);
        speed += along.Force / kShare * kStep;
        EXPECT_GE(speed, -1e-5f);
    }
    EXPECT_NEAR(speed, 0, 1e-5f);
}

TEST(WheelModel, ABrakedWheelHoldsItsShareOnASlopeAsLongAsTheBrakeTakesTheTorque) {
    // About 952 N, which asks 333 N m of the brake at this radius.
    const float downhill = kShare * 9.81f * std::sin(15 * kDegToRad);
    const wheel::Along held = wheel::SolveAlong(0, kInertia, kRadius, 0, 800000, 0, kShare, downhill, 3500, kStep);
    EXPECT_FLOAT_EQ(held.Force, -downhill);
    EXPECT_EQ(held.Spin, 0);
    // A parking brake of 100 N m cannot hold a quarter car there: the wheel turns.
    const wheel::Along rolling = wheel::SolveAlong(0, kInertia, kRadius, 0, 100, 0, kShare, downhill, 3500, kStep);
    EXPECT_GT(rolling.Spin, 0);
    EXPECT_GT(rolling.Force, -downhill);
}

TEST(WheelModel, AFreeWheelRollsWithAlmostNoResistance) {
    const float speed = 3;
    const wheel::Along along =
        wheel::SolveAlong(speed / kRadius, kInertia, kRadius, 0, 0, speed, kShare, 300, 3500, kStep);
    // Only the wheel's own inertia holds back a push of 300 N.
    EXPECT_LT(std::abs(along.Force), 0.03f * 300);
    EXPECT_GT(along.Spin, speed / kRadius);
}

TEST(WheelModel, MotorTorqueDrivesTheShareUntilGripRunsOut) {
    const wheel::Along gripping = wheel::SolveAlong(0, kInertia, kRadius, 700, 0, 0, kShare, 0, 3500, kStep);
    // 700 N m asks for 2000 N, within grip; spinning up the wheel itself uses a little of it. 7000
    // N m asks for 20000 N and is cut to 3500.
    EXPECT_NEAR(gripping.Force, 700 / kRadius, 0.05f * 700 / kRadius);
    EXPECT_NEAR(gripping.Spin * kRadius, gripping.Force / kShare * kStep, 1e-3f);
    const wheel::Along spinning = wheel::SolveAlong(0, kInertia, kRadius, 7000, 0, 0, kShare, 0, 3500, kStep);
    EXPECT_FLOAT_EQ(spinning.Force, 3500);
    EXPECT_GT(spinning.Spin * kRadius, 1);
}

TEST(WheelModel, SideForceStopsTheSlideWithinGripAndFitsTheFrictionCircle) {
    // Stopping 0.1 m/s in one step takes 1875 N; 5 m/s would take 93750 N, so grip decides.
    EXPECT_FLOAT_EQ(wheel::SolveAcross(0.1f, kShare, 0, 3500, kStep), -0.1f * kShare / kStep);
    EXPECT_FLOAT_EQ(wheel::SolveAcross(5, kShare, 0, 3500, kStep), -3500);
    float along = 3000, across = 4000;
    // The two forces combine to 5000 N, so both are halved in place and their direction is kept.
    wheel::FitFrictionCircle(along, across, 2500);
    EXPECT_FLOAT_EQ(along, 1500);
    EXPECT_FLOAT_EQ(across, 2000);
}

}  // namespace
}  // namespace engine
