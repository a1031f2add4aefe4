#include "engine/navigation/NavigationFixture.h"

namespace engine {
namespace {

using support::Near;

TEST(ArrivalSpeedTest, FullSpeedUntilBrakingStopsItAtTheEnd) {
    const struct {
        float Speed, Acceleration, Left, Expected;
    } cases[] = {
        {3.5f, 8, 10, 3.5f},    // far off
        {3.5f, 8, 0.25f, 2},    // sqrt(2 * 8 * 0.25)
        {3.5f, 8, 0, 0},        // there
        {3.5f, 8, -1, 0},       // past the stopping distance
        {3.5f, 0, 0.25f, 3.5f}  // no braking to be had
    };
    for (const auto& one : cases) {
        EXPECT_FLOAT_EQ(ArrivalSpeed(one.Speed, one.Acceleration, one.Left), one.Expected) << one.Left;
    }
}

/// Ground 20 m square with a wall across the middle; the way from (-5, 0, 0) to (5, 0, 0) goes through the gap at
/// the far side (z above 4).
class AgentTest : public NavigationTest {
protected:
    static constexpr Vec3 kStart{-5, 0, 0};
    static constexpr Vec3 kEnd{5, 0, 0};

    AgentTest() {
        Ground(-10, -10, 10, 10);
        Wall(-0.5f, -10, 0.5f, 4);
        Bake();
    }

    static bool InWall(const Vec3& point) { return std::abs(point.x) < 0.5f && point.z < 4; }
};

TEST_F(AgentTest, AnAgentMovesItsObjectRoundTheWallAndStopsShortByItsStoppingDistance) {
    NavAgent& agent = MakeAgent(kStart);
    agent.StoppingDistance = 0.5f;
    ASSERT_TRUE(agent.SetDestination(kEnd));
    bool faced = false;
    for (int frame = 0; frame < 600; ++frame) {
        Frames(1);
        ASSERT_FALSE(InWall(agent.Position())) << "frame " << frame;
        const Vec3 heading = Flat(agent.Velocity());
        if (frame > 60 && Length(heading) > 3) faced |= Dot(agent.Forward(), Normalized(heading)) > 0.99f;
    }
    EXPECT_TRUE(faced) << "it never turned to face its way";
    EXPECT_NEAR(Distance(agent.Position(), kEnd), 0.5f, 0.1f);
    EXPECT_NEAR(agent.RemainingDistance(), 0.5f, 0.1f);
    EXPECT_THAT(agent.DesiredVelocity(), Near(kZero));
    EXPECT_THAT(agent.Velocity(), Near(kZero, 0.05f));
    EXPECT_TRUE(agent.HasPath());
}

TEST_F(AgentTest, AnAgentPushedFromOutsideKeepsItsPathAndArrives) {
    NavAgent& agent = MakeAgent(kStart);
    ASSERT_TRUE(agent.SetDestination(kEnd));
    Frames(60);
    const uint64_t searches = Nav().Searches();
    agent.Owner().Translate({-0.6f, 0, 0.4f});
    Frames(300);
    EXPECT_EQ(Nav().Searches(), searches);
    EXPECT_THAT(agent.Position(), Near(kEnd, 0.05f));
}

/// The agent merely advises: it is on a child of a car that moves by itself, and the child is put back to local
/// zero every frame.
class AdvisingTest : public AgentTest {
protected:
    AdvisingTest() : car(app.World().Create("car")), agent(car.AddChild("navigator").Add<NavAgent>()) {
        car.SetPosition(kStart);
        agent.UpdatePosition = false;
        agent.UpdateRotation = false;
    }

    /// Drives the car along the advice, as a driver would.
    void Drive(int frames) {
        for (int i = 0; i < frames; ++i) {
            car.Translate(Flat(agent.DesiredVelocity()) * kFrame);
            agent.Owner().SetLocalPosition(kZero);
            Frames(1);
        }
    }

    Object& car;
    NavAgent& agent;
};

TEST_F(AdvisingTest, AnAgentThatHasNotMovedStillAdvisesTowardTheNextCorner) {
    ASSERT_TRUE(agent.SetDestination(kEnd));
    Frames(1);
    ASSERT_TRUE(agent.HasPath());
    const Vec3 advice = agent.DesiredVelocity();
    const Vec3 corner = agent.SteeringTarget();
    const float left = agent.RemainingDistance();
    EXPECT_GT(corner.z, 4.3f) << "the next corner is the end of the wall";
    EXPECT_NEAR(Length(advice), agent.Speed, 1e-3f);
    EXPECT_THAT(Normalized(advice), Near(Normalized(corner - kStart), 1e-3f));

    // Two seconds standing still: the advice and the way left stay as they were, and nothing moved the car.
    Frames(120);
    EXPECT_THAT(car.Position(), Near(kStart));
    EXPECT_THAT(agent.Owner().LocalPosition(), Near(kZero));
    EXPECT_THAT(agent.DesiredVelocity(), Near(advice, 1e-4f));
    EXPECT_NEAR(agent.RemainingDistance(), left, 1e-3f);
    EXPECT_THAT(agent.Velocity(), Near(kZero));
}

TEST_F(AdvisingTest, AnAgentMovedFromOutsideKeepsItsPathAllTheWay) {
    ASSERT_TRUE(agent.SetDestination(kEnd));
    Frames(1);
    const uint64_t searches = Nav().Searches();
    const float left = agent.RemainingDistance();

    // A shove along the way shortens it and changes nothing else.
    car.Translate(Normalized(agent.SteeringTarget() - kStart) * 1.5f);
    Frames(1);
    EXPECT_NEAR(agent.RemainingDistance(), left - 1.5f, 0.05f);
    EXPECT_TRUE(agent.HasPath());

    Drive(360);
    EXPECT_THAT(car.Position(), Near(kEnd, 0.05f));
    EXPECT_THAT(agent.DesiredVelocity(), Near(kZero));
    EXPECT_EQ(Nav().Searches(), searches) << "the path was searched again";
    EXPECT_NEAR(Length(agent.Velocity()), 0, 0.05f);
}

/// A car strays from the way its agent keeps; asked for the way anew, the agent looks from where the car is now, and
/// until that is found it still advises along the old way, rather than not at all.
TEST_F(AdvisingTest, AWayAskedForAnewIsFoundFromWhereTheCarIsAndTheOldOneSteersUntilThen) {
    EXPECT_FALSE(agent.Repath()) << "there is no way yet to look for again";
    ASSERT_TRUE(agent.SetDestination(kEnd));
    Frames(1);
    const Vec3 advice = agent.DesiredVelocity();
    const Vec3 corner = agent.SteeringTarget();
    const uint64_t searches = Nav().Searches();

    // Pushed back from the wall's end; the same corner still lies ahead.
    car.Translate({-2, 0, -3});
    ASSERT_TRUE(agent.Repath());
    EXPECT_TRUE(agent.Repath()) << "asked twice before the frame";
    EXPECT_TRUE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());
    EXPECT_THAT(agent.SteeringTarget(), Near(corner, 0.05f));
    EXPECT_NEAR(Length(agent.DesiredVelocity()), Length(advice), 1e-3f);
    EXPECT_THAT(agent.Path().Corners().back(), Near(kEnd, 0.05f));

    Frames(1);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_EQ(Nav().Searches(), searches + 1) << "one search for both asks";
    ASSERT_TRUE(agent.HasPath());
    EXPECT_THAT(agent.Path().Corners().front(), Near(car.Position(), 0.05f));
    EXPECT_THAT(agent.Path().Corners().back(), Near(kEnd, 0.05f));
    Drive(420);
    EXPECT_THAT(car.Position(), Near(kEnd, 0.05f));
}

TEST_F(AgentTest, NothingLooksArrivedWhileASearchIsPendingAndSearchesWaitTheirTurn) {
    NavAgent& agent = MakeAgent(kStart);
    ASSERT_TRUE(agent.SetDestination(kEnd));
    EXPECT_TRUE(agent.PathPending());
    EXPECT_EQ(agent.RemainingDistance(), kInfinity);
    EXPECT_THAT(agent.DesiredVelocity(), Near(kZero));
    Frames(1);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
    EXPECT_GT(agent.RemainingDistance(), 10);

    // More asking in one frame than a frame searches: the rest wait for the next, none is lost.
    std::vector<NavAgent*> crowd;
    for (int i = 0; i < Navigation::kSearchesPerFrame + 4; ++i) {
        crowd.push_back(&MakeAgent({-8, 0, -8 + 0.5f * static_cast<float>(i)}));
        ASSERT_TRUE(crowd.back()->SetDestination(kEnd));
    }
    Frames(1);
    EXPECT_EQ(std::ranges::count_if(crowd, [](NavAgent* one) { return one->PathPending(); }), 4);
    EXPECT_TRUE(crowd.back()->PathPending());
    EXPECT_EQ(crowd.back()->RemainingDistance(), kInfinity);
    Frames(1);
    EXPECT_TRUE(std::ranges::none_of(crowd, [](NavAgent* one) { return one->PathPending(); }));
}

TEST_F(AgentTest, ADestinationSetEveryFrameDragsThePathsEndWithoutSearchingAgain) {
    NavAgent& agent = MakeAgent(kStart);
    agent.SetStopped(true);
    ASSERT_TRUE(agent.SetDestination(kEnd));
    Frames(1);
    const uint64_t searches = Nav().Searches();
    Vec3 target = kEnd;
    for (int frame = 0; frame < 90; ++frame) {
        target += Vec3(0.01f, 0, -0.02f);
        ASSERT_TRUE(agent.SetDestination(target));
        EXPECT_FALSE(agent.PathPending());
        Frames(1);
    }
    EXPECT_EQ(Nav().Searches(), searches);
    EXPECT_THAT(agent.Path().Corners().back(), Near(target, 0.01f));

    // A jump to the far side of the wall is searched for.
    ASSERT_TRUE(agent.SetDestination({-5, 0, -8}));
    EXPECT_TRUE(agent.PathPending());
    Frames(1);
    EXPECT_EQ(Nav().Searches(), searches + 1);
    EXPECT_THAT(agent.Path().Corners().back(), Near({-5, 0, -8}, 0.15f));
}

TEST_F(AgentTest, AStoppedAgentKeepsItsPathAndSettingAPathResumesIt) {
    NavAgent& agent = MakeAgent(kStart);
    ASSERT_TRUE(agent.SetDestination(kEnd));
    Frames(30);
    agent.SetStopped(true);
    EXPECT_THAT(agent.DesiredVelocity(), Near(kZero));
    Frames(60);
    const Vec3 halted = agent.Position();
    Frames(30);
    EXPECT_THAT(agent.Position(), Near(halted));
    EXPECT_TRUE(agent.HasPath());

    // Setting a destination does not resume it; setting a path does.
    ASSERT_TRUE(agent.SetDestination(kEnd));
    EXPECT_TRUE(agent.IsStopped());
    NavPath path;
    ASSERT_TRUE(agent.CalculatePath(kEnd, path));
    ASSERT_TRUE(agent.SetPath(path));
    EXPECT_FALSE(agent.IsStopped());
    Frames(300);
    EXPECT_THAT(agent.Position(), Near(kEnd, 0.05f));
}

TEST_F(AgentTest, APathFoundEarlierIsTakenUpFromWhereTheAgentIsNow) {
    NavAgent& agent = MakeAgent(kStart);
    NavPath path;
    ASSERT_TRUE(agent.CalculatePath(kEnd, path));
    ASSERT_TRUE(agent.SetDestination(kEnd));
    Frames(40);
    const uint64_t searches = Nav().Searches();
    ASSERT_TRUE(agent.SetPath(path));
    EXPECT_EQ(Nav().Searches(), searches);
    EXPECT_LT(agent.RemainingDistance(), path.Length() - 1);
    Frames(300);
    EXPECT_THAT(agent.Position(), Near(kEnd, 0.05f));
}

TEST_F(NavigationTest, AShutWayGivesAPartialPathToItsNearestPoint) {
    Ground(-10, -3, -1, 3);
    Ground(1, -3, 10, 3);
    Bake();
    NavAgent& agent = MakeAgent({-8, 0, 0});
    NavPath path;
    ASSERT_TRUE(agent.CalculatePath({8, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavPathStatus::Partial);

    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    Frames(1);
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Partial);
    Frames(300);
    EXPECT_NEAR(agent.Position().x, -1.5f, 0.2f);
    EXPECT_LT(agent.RemainingDistance(), 0.05f);
    EXPECT_THAT(agent.DesiredVelocity(), Near(kZero));

    // A target that moves about on the shut side is no reason to search again.
    const uint64_t searches = Nav().Searches();
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_TRUE(agent.SetDestination({8, 0, 0.01f * static_cast<float>(frame)}));
        Frames(1);
    }
    EXPECT_EQ(Nav().Searches(), searches);
}

TEST_F(NavigationTest, CallsOffTheMeshAreHarmlessAndTheAgentFindsTheMeshAgain) {
    NavAgent& agent = MakeAgent({-5, 0, 0});
    agent.UpdatePosition = false;
    NavPath path;
    NavHit hit;
    const auto everyCall = [&] {
        EXPECT_FALSE(agent.SetDestination({5, 0, 0}));
        EXPECT_FALSE(agent.CalculatePath({5, 0, 0}, path));
        EXPECT_FALSE(agent.SetPath(path));
        EXPECT_FALSE(agent.SamplePath(kAllAreas, 10, hit));
        EXPECT_EQ(hit.Area, -1);
        EXPECT_THAT(agent.DesiredVelocity(), Near(kZero));
        EXPECT_THAT(agent.SteeringTarget(), Near(agent.Position()));
        agent.ResetPath();
        agent.SetStopped(false);
        Frames(2);
    };
    // No mesh at all yet.
    EXPECT_FALSE(agent.IsOnNavMesh());
    everyCall();
    EXPECT_FALSE(agent.Warp({5, 0, 0}));
    EXPECT_EQ(agent.RemainingDistance(), 0);

    Ground(-10, -3, 10, 3);
    Bake();
    Frames(1);
    EXPECT_TRUE(agent.IsOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    Frames(1);
    const uint64_t searches = Nav().Searches();

    // Carried high above the mesh, and back.
    agent.Owner().Translate({1, 20, 0});
    Frames(1);
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.RemainingDistance(), kInfinity);
    EXPECT_FALSE(agent.Warp({0, 20, 30}));
    EXPECT_FALSE(agent.SetDestination({5, 0, 0}));
    agent.Owner().Translate({0, -20, 0});
    Frames(1);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_TRUE(agent.HasPath());
    EXPECT_NEAR(agent.RemainingDistance(), 9, 0.1f);
    EXPECT_EQ(Nav().Searches(), searches);

    // A new mesh numbers its polygons afresh: the way is found on it again.
    Bake();
    Frames(1);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_NEAR(agent.RemainingDistance(), 9, 0.1f);
    EXPECT_EQ(Nav().Searches(), searches + 1);
}

TEST_F(NavigationTest, AWarpMovesTheAgentAndItsObjectAndSetsOutAgain) {
    Ground(-10, -3, 10, 3);
    Bake();
    NavAgent& agent = MakeAgent({-8, 0, 0});
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    Frames(1);
    ASSERT_TRUE(agent.Warp({4, 0.3f, 1}));
    EXPECT_THAT(agent.Position(), Near({4, 0, 1}, 0.15f));
    EXPECT_TRUE(agent.PathPending());
    Frames(1);
    EXPECT_NEAR(agent.RemainingDistance(), std::hypot(4.0f, 1.0f), 0.2f);
}

/// Ground, then water, then ground again, along x.
class WaterTest : public NavigationTest {
protected:
    WaterTest() {
        Ground(-15, -3, -5, 3);
        Ground(-5, -3, 5, 3, "Water");
        Ground(5, -3, 15, 3);
        Bake();
        water = Nav().AreaMask("Water");
    }

    uint32_t water = 0;
};

TEST_F(WaterTest, SamplingAheadReportsTheAreaMetAndOnlyAShutAreaEndsItEarly) {
    NavAgent& agent = MakeAgent({-12, 0, 0});
    agent.SetStopped(true);
    ASSERT_TRUE(agent.SetDestination({12, 0, 0}));
    Frames(1);
    NavHit hit;
    const int waterArea = Nav().AreaIndex("Water");

    EXPECT_FALSE(agent.SamplePath(kAllAreas, 10, hit));
    EXPECT_THAT(hit.Position, Near({-2, 0, 0}, 0.15f));
    EXPECT_EQ(hit.Area, waterArea);
    EXPECT_EQ(hit.AreaMask(), water);

    EXPECT_TRUE(agent.SamplePath(~water, 50, hit));
    EXPECT_NEAR(hit.Position.x, -5, 0.3f);
    EXPECT_NEAR(hit.Distance, 7, 0.3f);
    EXPECT_EQ(hit.Area, waterArea);

    // A path shorter than the sample, and no path at all, are no early end.
    EXPECT_FALSE(agent.SamplePath(kAllAreas, 50, hit));
    EXPECT_THAT(hit.Position, Near({12, 0, 0}, 0.15f));
    EXPECT_NEAR(hit.Distance, 24, 0.15f);
    EXPECT_EQ(hit.Area, 0);
    agent.ResetPath();
    EXPECT_FALSE(agent.SamplePath(~water, 50, hit));
    EXPECT_THAT(hit.Position, Near({-12, 0, 0}, 0.15f));
    EXPECT_EQ(hit.Area, 0);
}

TEST_F(WaterTest, AnAgentWhoseMaskShutsWaterStopsAtTheShore) {
    NavAgent& agent = MakeAgent({-12, 0, 0});
    agent.AreaMask = static_cast<int>(~water);
    ASSERT_TRUE(agent.SetDestination({12, 0, 0}));
    Frames(400);
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Partial);
    EXPECT_NEAR(agent.Position().x, -5, 0.3f);
    EXPECT_EQ(Nav().AreaAt(agent.Position() - Vec3(0.3f, 0, 0)), 0);
}

}  // namespace
}  // namespace engine
