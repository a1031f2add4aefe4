/*
 * Checks the limb solver and the look-at solver on a few joints placed by hand, with no rig, clip
 * or state machine. Arm and Body hold the joints and pass them to the solver, which moves and
 * turns them in place, so a test solves and then reads the same joints back. A solved fixture no
 * longer has its starting pose, so a case that needs that pose makes a new one.
 */
#include <gmock/gmock.h>

#include "engine/animation/Ik.h"
#include "support/Near.h"

namespace engine {
namespace {

using support::Near;

/// An arm hanging straight down from the origin, 0.3 m to the elbow and 0.25 m on to the hand.
struct Arm {
    // All three positions are in one space, not relative to the joint above: the hand's -0.55 is
    // the sum of both bones.
    Joint Upper{kZero}, Lower{{0, -0.3f, 0}}, Hand{{0, -0.55f, 0}};

    void Solve(const LimbGoal& goal) { SolveTwoBone(Upper, Lower, Hand, goal); }
    float UpperLength() const { return Distance(Upper.Position, Lower.Position); }
    float LowerLength() const { return Distance(Lower.Position, Hand.Position); }
};

TEST(TwoBoneIk, ReachesAReachableGoalKeepingTheBonesAndBendingTowardsTheHint) {
    for (const Vec3& hint : {Vec3(0, 0, -1), Vec3(1, 0, 0), Vec3(0, 1, 1)}) {
        Arm arm;
        LimbGoal goal;
        // This lies about 0.37 m from the shoulder, within the 0.55 m that the two bones reach.
        goal.Position = {0.1f, -0.2f, 0.3f};
        goal.Hint = hint;
        goal.PositionWeight = 1;
        goal.HintWeight = 1;
        arm.Solve(goal);
        EXPECT_THAT(arm.Hand.Position, Near(goal.Position, 1e-4f)) << hint.x << hint.y << hint.z;
        EXPECT_NEAR(arm.UpperLength(), 0.3f, 1e-4f);
        EXPECT_NEAR(arm.LowerLength(), 0.25f, 1e-4f);
        // The elbow lies on the hint's side of the line from the shoulder to the hand.
        const Vec3 line = Normalized(goal.Position);
        // Takes away the part of `p` along the line, which leaves how far and which way it stands
        // off to the side.
        const auto off = [&](const Vec3& p) { return p - line * Dot(p, line); };
        EXPECT_GT(Dot(off(arm.Lower.Position), off(hint)), 0);
    }
}

TEST(TwoBoneIk, PointsStraightAtAGoalOutOfReachAndTurnsTheHand) {
    Arm arm;
    LimbGoal goal;
    goal.Position = {2, 0, 0};
    goal.Rotation = Euler(0, 90, 0);
    goal.PositionWeight = 1;
    goal.RotationWeight = 1;
    arm.Solve(goal);
    // The goal is 2 m away, so the hand stops at the arm's full 0.55 m. Its rotation has a weight
    // of its own and is still met in full.
    EXPECT_THAT(arm.Hand.Position, Near({0.55f, 0, 0}, 1e-3f));
    EXPECT_NEAR(Angle(arm.Hand.Rotation, goal.Rotation), 0, 0.01f);
}

TEST(TwoBoneIk, WeightsBlendFromTheAnimatedPose) {
    Arm untouched, half;
    LimbGoal goal;
    goal.Position = {0.3f, -0.3f, 0};
    // No weight has been set yet, so the goal must have no effect.
    untouched.Solve(goal);
    EXPECT_THAT(untouched.Hand.Position, Near({0, -0.55f, 0}));
    goal.PositionWeight = 0.5f;
    half.Solve(goal);
    // Half way from {0, -0.55, 0} to {0.3, -0.3, 0}.
    EXPECT_THAT(half.Hand.Position, Near({0.15f, -0.425f, 0}, 1e-4f));
}

/// A spine of two joints, a neck and a head, one above the other, and an eye.
struct Body {
    Joint Spine[2] = {{{0, 1, 0}}, {{0, 1.2f, 0}}};
    Joint Head[2] = {{{0, 1.5f, 0}}, {{0, 1.6f, 0}}};
    Joint Eyes[1] = {{{0.03f, 1.65f, 0.08f}}};

    void Look(const Vec3& target, const LookAtWeights& weights) {
        SolveLookAt(Spine, Head, Eyes, kForward, target, weights);
    }
    Vec3 HeadFacing() const { return Head[1].Rotation * kForward; }
};

TEST(LookAtIk, TheHeadFinishesWhatTheBodyStartsAndTheClampLimitsTheTurn) {
    Body body;
    const Vec3 target{5, 1.6f, 5};  // 45 degrees to the right
    // The weights are, in order, the whole, the body, the head, the eyes and the clamp. A body
    // weight of 0.2 takes 9 of the 45 degrees, and the head turns the rest of the way.
    body.Look(target, {1, 0.2f, 1, 0, 0.5f});
    EXPECT_THAT(body.HeadFacing(), Near(Normalized(target - body.Head[1].Position), 1e-3f));
    EXPECT_NEAR(Angle(body.Spine[1].Rotation * kForward, kForward), 9, 0.1f) << "the body takes a fifth";
    EXPECT_THAT(body.Head[0].Position, Near({0, 1.5f, 0}, 1e-3f)) << "turning about the vertical keeps it above";

    Body behind;
    behind.Look({0, 1.6f, -5}, {1, 0, 1, 0, 0.5f});
    EXPECT_NEAR(Angle(behind.HeadFacing(), kForward), 90, 0.1f) << "half the clamp allows a quarter turn";

    Body eyes;
    // The head takes half of 45 degrees and the eyes the other 22.5. The eye sits off the middle
    // line, so its angle is only near 45.
    eyes.Look({-5, 1.65f, 5}, {1, 0, 0.5f, 1, 0});
    EXPECT_NEAR(Angle(eyes.HeadFacing(), kForward), 22.5f, 0.1f);
    EXPECT_NEAR(Angle(eyes.Eyes[0].Rotation * kForward, kForward), 45, 0.5f) << "the eyes take what is left";
}

TEST(LookAtIk, NoWeightChangesNothing) {
    Body body;
    // The first weight scales all the others, so the full body, head and eye weights count for
    // nothing.
    body.Look({5, 1.6f, 5}, {0, 1, 1, 1, 0});
    EXPECT_THAT(body.HeadFacing(), Near(kForward));
}

}  // namespace
}  // namespace engine
