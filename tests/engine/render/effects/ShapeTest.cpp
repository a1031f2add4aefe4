/*
 * Checks where and which way particles are born, and how the settings that vary over a life or
 * between particles are read and evaluated. Shapes are tested statistically: each is sampled many
 * times from a fixed seed, and a rule of its own must hold for every draw. The parsing tests go
 * from YAML text through Node to a value evaluated at known points. Hash01 is tested apart, since
 * its draws come from a seed and a second number rather than from a Random.
 */
#include <functional>

#include <gmock/gmock.h>

#include "engine/assets/Node.h"
#include "engine/core/Geometry.h"
#include "engine/core/Random.h"
#include "engine/render/effects/EmitterShape.h"
#include "engine/render/effects/Varying.h"
#include "support/Near.h"

namespace engine {
namespace {

using support::Near;

constexpr int kDraws = 2000;
// Room for float rounding only; it is not meant to cover a wrong formula.
constexpr float kSlack = 1e-4f;

TEST(ShapeTest, EachShapeBearsParticlesWithinItselfAndSendsThemItsOwnWay) {
    struct Case {
        const char* Name;
        EmitterShape Shape;
        // A std::function because some of the rules capture the cone's limit by reference; that
        // local is declared before the table and outlives it.
        std::function<bool(const ShapePoint&)> Holds;
    };
    // The least z of a unit direction within 30 degrees of forward, about 0.866.
    const float cone = std::cos(30 * kDegToRad);
    const Case cases[] = {
        {"point",
         {.Kind = ShapeKind::Point},
         [](const ShapePoint& p) { return p.Position == kZero && p.Direction == kForward; }},
        {"sphere",
         {.Kind = ShapeKind::Sphere, .Radius = 2},
         [](const ShapePoint& p) {
             // Directions run outward from the centre, so the normalised position has to equal the
             // direction.
             return Length(p.Position) <= 2 + kSlack && Distance(p.Position / Length(p.Position), p.Direction) < kSlack;
         }},
        {"sphere's shell",
         {.Kind = ShapeKind::Sphere, .Radius = 2, .Thickness = 0},
         [](const ShapePoint& p) { return std::abs(Length(p.Position) - 2) < kSlack; }},
        {"hemisphere",
         {.Kind = ShapeKind::Hemisphere},
         [](const ShapePoint& p) { return p.Direction.z >= 0 && p.Position.z >= 0; }},
        {"cone",
         {.Kind = ShapeKind::Cone, .Radius = 0.5f, .Angle = 30},
         [&](const ShapePoint& p) {
             return p.Position.z == 0 && Length(p.Position) <= 0.5f + kSlack && p.Direction.z >= cone - kSlack;
         }},
        {"cone's rim",
         {.Kind = ShapeKind::Cone, .Radius = 0.5f, .Thickness = 0, .Angle = 30},
         [&](const ShapePoint& p) {
             // With no thickness the births sit on the rim, and there the direction leans by the
             // full angle instead of by up to it.
             return std::abs(Length(p.Position) - 0.5f) < kSlack && std::abs(p.Direction.z - cone) < kSlack;
         }},
        {"cone from a point",
         {.Kind = ShapeKind::Cone, .Radius = 0, .Angle = 30},
         [&](const ShapePoint& p) { return p.Position == kZero && p.Direction.z >= cone - kSlack; }},
        {"box",
         {.Kind = ShapeKind::Box, .Size = {2, 4, 6}},
         [](const ShapePoint& p) {
             // Size is the full extent, so positions reach half of it either way: 1, 2 and 3.
             return glm::all(glm::lessThanEqual(glm::abs(p.Position), Vec3(1, 2, 3))) && p.Direction == kForward;
         }},
        {"half a circle",
         {.Kind = ShapeKind::Circle, .Radius = 3, .Arc = 180},
         [](const ShapePoint& p) {
             // An arc of 180 covers the side where y is positive, and directions never point back
             // towards the centre.
             return p.Position.z == 0 && p.Position.y >= -kSlack && Length(p.Position) <= 3 + kSlack &&
                    Dot(p.Direction, p.Position) >= 0;
         }},
        {"edge",
         {.Kind = ShapeKind::Edge, .Radius = 1.5f},
         [](const ShapePoint& p) {
             // Radius is half the edge's length, which lies along x.
             return p.Position.y == 0 && p.Position.z == 0 && std::abs(p.Position.x) <= 1.5f && p.Direction == kForward;
         }},
    };
    for (const Case& given : cases) {
        // Seeded anew for each shape, so adding or reordering cases does not change the draws of
        // the others.
        Random random(11);
        Bounds seen;
        for (int i = 0; i < kDraws; ++i) {
            const ShapePoint point = SampleShape(given.Shape, random);
            seen.Add(point.Position);
            ASSERT_NEAR(Length(point.Direction), 1, kSlack) << given.Name;
            // An assertion rather than an expectation, so a broken shape stops at its first bad
            // draw instead of reporting up to 2000.
            ASSERT_TRUE(given.Holds(point))
                << given.Name << " at " << point.Position.x << ", " << point.Position.y << ", " << point.Position.z;
        }
        // The draws fill the shape rather than a corner of it.
        if (given.Shape.Kind == ShapeKind::Box) {
            // The rules above would also pass if the draws huddled in one place, so the extent
            // they cover is compared with the full size.
            EXPECT_THAT(seen.Size(), Near({2, 4, 6}, 0.2f));
        } else if (given.Shape.Kind == ShapeKind::Sphere) {
            EXPECT_THAT(seen.Size(), Near(Vec3(4), 0.3f));
        }
    }
}

TEST(ShapeTest, TheShapeIsMovedAndTurnedWithinTheEmitter) {
    const EmitterShape shape{.Kind = ShapeKind::Point, .Position = {0, 1, 0}, .Rotation = Euler(-90, 0, 0)};
    Random random;
    const ShapePoint point = SampleShape(shape, random);
    EXPECT_THAT(point.Position, Near({0, 1, 0}));
    // Turning by -90 degrees about x takes forward to up.
    EXPECT_THAT(point.Direction, Near(kUp));
}

TEST(VaryingTest, ContentWritesANumberARangeACurveOrTwoCurves) {
    const auto read = [](std::string_view yaml) { return Varying::Read(Node::Parse(yaml, "test")); };
    EXPECT_EQ(read("2.5").Evaluate(0.3f, 0.9f), 2.5f);
    const Varying range = read("[1, 3]");
    // The second argument picks the place in the range, 1 + 0.25 * 2 = 1.5; the first, the place
    // along a curve, has no effect here.
    EXPECT_FLOAT_EQ(range.Evaluate(0.7f, 0.25f), 1.5f);
    EXPECT_EQ(range.Largest(), 3);
    const Varying curve = read("[[0, 1], [1, 0]]");
    // Pairs inside the list make it a curve instead of a range, and now the second argument has no
    // effect.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f, 0.9f), 0.75f);
    const Varying between = read("{Low: [[0, 0], [1, 2]], High: 4}");
    // At 0.5 the low curve stands at 1 and the high side at 4, and a draw of 0.5 lands midway.
    EXPECT_FLOAT_EQ(between.Evaluate(0.5f, 0.5f), 2.5f);
    EXPECT_FLOAT_EQ(between.Largest(), 4);
    EXPECT_THROW(read("{Lo: 1}"), ContentError);
    EXPECT_THROW(read("[1, 2, 3]"), ContentError);

    const auto color = [](std::string_view yaml) { return VaryingColor::Read(Node::Parse(yaml, "test")); };
    EXPECT_EQ(color("'#ff0000'").Evaluate(0.5f), kRed);
    EXPECT_EQ(color("[0, 1, 0]").Evaluate(0.5f), kGreen);
    EXPECT_EQ(color("['#000000', '#ffffff']").Evaluate(0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(color("{Gradient: [[0, '#ff0000'], [1, '#00ff00']]}").Evaluate(1), kGreen);
}

TEST(VaryingTest, AParticlesOwnDrawsAreSpreadEvenlyAndRepeatable) {
    int low = 0;
    for (uint32_t seed = 0; seed < 1000; ++seed) {
        const float draw = Hash01(seed, 3);
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, 1);
        low += draw < 0.5f;
        EXPECT_EQ(draw, Hash01(seed, 3));
        // The second number separates the draws of one seed, so one particle can have several
        // unrelated values.
        EXPECT_NE(draw, Hash01(seed, 4));
    }
    // For 1000 fair draws the standard deviation is about 16, so 60 allows for nearly four of
    // them.
    EXPECT_NEAR(low, 500, 60);
}

}  // namespace
}  // namespace engine
