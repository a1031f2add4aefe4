/*
 * Checks the math helpers, the keyed curve and the enum name lookup against values worked out by
 * hand or properties that must hold. Rotations are judged by where they take a known direction or
 * by the angle between two of them, since different Euler angles can describe one rotation. The
 * tests share no state, and the random rotations come from a fixed seed, so a failure repeats.
 */
#include "engine/core/Curve.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "support/Near.h"

namespace engine {
namespace {

using support::Near;

TEST(Math, PitchLooksDownYawTurnsRightAndRollComesFirst) {
    EXPECT_THAT(Euler(90, 0, 0) * kForward, Near(kDown));
    EXPECT_THAT(Euler(0, 90, 0) * kForward, Near(kRight));
    // Roll takes right to up, pitch takes up to forward, and yaw takes forward to right. With yaw
    // first and roll last, the same turns would end at left.
    EXPECT_THAT(Euler(90, 90, 90) * kRight, Near(kRight));
    EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90, 1e-3);
}

TEST(Math, EulerAnglesReadBackWrappedAndGiveTheSameRotation) {
    EXPECT_THAT(EulerAngles(Euler(-10, -90, 370)), Near({350, 270, 10}));
    Random random(7);
    for (int i = 0; i < 200; ++i) {
        // The first two passes pitch by -90 and 90, where yaw and roll turn about the same axis,
        // so the rotations are compared and not their angles.
        const Quat rotation = i < 2 ? Euler(i ? 90 : -90, 30, 40) : random.Rotation();
        EXPECT_LT(Angle(Euler(EulerAngles(rotation)), rotation), 0.05f);
    }
}

TEST(Math, DegenerateDirectionsGiveSoundAnswers) {
    EXPECT_EQ(Normalized(kZero), kZero);
    EXPECT_EQ(LookRotation(kZero), kIdentity);
    for (const Vec3& way : {kUp, kDown, kRight, kForward, Normalized(Vec3{1, 2, 3})}) {
        EXPECT_THAT(LookRotation(way) * kForward, Near(way));
        EXPECT_THAT(FromToRotation(way, -way) * way, Near(-way));
        EXPECT_NEAR(Length(Slerp(way, -way, 0.5f)), 1, 1e-3);
    }
}

TEST(Math, NumberRules) {
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(RoundToInt(3.5), 4);
    EXPECT_EQ(RoundToInt(1e30), std::numeric_limits<int>::max());
    // The bounds are crossed here: 0 lies below the first and gives 5, while 9 lies above both and
    // gives 1.
    EXPECT_EQ(Clamp(0.0f, 5, 1), 5);
    EXPECT_EQ(Clamp(9.0f, 5, 1), 1);
    EXPECT_EQ(Lerp(1, 3, 7), 3);
    // Adding 360 to -1e-9 rounds to 360 itself in a float, which is just outside the half-open
    // range.
    EXPECT_LT(Repeat(-1e-9f, 360), 360);
    EXPECT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_NEAR(Angle(Slerp(kIdentity, Euler(0, 90, 0), 2), kIdentity), 90, 1e-3);
}

TEST(Math, SmoothDampArrivesWithoutOvershootWithinItsTopSpeedAndTurnsAnglesTheShortWay) {
    float value = 0, velocity = 0;
    for (int frame = 0; frame < 120; ++frame) {
        value = SmoothDamp(value, 10, velocity, 0.2f, 1 / 60.0f);
        ASSERT_LE(value, 10);
    }
    EXPECT_NEAR(value, 10, 0.01);
    velocity = 3;
    EXPECT_FLOAT_EQ(SmoothDamp(0.25f, 1, velocity, 0.3f, 0), 0.25f) << "without time it stands still";
    velocity = 0;
    EXPECT_LE(SmoothDamp(0, 10, velocity, 1, 0.02f, 2), 2 * 0.02f * 1.01f) << "held to its top speed";
    // Angles go the short way round: from 350 up through 360 to 10.
    float spin = 0;
    const float turned = SmoothDampAngle(350, 10, spin, 0.1f, 0.02f);
    EXPECT_GT(turned, 350);
    EXPECT_LT(turned, 370);
    EXPECT_GT(spin, 0);
}

TEST(Curve, WrapsAndEases) {
    Curve curve{{{1, 0}, {3, 10}}};
    EXPECT_FLOAT_EQ(curve.Evaluate(3.5f), 10);
    curve.Wrap = WrapMode::Loop;
    // Half a unit past the last key at 3 wraps to 1.5, a quarter of the way up; PingPong turns
    // back to 2.5 and gives 7.5.
    EXPECT_FLOAT_EQ(curve.Evaluate(3.5f), 2.5f);
    curve.Wrap = WrapMode::PingPong;
    EXPECT_FLOAT_EQ(curve.Evaluate(3.5f), 7.5f);
    EXPECT_FLOAT_EQ(Curve::EaseInOut(0, 1).Evaluate(0.25f), SmoothStep(0, 1, 0.25f));
}

enum class Gear { Reverse = -1, Idle, Top_5 = 63 };
enum class Shelf { Zähler = 0, Counter = 1 };  // a name beyond ASCII goes both ways too

TEST(Enum, NamesGoBothWaysAcrossGaps) {
    EXPECT_THAT(EnumValues<Gear>(), testing::ElementsAre(Gear::Reverse, Gear::Idle, Gear::Top_5));
    EXPECT_EQ(EnumName(Gear::Top_5), "Top_5");
    EXPECT_EQ(ParseEnum<Gear>("Reverse"), Gear::Reverse);
    EXPECT_EQ(ParseEnum<Gear>("reverse"), std::nullopt);
    EXPECT_EQ(EnumName(Shelf::Zähler), "Zähler");
    EXPECT_EQ(ParseEnum<Shelf>("Zähler"), Shelf::Zähler);
    EXPECT_EQ(ParseEnum<Shelf>("Counter"), Shelf::Counter);
}

}  // namespace
}  // namespace engine
