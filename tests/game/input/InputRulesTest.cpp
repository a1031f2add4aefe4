#include <cmath>

#include <gmock/gmock.h>

#include "engine/core/Curve.h"
#include "game/input/InputFilter.h"
#include "game/input/touch/TouchAxes.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;

TEST(InputFilter, AveragesAllButTheOldestSampleWeightingTheNewestMost) {
    struct Case {
        int Samples;
        float Coef;
        std::vector<float> Added;  ///< oldest first
        float Expected;
    };
    const Case cases[] = {
        // Ten samples of coefficient 1: the plain mean of the newest nine; the tenth stored one does not count.
        {10, 1, {100, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 5},
        // Coefficient 0 keeps only the newest.
        {2, 0, {3, 8}, 8},
        {10, 0, {1, 2, 3, 4}, 4},
        // Weights 1, 0.5, 0.25 over the newest three of four.
        {4, 0.5f, {40, 4, 2, 1}, (1 * 1 + 0.5f * 2 + 0.25f * 4) / 1.75f},
        // A filter of one sample still gives its newest.
        {1, 1, {5, 7}, 7},
    };
    for (const Case& test : cases) {
        InputFilter filter(test.Samples, test.Coef);
        for (float added : test.Added) filter.AddSample({added, -added});
        EXPECT_FLOAT_EQ(filter.GetValue().x, test.Expected) << test.Samples << " samples, " << test.Coef;
        EXPECT_FLOAT_EQ(filter.GetValue().y, -test.Expected);
    }
}

TEST(InputFilter, AResetKeepsTheValueUntilTheNextSampleButAPositionFilterTakesItAtOnce) {
    InputFilter input(10, 1);
    input.AddSample({9, 0});
    input.Reset({2, 2});
    EXPECT_FLOAT_EQ(input.GetValue().x, 1);  // (9 + 0 * 8) / 9, from before the reset
    input.AddSample({2, 2});
    EXPECT_EQ(input.GetValue(), Vec2(2, 2));

    PositionFilter position(10, 1);
    position.AddSample({9, 0, 0});
    position.Reset({1, 2, 3});
    EXPECT_EQ(position.GetValue(), Vec3(1, 2, 3));
}

TEST(TouchAxes, AStickValuePassesThroughItsDeadZone) {
    struct Case {
        float Offset, Range, Limit, Expected;
    };
    const Case cases[] = {
        {50, 100, 0, 0.5f}, {-100, 100, 0, -1},    {150, 100, 0, 1},  // beyond the range it saturates
        {20, 100, 0.2f, 0}, {60, 100, 0.2f, 0.5f}, {-100, 100, 0.2f, -1},
        {80, 100, 1, 0},    {80, 100, 1.5f, 0},    {80, 100, -0.1f, 0},  // a limit outside [0, 1) gives 0
        {80, 0, 0.2f, 0},   {80, -5, 0, 0},
    };
    for (const Case& test : cases) {
        EXPECT_NEAR(StickValue(test.Offset, test.Range, test.Limit), test.Expected, 1e-6)
            << test.Offset << " of " << test.Range << " through " << test.Limit;
    }
}

TEST(TouchAxes, APadTurnsTheFingerIntoItsStylesOutput) {
    const Vec2 now{700, 300}, previous{640, 300}, onDown{600, 400};
    EXPECT_EQ(PadDelta(ControlStyle::Look, now, previous, onDown, 1280), Vec2(60.0f / 1280, 0));
    EXPECT_EQ(PadDelta(ControlStyle::Look, now, now, onDown, 1280), Vec2(0, 0));  // a still finger looks nowhere
    EXPECT_EQ(PadDelta(ControlStyle::Swipe, now, previous, onDown, 1280), Vec2(1, 0));
    const Vec2 relative = PadDelta(ControlStyle::Relative, now, previous, onDown, 1280);
    EXPECT_NEAR(relative.x, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(relative.y, -std::sqrt(0.5f), 1e-6);
}

TEST(TouchAxes, AStickMapsEachAxisThroughItsCurveKeepingTheSign) {
    const engine::Curve squared{{{0, 0, 0}, {1, 1, 2}}};
    const Vec2 mapped = ThroughCurve({-50, 100}, 100, squared);
    EXPECT_NEAR(mapped.x, -squared.Evaluate(0.5f), 1e-6);
    EXPECT_NEAR(mapped.y, 1, 1e-6);
    EXPECT_EQ(ThroughCurve({30, 30}, 0, engine::Curve::Linear(0, 1)), Vec2(0, 0));
}

TEST(TouchAxes, TheWheelTurnsWithTheFingerAcrossTheJumpAndStopsAtItsLimit) {
    EXPECT_FALSE(WheelAngle({0, 0}).has_value());  // the centre has no angle
    EXPECT_NEAR(*WheelAngle({1, 1}), 45, 1e-4);
    EXPECT_NEAR(*WheelAngle({-1, 1}), -45, 1e-4);  // atan's half turn: the left side reads as the right's mirror
    EXPECT_NEAR(*WheelAngle({0, -3}), -90, 1e-4);

    struct Case {
        float Wheel, Previous, Now, Expected;
    };
    const Case cases[] = {
        {0, 10, 30, 20},
        {100, 80, -85, 100},  // the finger crossed the vertical: atan jumped by about 180, the wheel does not
        {0, -89, 89, 0},
        {530, 40, 60, 540},  // held at the limit
        {-530, -40, -60, -540},
        {540, 60, 40, 520},
    };
    for (const Case& test : cases) {
        EXPECT_FLOAT_EQ(TurnWheel(test.Wheel, test.Previous, test.Now, 540), test.Expected)
            << test.Wheel << " from " << test.Previous << " to " << test.Now;
    }
}

}  // namespace
}  // namespace game
