/*
 * Checks the ribbon geometry behind lines and trails, first on bare points and a Mesh, then
 * through components on objects in a World. The ribbon tests rely on the vertices coming in pairs,
 * two for each point of the line, and count windings to see that the triangles face the eye. The
 * trail tests share one moving object, which is displaced and then given a frame, so ages and
 * distances grow in known steps.
 */
#include <gmock/gmock.h>

#include "engine/assets/Mesh.h"
#include "engine/render/effects/LineRenderer.h"
#include "engine/render/effects/Ribbon.h"
#include "engine/render/effects/TrailRenderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "support/Near.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

using support::Near;

// Exact in binary, so sixteen frames make exactly the one second that the trail fixture uses as
// its Time.
constexpr float kFrame = 1.0f / 16;
const Vec3 kEye{0, 0, -10};

/// How many of the mesh's triangles run clockwise as seen from `eye`, which is how their front faces.
int ClockwiseFrom(const Mesh& mesh, const Vec3& eye) {
    int clockwise = 0;
    for (size_t i = 0; i < mesh.Indices.size(); i += 3) {
        const Vec3& a = mesh.Positions[mesh.Indices[i]];
        const Vec3& b = mesh.Positions[mesh.Indices[i + 1]];
        const Vec3& c = mesh.Positions[mesh.Indices[i + 2]];
        // With the eye at z = -10, a = (0,0,0), b = (0,1,0) and c = (1,0,0) give a normal of
        // (0,0,-1) and a product of 10, so the triangle counts. One seen edge-on or without area
        // gives 0 and does not, so a full count also rules those out.
        clockwise += Dot(Cross(b - a, c - a), eye - a) > 0;
    }
    return clockwise;
}

// Points along x with Along running from 0 to 1: Straight(3, 2) gives x = 0, 2, 4 and Along = 0,
// 0.5, 1.
std::vector<RibbonPoint> Straight(int count, float step) {
    std::vector<RibbonPoint> points;
    for (int i = 0; i < count; ++i) {
        points.push_back({{static_cast<float>(i) * step, 0, 0}, static_cast<float>(i) / static_cast<float>(count - 1)});
    }
    return points;
}

TEST(RibbonTest, AStraightLineIsAStripFacingTheEyeWithItsWidthAndColourAlongIt) {
    Mesh mesh;
    const RibbonStyle style{.Width = 0.2f, .WidthCurve = Curve::Linear(1, 0.5f), .Colors = {{{0, kRed}, {1, kGreen}}}};
    AppendRibbon(mesh, Straight(3, 1), style, kEye);
    // Two vertices for each of three points; the two stretches between them take two triangles
    // each, hence 12 indices.
    ASSERT_EQ(mesh.Positions.size(), 6u);
    EXPECT_EQ(mesh.Indices.size(), 12u);
    EXPECT_EQ(ClockwiseFrom(mesh, kEye), 4);
    // Across the line and the line of sight, as wide as the curve says.
    const float widths[] = {0.2f, 0.15f, 0.1f};
    for (int i = 0; i < 3; ++i) {
        const Vec3 a = mesh.Positions[2 * i];
        const Vec3 b = mesh.Positions[2 * i + 1];
        EXPECT_NEAR(Distance(a, b), widths[i], 1e-5f);
        EXPECT_NEAR(a.x, static_cast<float>(i), 1e-5f);
        EXPECT_NEAR(a.z, 0, 1e-5f);
        EXPECT_FLOAT_EQ(mesh.Uvs[2 * i].x, 0.5f * static_cast<float>(i));
        EXPECT_EQ(mesh.Uvs[2 * i].y, 0);
        EXPECT_EQ(mesh.Uvs[2 * i + 1].y, 1);
    }
    EXPECT_EQ(mesh.Colors.front(), kRed);
    EXPECT_EQ(mesh.Colors.back(), kGreen);
}

TEST(RibbonTest, ATiledTextureRepeatsByTheMetreAndAFlatRibbonLiesAcrossItsNormal) {
    Mesh mesh;
    AppendRibbon(mesh, Straight(3, 2), {.Width = 1, .Texture = LineTexture::Tile, .TileLength = 0.5f, .Facing = kUp},
                 {0, 10, 0});
    // The line is 4 long and a tile 0.5, so u reaches 4 / 0.5 = 8 at the last point, whose pair
    // begins at index 4.
    EXPECT_FLOAT_EQ(mesh.Uvs[4].x, 8);
    for (const Vec3& position : mesh.Positions) EXPECT_EQ(position.y, 0);
    // The line runs along x and the normal is y, so the width of 1 can spread only along z, half
    // to either side.
    EXPECT_NEAR(std::abs(mesh.Positions[0].z), 0.5f, 1e-5f);
    EXPECT_EQ(ClockwiseFrom(mesh, {0, 10, 0}), 4);
}

TEST(RibbonTest, ABendKeepsItsWidthAndCanBeRoundedAndTheEndsCapped) {
    const std::vector<RibbonPoint> bend{{{0, 0, 0}, 0}, {{1, 0, 0}, 0.5f}, {{1, 1, 0}, 1}};
    Mesh sharp;
    // A right angle sets the corner's pair 0.2 / cos 45° = 0.283 apart.
    AppendRibbon(sharp, bend, {.Width = 0.2f}, kEye);
    // At the corner the edges stand out along the diagonal, so each side keeps its width.
    EXPECT_NEAR(Distance(sharp.Positions[2], sharp.Positions[3]), 0.2f * std::sqrt(2.0f), 1e-4f);

    // The corner becomes five points: the cuts 0.4 before and after it, at indices 1 and 5, and
    // three between. With the two ends that makes seven.
    const std::vector<RibbonPoint> rounded = RoundCorners(bend, 3, 0.4f);
    ASSERT_EQ(rounded.size(), 7u);
    for (size_t i = 1; i < rounded.size(); ++i) EXPECT_GT(rounded[i].Along, rounded[i - 1].Along);
    for (size_t i = 1; i + 1 < rounded.size(); ++i) {
        EXPECT_LE(Distance(rounded[i].Position, {1, 0, 0}), 0.4f + 1e-5f) << i;
    }
    EXPECT_THAT(rounded[1].Position, Near({0.6f, 0, 0}));
    EXPECT_THAT(rounded[5].Position, Near({1, 0.4f, 0}));

    Mesh capped;
    AppendRibbon(capped, Straight(2, 1), {.Width = 0.2f, .CapVertices = 3}, kEye);
    // The body keeps its four vertices, and a CapVertices of 3 adds 1 + 5 at either end.
    EXPECT_EQ(capped.Positions.size(), 4u + 2 * (1 + 5));
    EXPECT_EQ(ClockwiseFrom(capped, kEye), static_cast<int>(capped.Indices.size() / 3));
    // Caps are half as wide as the line is, so they reach 0.1 past x = 0 and x = 1, with a vertex
    // at the very tip.
    Bounds reach;
    for (const Vec3& position : capped.Positions) reach.Add(position);
    EXPECT_THAT(reach.Min, Near({-0.1f, -0.1f, 0}, 1e-4f));
    EXPECT_THAT(reach.Max, Near({1.1f, 0.1f, 0}, 1e-4f));
}

TEST(RibbonTest, ALineSeenEndOnOrWithOnePointMakesNothing) {
    Mesh mesh;
    AppendRibbon(mesh, Straight(1, 1), {}, kEye);
    // This line points straight at the eye, so no direction lies across both it and the line of
    // sight to give it width.
    AppendRibbon(mesh, std::vector<RibbonPoint>{{{0, 0, 0}, 0}, {{0, 0, 5}, 1}}, {}, kEye);
    EXPECT_TRUE(mesh.Positions.empty());
}

class TrailTest : public testing::Test {
protected:
    TrailTest() {
        Object& object = app.World().Create("Bullet");
        trail = &object.Add<TrailRenderer>();
        trail->Time = 1;
        trail->MinVertexDistance = 0.2f;
    }
    /// Moves the object by `step` each frame.
    void Fly(int frames, const Vec3& step) {
        for (int i = 0; i < frames; ++i) {
            trail->Owner().Translate(step);
            app.World().Frame(kFrame);
        }
    }

    // Declared before the application, which is built from its path and must be destroyed first.
    support::TempFolder folder;
    Application app{{{folder.Path()}}};
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailTest, PointsAreLeftNoCloserThanTheLeastDistanceAndAgeAway) {
    Fly(16, {0.05f, 0, 0});
    const auto& points = trail->Points();
    // The flight covers 16 * 0.05 = 0.8, four steps of 0.2, which is five points with both ends
    // counted.
    ASSERT_EQ(points.size(), 5u);
    for (size_t i = 1; i < points.size(); ++i) {
        const float apart = Distance(points[i - 1].Position, points[i].Position);
        EXPECT_GE(apart, 0.2f - 1e-5f);
        // Points are left on whole frames, so rounding may delay one by a single step of 0.05, no
        // more.
        EXPECT_LT(apart, 0.25f);
        // The oldest point is at the front.
        EXPECT_LT(points[i].Age, points[i - 1].Age);
    }
    // The oldest slides along the way as its time runs out, so the tail ends one Time behind.
    Fly(16, {0.05f, 0, 0});
    EXPECT_FLOAT_EQ(trail->Points().front().Age, 1);
    // The object is now at 1.6, and one second of flight is 0.8.
    EXPECT_NEAR(trail->Points().front().Position.x, 0.8f, 0.05f);

    trail->Emitting = false;
    Fly(8, {0.05f, 0, 0});
    EXPECT_LT(trail->Points().size(), 5u);
    // The object flies on to 2, but nothing is left beyond 1.6, where emission ended.
    EXPECT_LT(trail->Points().back().Position.x, 1.6f + 1e-4f);
    Fly(8, {0.05f, 0, 0});
    // A full second has passed since emission ended, so even the newest point has outlived its
    // Time.
    EXPECT_TRUE(trail->Points().empty());
    EXPECT_TRUE(trail->WorldBounds().Empty());
}

TEST_F(TrailTest, PointsHoldTheirAgeWhileTheGameIsPausedAndClearForgetsThem) {
    Fly(8, {0.1f, 0, 0});
    const float age = trail->Points().front().Age;
    app.World().Time().SetScale(0);
    // Frames still run and the object stays put, so only the passing of time could change the age.
    Fly(8, {0, 0, 0});
    EXPECT_EQ(trail->Points().front().Age, age);
    trail->Clear();
    EXPECT_TRUE(trail->Points().empty());
}

TEST(LineRendererTest, PointsInItsObjectsSpaceMoveWithIt) {
    support::TempFolder folder;
    Application app({{folder.Path()}});
    Object& rope = app.World().Create("Rope");
    auto& line = rope.Add<LineRenderer>();
    line.UseWorldSpace = false;
    line.SetPositions(std::vector<Vec3>{{0, 0, 0}, {0, 0, 5}});
    rope.SetPose({1, 2, 3}, Euler(0, 90, 0));
    // The quarter turn about y takes (0, 0, 5) to (5, 0, 0), and the position then adds (1, 2, 3).
    EXPECT_THAT(line.WorldPositions()[1], Near({6, 2, 3}, 1e-4f));
    line.Loop = true;
    // The count has to grow first, since SetPosition throws for an index at or beyond it.
    line.SetPositionCount(3);
    line.SetPosition(2, {0, 1, 0});
    // A loop repeats its first point at the end, 3 + 1, but the repeat cannot be set by index.
    EXPECT_EQ(line.WorldPositions().size(), 4u);
    EXPECT_THROW(line.SetPosition(3, {}), std::out_of_range);
    EXPECT_FALSE(line.WorldBounds().Empty());
}

}  // namespace
}  // namespace engine
