#include <cmath>
#include <limits>
#include <vector>

#include <gmock/gmock.h>

#include "engine/core/Random.h"
#include "engine/scene/Template.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/DummyDriver.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficManager.h"
#include "support/Near.h"

namespace game {
namespace {

TEST(PoliceStars, HalfTheRelationWithOneMoreBetweenOneAndTwo) {
    const std::tuple<float, int, int> cases[] = {
        // relation, cops per star, stars
        {0, 1, 0}, {-0.9f, 1, 0}, {-1.5f, 1, 1}, {-2, 1, 1}, {-3.9f, 1, 1}, {-4.5f, 1, 2}, {-10, 2, 5}, {3, 1, 1},
    };
    for (const auto& [relation, perStar, stars] : cases) {
        const CopsAllowance allowance = PoliceStars(relation, perStar);
        EXPECT_EQ(allowance.stars, stars) << relation;
        EXPECT_EQ(allowance.maxCopsVehicle, stars * perStar) << relation;
    }
    EXPECT_EQ(TrafficDensityLimit(5.9f), 5);
    EXPECT_EQ(TrafficDensityLimit(3), 3);
}

TEST(PedestrianMixes, NormaliseAverageAndWeighByDistance) {
    const auto a = std::make_shared<engine::Template>();
    const auto b = std::make_shared<engine::Template>();
    const auto c = std::make_shared<engine::Template>();
    PrefabDistribution first{{{a, 1}, {b, 3}}};
    first.Normalize();
    EXPECT_FLOAT_EQ(first.Chances[0].Percent, 25);
    EXPECT_FLOAT_EQ(first.Chances[1].Percent, 75);
    PrefabDistribution thirds{{{a, 1}, {b, 1}, {c, 1}}};
    thirds.Normalize();
    EXPECT_FLOAT_EQ(thirds.Chances[0].Percent, 33.33f);

    // The same template adds up; a new one is appended.
    const PrefabDistribution second{{{b, 50}, {c, 50}}};
    const PrefabDistribution average = PrefabDistribution::Average({&first, &second});
    ASSERT_EQ(average.Chances.size(), 3U);
    EXPECT_FLOAT_EQ(average.Chances[0].Percent, 12.5f);
    EXPECT_FLOAT_EQ(average.Chances[1].Percent, 62.5f);
    EXPECT_FLOAT_EQ(average.Chances[2].Percent, 25);

    // One mix at distance 1 and one at 3: the near one weighs three times as much.
    const PrefabDistribution onlyA{{{a, 10}}};
    const PrefabDistribution onlyC{{{c, 10}}};
    const PrefabDistribution weighted = PrefabDistribution::DistanceWeighted({{&onlyA, 1}, {&onlyC, 3}});
    ASSERT_EQ(weighted.Chances.size(), 2U);
    EXPECT_FLOAT_EQ(weighted.Chances[0].Percent, 75);
    EXPECT_FLOAT_EQ(weighted.Chances[1].Percent, 25);

    // Draws follow the percents; an empty mix draws nothing.
    engine::Random random(3);
    int drawnA = 0;
    for (int i = 0; i < 4000; ++i) drawnA += first.GetRandom(random) == a.get() ? 1 : 0;
    EXPECT_NEAR(drawnA / 4000.0, 0.25, 0.03);
    EXPECT_EQ(PrefabDistribution{}.GetRandom(random), nullptr);
}

TEST(SpawnLists, StarsPickTheirListAndZonesCoverTheirRectangle) {
    CopsSpawnLists lists;
    EXPECT_EQ(lists.GetListByStar(2), nullptr);
    for (int i = 0; i < 3; ++i) lists.m_Details.push_back(std::make_shared<SpawnVehicleList>());
    EXPECT_EQ(lists.GetListByStar(0), lists.m_Details[0].get());
    EXPECT_EQ(lists.GetListByStar(2), lists.m_Details[1].get());
    EXPECT_EQ(lists.GetListByStar(5), lists.m_Details[2].get());

    TrafficVehicleZone zone;
    zone.LeftCorner = {10, 0, 20};
    zone.RightCorner = {-10, 5, -20};
    EXPECT_TRUE(zone.Covers({10, 100, -20}));
    EXPECT_TRUE(zone.Covers({0, -50, 0}));
    EXPECT_FALSE(zone.Covers({10.01f, 0, 0}));
}

TEST(TrafficDriving, CruiseKeepsTheLimitNearAPointAndStopsWhenBlocked) {
    EXPECT_FLOAT_EQ(CurrentCruiseVelocity(true, 40, 100, 25), 0);
    EXPECT_NEAR(CurrentCruiseVelocity(false, 40, 100, 25), 40 / 3.6f, 1e-3f);
    EXPECT_NEAR(CurrentCruiseVelocity(false, 40, 29, 25), 25 / 3.6f, 1e-3f);
    EXPECT_NEAR(CurrentCruiseVelocity(false, 20, 29, 25), 20 / 3.6f, 1e-3f);
    EXPECT_FLOAT_EQ(CruiseVelocity(100, 20), 20);
    EXPECT_FLOAT_EQ(CruiseVelocity(100, 39), 39);
    EXPECT_FLOAT_EQ(CruiseVelocity(400, 39), 100);

    const DriveCommand hold = Throttle(10, 9.95f);
    EXPECT_EQ(hold.throttle, 0);
    const DriveCommand faster = Throttle(10, 5);
    EXPECT_EQ(faster.throttle, 1);
    EXPECT_FALSE(faster.braking);
    const DriveCommand slower = Throttle(0, 5);
    EXPECT_EQ(slower.throttle, -1);
    EXPECT_TRUE(slower.braking);
    // Reversing and told to go forward is braking too.
    EXPECT_TRUE(Throttle(5, -2).braking);
}

TEST(TrafficDriving, ACarOffItsLaneSteersBackHarderAndSlower) {
    const engine::Vec3 start{3.5f, 0.5f, 0}, target{3.5f, 0.5f, 40};
    float alignment = 0;
    // On the lane, facing along it.
    engine::Vec3 heading = LaneHeading({3.5f, 0.5f, 10}, engine::kForward, start, target, 3, alignment);
    EXPECT_THAT(heading, support::Near(engine::kForward));
    EXPECT_NEAR(alignment, 1, 1e-4f);
    // 0.25 m off (within a tenth of a 3 m lane): plain heading to the end.
    const engine::Vec3 nearCar{3.25f, 0.5f, 10};
    heading = LaneHeading(nearCar, engine::kForward, start, target, 3, alignment);
    EXPECT_THAT(heading, support::Near(engine::Normalized(target - nearCar)));
    // 1 m off to the left: the heading turns right towards the lane more than the plain heading does.
    const engine::Vec3 offCar{2.5f, 0.5f, 10};
    const float plain = engine::Dot(engine::Normalized(target - offCar), engine::kForward);
    heading = LaneHeading(offCar, engine::kForward, start, target, 3, alignment);
    EXPECT_GT(heading.x, engine::Normalized(target - offCar).x);
    EXPECT_NEAR(alignment, plain * 0.5f, 1e-4f);
}

/// A car's way across a four-way crossing at the origin, as the city's lanes lie there: it comes in along lane
/// `lane` from `from` and leaves along lane `outLane` towards `to` (each of 'N', 'E', 'S', 'W').
CrossingWay Across(char from, int lane, char to, int outLane) {
    // Travel out towards a side, and the right hand of that travel.
    const auto away = [](char side) {
        switch (side) {
            case 'N': return engine::Vec3(0, 0, 1);
            case 'E': return engine::Vec3(1, 0, 0);
            case 'S': return engine::Vec3(0, 0, -1);
            default: return engine::Vec3(-1, 0, 0);
        }
    };
    const auto right = [](const engine::Vec3& travel) { return engine::Vec3(travel.z, 0, -travel.x); };
    const engine::Vec3 in = -away(from), out = away(to);
    // Lanes come in 3.3 m and 6.3 m right of the middle and end 7 m short of it; they leave 1.8 m and 4.8 m right.
    const engine::Vec3 laneEnd = -in * 7.0f + right(in) * (0.3f + 3.0f * static_cast<float>(lane));
    const engine::Vec3 nextStart = out * 7.0f + right(out) * (-1.2f + 3.0f * static_cast<float>(outLane));
    return WayAcross(laneEnd - in * 40.0f, laneEnd, nextStart, nextStart + out * 40.0f,
                     TrafficDriver::kCrossingClearedPast);
}

// Of two cars in a crossing at once, the later waits where their ways meet: turns across one another, abreast or
// from opposite sides, as well as straight across. Opposite left turns pass 5 m apart cutting the corners, but a car
// goes round the corner and they met nose to nose in the middle.
TEST(TrafficDriving, TwoWaysAcrossACrossingMeetWhereOneCrossesTheOther) {
    struct Case {
        const char* what;
        CrossingWay way, other;
        bool meet;
    };
    const Case cases[] = {
        {"opposite left turns", Across('S', 1, 'W', 2), Across('N', 2, 'E', 2), true},
        {"abreast, the inner turning right across the outer", Across('S', 1, 'E', 2), Across('S', 2, 'N', 2), true},
        {"a left turn across the way straight on from ahead", Across('S', 1, 'W', 1), Across('N', 1, 'S', 1), true},
        {"from the right straight across", Across('S', 1, 'N', 1), Across('E', 1, 'W', 1), true},
        {"opposite right turns", Across('S', 2, 'E', 2), Across('N', 2, 'W', 2), false},
        {"abreast, both straight on", Across('S', 1, 'N', 1), Across('S', 2, 'N', 2), false},
        {"opposite ways straight on", Across('S', 1, 'N', 1), Across('N', 1, 'S', 1), false},
        {"a right turn and the way straight on from ahead", Across('S', 2, 'E', 2), Across('N', 1, 'S', 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WaysMeet(c.way, c.other, TrafficDriver::kCrossingClearance), c.meet) << c.what;
        EXPECT_EQ(WaysMeet(c.other, c.way, TrafficDriver::kCrossingClearance), c.meet) << c.what << ", the other way";
    }
    // A turn goes round the corner where the two lanes' lines meet; straight on there is none.
    EXPECT_THAT(Across('S', 1, 'W', 2)[1], support::Near(engine::Vec3(3.3f, 0, 4.8f)));
    EXPECT_THAT(Across('S', 1, 'N', 1)[1], support::Near(engine::Vec3(3.3f, 0, -7)));
}

// A car in a crossing holds the others only with the part of its way still before it: round the corner of a turn, the
// way in to the corner is left behind it.
TEST(TrafficDriving, ACarIsRoundItsCornerOnceNearerTheWayOnThanTheWayIn) {
    const CrossingWay left = Across('S', 1, 'W', 2);
    const CrossingWay straight = Across('S', 1, 'N', 1);
    const engine::Vec3 corner = left[1];
    struct Case {
        const char* what;
        const CrossingWay& way;
        engine::Vec3 at;
        bool round;
    };
    const Case cases[] = {
        {"at the lane's end", left, left[0], false},
        {"halfway to the corner", left, (left[0] + corner) * 0.5f, false},
        {"cutting the corner, most of the turn behind it", left,
         corner + (left[2] - corner) * 0.3f + (left[0] - corner) * 0.1f, true},
        {"on the way out", left, (corner + left[2]) * 0.5f, true},
        {"straight on, a metre past the lane's end", straight, straight[0] + engine::Vec3(0, 0, 1), true},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundItsCorner(c.way, c.at), c.round) << c.what;
}

// Through a crossing a car steers for its next lane's line a little ahead of it, so that it comes round onto the line;
// pulled at the line from across the crossing it swung out past it onto the kerb of a left turn.
TEST(TrafficDriving, InACrossingACarSteersForItsNextLaneALittleAhead) {
    const engine::Vec3 start(4.8f, 0, -193), end(4.8f, 0, -173);
    struct Case {
        const char* what;
        engine::Vec3 at, forward, aim;
    };
    const Case cases[] = {
        {"coming in from the left, short of the lane", {-7, 0, -201.8f}, {1, 0, 0}, {4.8f, 0, -187}},
        {"from behind, on the line", {4.8f, 0, -196}, {0, 0, 1}, {4.8f, 0, -187}},
        {"on the lane, off its line", {3.8f, 0, -190}, {0, 0, 1}, {4.8f, 0, -184}},
    };
    for (const Case& c : cases) {
        float alignment = 0;
        const engine::Vec3 heading = TurnHeading(c.at, c.forward, start, end, TrafficDriver::kTurnLead, alignment);
        EXPECT_THAT(heading, support::Near(engine::Normalized(c.aim - c.at))) << c.what;
        EXPECT_FLOAT_EQ(alignment, engine::Dot(heading, c.forward)) << c.what;
    }
}

TEST(ChaseDriving, SensorsSlowAndKeepOffTheBlockedSide) {
    float throttle = 0, steer = 0.8f;
    ProceedSensors({.rightBlockS = true}, 30, throttle, steer, 60);
    EXPECT_LE(steer, 0) << "steered into the right blocking sensor";
    EXPECT_FLOAT_EQ(throttle, 0.2f);
    steer = -0.8f;
    ProceedSensors({.leftBlockS = true}, 30, throttle, steer, 60);
    EXPECT_GE(steer, 0);
    steer = 0;
    ProceedSensors({.rightS = true, .leftS = true}, 30, throttle, steer, 30);
    EXPECT_FLOAT_EQ(steer, 0.5f) << "a left contact nudges right first";
    steer = 0;
    ProceedSensors({.rightS = true}, 30, throttle, steer, 30);
    EXPECT_FLOAT_EQ(steer, -0.5f);
    steer = 0;
    ProceedSensors({.frontS = true}, 40, throttle, steer, 80);
    EXPECT_FLOAT_EQ(throttle, -0.2f) << "something ahead: slow to 95 %";
    ProceedSensors({}, 40, throttle, steer, 40.5f);
    EXPECT_FLOAT_EQ(throttle, 0.1f);

    EXPECT_TRUE(SensorContactCounts(0, 4));
    EXPECT_FALSE(SensorContactCounts(2, 4)) << "pulling away within 5 m";
    EXPECT_TRUE(SensorContactCounts(-10, 12)) << "closing in fast from afar";
    EXPECT_FALSE(SensorContactCounts(-5, 12));
}

// A chase starts at the cruise speed, but a car near a player who stands starts no faster than it can stop by him,
// and one already going faster is not stopped dead.
TEST(ChaseDriving, AChaseStartsNoFasterThanTheCarCanStopByAPlayerWhoStands) {
    struct Case {
        const char* what;
        float cruise, current, target, room, launch;
    };
    const float far = ApproachSpeedKmh(190);
    ASSERT_GT(far, 90);
    for (const Case& c :
         {Case{"far from a player who stands", 90, 0, 0, 190, 90}, Case{"beside him, standing", 90, 0, 0, -2, 0},
          Case{"beside him, driving by", 90, 30, 0, -2, 30}, Case{"near him", 90, 10, 5, 20, ApproachSpeedKmh(20)},
          Case{"after a player who drives", 90, 0, 40, -2, 90},
          Case{"beyond the limit", 130, 0, 40, 200, Autopilot::SpeedLimit}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(ChaseLaunchSpeedKmh(c.cruise, c.current, c.target, c.room), c.launch);
    }
}

TEST(ChaseDriving, AChaserSlowsForASharpTurnAheadTheMoreTheSharperAndTheNearer) {
    using engine::Vec3;
    const Vec3 north{0, 0, 1};
    constexpr float kCut = Autopilot::kCornerCut;
    const auto turnAt = [&](float ahead, float degrees) {
        const float a = degrees * 3.14159265f / 180;
        const Vec3 corner{0, 0, ahead};
        return std::vector<Vec3>{Vec3{0, 0, 0}, corner, corner + Vec3{std::sin(a), 0, std::cos(a)} * 40.0f};
    };
    EXPECT_EQ(CornerSpeedKmh({0, 0, 0}, north, {{0, 0, 0}, {0, 0, 60}}, kCut), std::numeric_limits<float>::infinity())
        << "a straight road sets no bound";
    const float rightAngleHere = CornerSpeedKmh({0, 0, 0}, north, turnAt(1, 90), kCut);
    EXPECT_GT(rightAngleHere, 20);
    EXPECT_LT(rightAngleHere, 40) << "a street corner is taken as a driver takes it";
    EXPECT_LT(CornerSpeedKmh({0, 0, 0}, north, turnAt(1, 150), kCut), rightAngleHere) << "sharper is slower";
    EXPECT_GT(CornerSpeedKmh({0, 0, 0}, north, turnAt(1, 20), kCut), 70) << "a bend in the road hardly slows it";
    const float farther = CornerSpeedKmh({0, 0, 0}, north, turnAt(40, 90), kCut);
    EXPECT_GT(farther, rightAngleHere);
    EXPECT_LT(farther, 100) << "a corner 40 m off is braked for already";
    EXPECT_EQ(CornerSpeedKmh({0, 0, 0}, north, turnAt(Autopilot::kCornerLookAhead + 20, 90), kCut),
              std::numeric_limits<float>::infinity())
        << "beyond the look-ahead";
    // Heading away from the way it must go is as a sharp turn where it stands.
    EXPECT_LT(CornerSpeedKmh({0, 0, 0}, Vec3{1, 0, 0}, {{0, 0, 30}}, kCut), 35);
}

// Held at the bound, a car turning on the tightest arc its grip allows, from where it begins the turn, comes out no
// farther than it may run wide of the way on: braking for a turn begun ten metres before a corner it only began two
// metres before, a police car swung across the far lane onto the cars parked along it.
TEST(ChaseDriving, AChaserTakesATurnBegunLateNoWiderThanItMayRun) {
    using engine::Vec3;
    struct Case {
        const char* what;
        float degrees, cut;
    };
    for (const Case& c : {Case{"a bend begun late", 30, 2.25f}, Case{"onto the avenue begun late", 45, 2.25f},
                          Case{"a street corner begun late", 90, 2.25f}, Case{"a sharp turn begun late", 120, 2.25f},
                          Case{"a street corner begun early", 90, 10}, Case{"a bend begun early", 30, 10}}) {
        SCOPED_TRACE(c.what);
        const float a = c.degrees * 3.14159265f / 180;
        const Vec3 corner{0, 0, 1};
        const Vec3 out{std::sin(a), 0, std::cos(a)};
        const float kmh = CornerSpeedKmh({0, 0, 0}, {0, 0, 1}, {{0, 0, 0}, corner, corner + out * 40.0f}, c.cut);
        const float radius = std::pow(kmh / 3.6f, 2.0f) / Autopilot::kCornerGrip;
        // The arc leaves the way in `cut` before the corner and turns about a centre off to the right.
        const Vec3 centre = corner - Vec3{0, 0, c.cut} + Vec3{radius, 0, 0};
        const Vec3 inward{out.z, 0, -out.x};  // from the way on towards the centre's side
        const float wide = radius - engine::Dot(centre - corner, inward);
        EXPECT_LE(wide, Autopilot::kCornerRunWide + 0.01f);
        EXPECT_GE(wide, Autopilot::kCornerRunWide - 0.01f) << "and is not held slower than it need be";
        if (c.cut < Autopilot::kCornerCut) {
            const float early =
                CornerSpeedKmh({0, 0, 0}, {0, 0, 1}, {{0, 0, 0}, corner, corner + out * 40.0f}, Autopilot::kCornerCut);
            EXPECT_LT(kmh, early * 0.8f) << "a turn begun later is taken slower";
        }
    }
    // The car comes into the late corner on its way at a pace it can turn at, not the 48 km/h it had.
    const Vec3 corner{0, 0, 1};
    EXPECT_LT(
        CornerSpeedKmh({0, 0, 0}, {0, 0, 1}, {{0, 0, 0}, corner, corner + Vec3{0.7071f, 0, 0.7071f} * 40.0f}, 2.25f),
        30);
}

// A chaser on its way steers for a point off the inside of each turn, as far from both its legs as the clearance
// asked: steered at the corner of the kerb itself, its inner side ran over the pavement into a tree.
TEST(ChaseDriving, AChaserSteersOffTheInsideOfATurnByItsClearance) {
    using engine::Vec3;
    constexpr float kClearance = 2;
    const Vec3 corner{0, 0, 20};
    // How far `point` lies out from the line through `a` along `along`, on the side away from `inside`.
    const auto outFrom = [](const Vec3& point, const Vec3& a, const Vec3& along, const Vec3& inside) {
        Vec3 normal{along.z, 0, -along.x};
        if (engine::Dot(normal, inside) > 0) normal = -normal;
        return engine::Dot(point - a, normal);
    };
    struct Case {
        const char* what;
        float degrees;  // the turn, right positive
    };
    for (const Case& c : {Case{"left round a street corner", -90}, Case{"right round a street corner", 90},
                          Case{"a bend", 30}, Case{"a sharp bend left", -120}}) {
        SCOPED_TRACE(c.what);
        const float a = c.degrees * 3.14159265f / 180;
        const Vec3 out{std::sin(a), 0, std::cos(a)};
        const Vec3 aim = CornerClearAim({0, 0, 0}, {{0, 0, 0}, corner, corner + out * 40.0f}, kClearance);
        // The inside of the turn is the side it turns to.
        const Vec3 inside = c.degrees > 0 ? Vec3{1, 0, 0} : Vec3{-1, 0, 0};
        EXPECT_NEAR(outFrom(aim, corner, {0, 0, 1}, inside), kClearance, 0.01f) << "off the leg it comes along";
        // And the inside of the leg it goes on along is where it came from.
        EXPECT_NEAR(outFrom(aim, corner, out, Vec3{0, 0, -1}), kClearance, 0.01f) << "off the leg it goes on along";
    }
    // A hairpin's point goes out no farther than two and a half clearances.
    const Vec3 hairpin = CornerClearAim({0, 0, 0}, {{0, 0, 0}, corner, {1, 0, 0}}, kClearance);
    EXPECT_NEAR(engine::Distance(hairpin, corner), kClearance * 2.5f, 0.01f);
    EXPECT_GT(hairpin.z, corner.z) << "it goes on past the corner before turning back";
    // The way's end, and a straight run, are steered for as they are.
    EXPECT_THAT(CornerClearAim({0, 0, 0}, {{0, 0, 0}, corner}, kClearance), support::Near(corner));
    EXPECT_THAT(CornerClearAim({0, 0, 0}, {{0, 0, 0}, corner, {0, 0, 50}}, kClearance), support::Near(corner));
    // At the point off a corner, the way goes on from there to the next turn, and off the inside of that.
    const Vec3 first = CornerClearAim({0, 0, 0}, {{0, 0, 0}, corner, {20, 0, 20}, {20, 0, 60}}, kClearance);
    const Vec3 second = CornerClearAim(first, {first, {20, 0, 20}, {20, 0, 60}}, kClearance);
    EXPECT_GT(second.x, 20 + kClearance * 0.9f);
    EXPECT_LT(second.z, 20 - kClearance * 0.9f);
}

TEST(ChaseDriving, AStuckCarBacksOutForTwoSecondsThenDrivesOnTurningAway) {
    constexpr float kStep = 0.02f;
    float stackTimer = Autopilot::StackTimeToAction + kStep;
    float sign = 0;
    float backwards = 0, forwards = 0;
    float backSteer = 0, forwardSteer = 0;
    bool going = true;
    while (going) {
        float throttle = 0, steer = 0.3f;
        going = ProceedStack(kStep, stackTimer, sign, throttle, steer);
        if (throttle < 0) {
            backwards += kStep;
            backSteer = steer;
        } else {
            forwards += kStep;
            forwardSteer = steer;
        }
    }
    EXPECT_NEAR(backwards, 2, 0.05f);
    EXPECT_NEAR(forwards, 1, 0.05f);
    EXPECT_FLOAT_EQ(backSteer, -1) << "full steering away from where it was heading";
    EXPECT_FLOAT_EQ(forwardSteer, 1);
    EXPECT_EQ(sign, 0) << "the next jam chooses its side afresh";
}

TEST(DummyDriverExit, DriversLeaveByTheirDoorOrTheFirstWhenItIsMissing) {
    const std::tuple<bool, bool, int, int> cases[] = {
        // forced, dead, entry points, exit
        {false, false, 5, 0}, {true, false, 5, 2}, {false, true, 5, 4}, {true, true, 5, 4},
        {true, false, 2, 0},  {false, true, 4, 0}, {false, true, 3, 0}, {false, false, 0, -1},
    };
    for (const auto& [forced, dead, count, exit] : cases)
        EXPECT_EQ(ExitEntryPoint(forced, dead, count), exit) << forced << dead << count;
}

}  // namespace
}  // namespace game
