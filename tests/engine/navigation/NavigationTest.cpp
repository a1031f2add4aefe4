/*
 * Bakes small box worlds and checks what the navigation queries answer on them: nearest point,
 * area, straight ray and path. Each test lays its ground first and then bakes or loads, because
 * the queries work on the resulting mesh and not on the boxes. Later tests shut an area with a
 * mask, or let an obstacle cut holes in the mesh that follow it as frames run. Positions are
 * compared with a tolerance, since the baked edges lie only roughly where the boxes end.
 */
#include "engine/assets/Node.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/NavigationFixture.h"

namespace engine {
namespace {

using support::Near;

/// Ground 20 m square with a wall across the middle that leaves a gap at the far side (z above 4).
class WalledTest : public NavigationTest {
protected:
    WalledTest() {
        Ground(-10, -10, 10, 10);
        Wall(-0.5f, -10, 0.5f, 4);
        Bake();
    }
};

TEST_F(WalledTest, QueriesFindTheGroundKeepTheWalkersRadiusFromWallsAndStopAtEdges) {
    const auto above = Nav().NearestPoint({-5, 1, -5}, 2);
    ASSERT_TRUE(above);
    EXPECT_THAT(above->Position, Near({-5, 0, -5}, 0.15f));
    EXPECT_EQ(above->Area, 0);
    // The ground is 30 below this point, far beyond the search distance of 2.
    EXPECT_FALSE(Nav().NearestPoint({-5, 30, -5}, 2));

    // Inside the wall the nearest ground is a walker's radius away from it.
    const auto beside = Nav().NearestPoint({0, 0, -5}, 3);
    ASSERT_TRUE(beside);
    // Half the wall's thickness, 0.5, and a walker's radius of 0.5 put the nearest ground at 1
    // from the middle, on either side.
    EXPECT_NEAR(std::abs(beside->Position.x), 1, 0.15f);
    EXPECT_EQ(Nav().AreaAt({0, 0, -5}), -1);
    EXPECT_EQ(Nav().AreaAt({-5, 0.5f, -5}), 0);

    NavHit hit;
    // True means that something stopped the ray. It starts at x = -5 and ends at the mesh edge at
    // -1, hence the distance of 4, and the normal points back toward the start.
    EXPECT_TRUE(Nav().Raycast({-5, 0, 0}, {5, 0, 0}, hit));
    EXPECT_NEAR(hit.Position.x, -1, 0.15f);
    EXPECT_NEAR(hit.Distance, 4, 0.15f);
    EXPECT_THAT(hit.Normal, Near({-1, 0, 0}, 0.05f));
    // At z = 7 the line passes through the gap, so the result is false and the hit holds the ray's
    // end.
    EXPECT_FALSE(Nav().Raycast({-5, 0, 7}, {5, 0, 7}, hit));
    EXPECT_THAT(hit.Position, Near({5, 0, 7}, 0.15f));
}

TEST_F(WalledTest, APathGoesRoundTheWallThroughTheGap) {
    NavPath path;
    ASSERT_TRUE(Nav().CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavPathStatus::Complete);
    ASSERT_GE(path.Corners().size(), 3u);
    EXPECT_THAT(path.Corners().front(), Near({-5, 0, 0}, 0.15f));
    EXPECT_THAT(path.Corners().back(), Near({5, 0, 0}, 0.15f));
    // The first and last corners are the ends of the path at z = 0, so they are left out; those
    // between must lie in the gap.
    for (size_t i = 1; i + 1 < path.Corners().size(); ++i) EXPECT_GT(path.Corners()[i].z, 4);
    // Two legs of about sqrt(4^2 + 4.5^2) and the step through the gap.
    EXPECT_NEAR(path.Length(), 2 * std::hypot(4.0f, 4.5f) + 2, 0.5f);
}

TEST_F(NavigationTest, WithoutAMeshEveryQueryFindsNothing) {
    EXPECT_FALSE(Nav().Loaded());
    EXPECT_FALSE(Nav().NearestPoint(kZero, 10));
    EXPECT_EQ(Nav().AreaAt(kZero), -1);
    EXPECT_EQ(Nav().AreaMask("Water"), 0u);
    NavHit hit;
    // Without a mesh the ray counts as blocked right where it starts, so a caller can't take the
    // way for clear.
    EXPECT_TRUE(Nav().Raycast({1, 2, 3}, {5, 0, 0}, hit));
    EXPECT_THAT(hit.Position, Near({1, 2, 3}));
    NavPath path;
    EXPECT_FALSE(Nav().CalculatePath(kZero, {5, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavPathStatus::Invalid);
    // Frames must also run through with nothing loaded.
    Frames(3);
}

TEST_F(NavigationTest, ABakedMeshLoadsFromTheContentAndABrokenOneIsRefused) {
    Ground(-4, -4, 4, 4);
    folder.Write("world/test.navmesh", builder.Build());
    Nav().Load("world/test.navmesh");
    ASSERT_TRUE(Nav().Loaded());
    EXPECT_EQ(Nav().Settings()->TileCells, 32);
    EXPECT_TRUE(Nav().NearestPoint({1, 0, 1}, 0.5f));

    // The first 200 bytes are a file that exists but can't be used, which raises a different error
    // from a missing one.
    folder.Write("world/cut.navmesh", builder.Build().substr(0, 200));
    EXPECT_THROW(Nav().Load("world/cut.navmesh"), FatalError);
    EXPECT_THROW(Nav().Load("world/missing.navmesh"), ContentError);
}

TEST_F(NavigationTest, WaterIsAnAreaOfItsOwnThatAMaskCanShut) {
    Ground(-10, -3, -2, 3);
    Ground(-2, -3, 2, 3, "Water");
    Ground(2, -3, 10, 3);
    Bake();
    const int water = Nav().AreaIndex("Water");
    ASSERT_EQ(water, 1);
    // The mask has one bit for each area index, so index 1 gives 1 << 1 = 2.
    EXPECT_EQ(Nav().AreaMask("Water"), 2u);
    EXPECT_EQ(Nav().AreaAt({0, 0, 0}), water);
    EXPECT_EQ(Nav().AreaAt({-6, 0, 0}), 0);

    NavPath path;
    ASSERT_TRUE(Nav().CalculatePath({-8, 0, 0}, {8, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavPathStatus::Complete);
    // The same path object is filled again. With water shut it ends at the near shore, x = -2, as
    // a partial path and not as a failure.
    ASSERT_TRUE(Nav().CalculatePath({-8, 0, 0}, {8, 0, 0}, path, ~Nav().AreaMask("Water")));
    EXPECT_EQ(path.Status(), NavPathStatus::Partial);
    EXPECT_NEAR(path.Corners().back().x, -2, 0.3f);

    NavHit hit;
    EXPECT_TRUE(Nav().Raycast({-8, 0, 0}, {8, 0, 0}, hit, ~Nav().AreaMask("Water")));
    EXPECT_NEAR(hit.Position.x, -2, 0.3f);
}

/// Ground 30 m by 12 with a box 6 m wide that drives across the straight way from one end to the other.
class ObstacleTest : public NavigationTest {
protected:
    // Only the ground is laid here; the tests bake after they have placed their block.
    ObstacleTest() { Ground(-15, -6, 15, 6); }

    Object& Block(const Vec3& at) {
        Object& object = app.World().Create("block");
        object.SetPosition(at);
        NavObstacle& obstacle = object.Add<NavObstacle>();
        // Raising the centre by half the height of 2 stands the box on the ground. Along z it
        // reaches 3 to each side, which leaves a passage on ground that reaches 6.
        obstacle.Center = {0, 1, 0};
        obstacle.Size = {1, 2, 6};
        return object;
    }
};

TEST_F(ObstacleTest, AnObstacleCarvesWhereItIsWhileItMovesAndGivesTheGroundBackWhenItGoes) {
    Object& block = Block({4, 0, 0});
    Bake();
    // The hole is there straight after the bake, before any frame has run. At z = 4 the ground is
    // clear of the box's 3 plus the walker's radius.
    EXPECT_EQ(Nav().AreaAt({4, 0, 0}), -1);
    EXPECT_EQ(Nav().AreaAt({4, 0, 4}), 0);

    // It keeps moving, never stopping, and the hole goes with it.
    for (int frame = 0; frame < 60; ++frame) {
        // Sixty frames at 2 m/s carry the block 2 m, from x = 4 to x = 2.
        block.Translate({-2 * kFrame, 0, 0});
        Frames(1);
    }
    EXPECT_EQ(Nav().AreaAt({2, 0, 0}), -1);
    EXPECT_EQ(Nav().AreaAt({4, 0, 0}), 0);
    EXPECT_GT(Nav().RebuiltTiles(), 0u);

    block.SetActive(false);
    Frames(1);
    EXPECT_EQ(Nav().AreaAt({2, 0, 0}), 0);
}

TEST_F(ObstacleTest, AnAgentRoutesRoundAMovingObstacle) {
    Object& block = Block({4, 0, 0});
    Bake();
    NavAgent& agent = MakeAgent({-12, 0, 0});
    ASSERT_TRUE(agent.SetDestination({12, 0, 0}));
    // The block drives toward the agent, so a way found at the start does not stay good.
    const Vec3 speed(-1.5f, 0, 0);
    float widest = 0;
    int frame = 0;
    // The 900 frames are 15 seconds of game time and keep the loop finite if the agent gets stuck.
    for (; frame < 900 && Distance(agent.Position(), Vec3(12, 0, 0)) > 0.2f; ++frame) {
        block.Translate(speed * kFrame);
        Frames(1);
        // Never inside the box as it is now, with a little room for the frame's move.
        const Vec3 offset = agent.Position() - block.Position();
        // The agent is inside only if it is within the half size on both axes, 0.5 along x and 3
        // along z, each widened by 0.1.
        ASSERT_FALSE(std::abs(offset.x) < 0.5f + 0.1f && std::abs(offset.z) < 3 + 0.1f)
            << "frame " << frame << ": the agent at " << agent.Position().x << ", " << agent.Position().z
            << " is inside the obstacle at " << block.Position().x;
        widest = std::max(widest, std::abs(agent.Position().z));
    }
    EXPECT_LT(frame, 900) << "the agent did not arrive";
    // Passing the box takes about 3 plus the radius of 0.5. A smaller value would mean that the
    // agent had slipped by without a detour, and the check above would have proved little.
    EXPECT_GT(widest, 3.4f);
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
}

}  // namespace
}  // namespace engine
