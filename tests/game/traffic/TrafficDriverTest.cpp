#include <algorithm>
#include <vector>

#include <gmock/gmock.h>

#include "TrafficFixture.h"
#include "engine/assets/Assets.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/PedestrianHumanoidController.h"
#include "game/npc/controllers/SimpleHumanoidController.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

/// The distance of a point from the line through a lane's ends, in the plane.
float OffLane(const engine::Vec3& at, const engine::Vec3& start, const engine::Vec3& end) {
    const engine::Vec3 lane = engine::Flat(end - start);
    const engine::Vec3 offset = engine::Flat(at - start);
    return engine::Length(engine::Cross(offset, engine::Normalized(lane)));
}

/// A straight road north along x = 0, from z = -40 to z = 280, of `lanes` lanes each way.
std::string Straight(int lanes = 1) {
    std::string points;
    for (int i = 0; i <= 8; ++i) {
        points += "  - {Point: [0, 0, " + std::to_string(i * 40 - 40) + "], LineCount: " + std::to_string(lanes) +
                  ", links: [";
        if (i > 0) points += "{index: " + std::to_string(i - 1) + "}";
        if (i > 0 && i < 8) points += ", ";
        if (i < 8) points += "{index: " + std::to_string(i + 1) + "}";
        points += "]}\n";
    }
    return points;
}

/// A square loop of 160 m sides, corners slowed to 25 km/h, points every 40 m, anticlockwise seen from above.
std::string Loop() {
    std::string points;
    const int perSide = 4;
    std::vector<engine::Vec3> at;
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < perSide; ++i) {
            const float t = static_cast<float>(i) * 40 - 80;
            const engine::Vec3 corners[] = {{80, 0, t}, {-t, 0, 80}, {-80, 0, -t}, {t, 0, -80}};
            at.push_back(corners[side]);
        }
    const int count = static_cast<int>(at.size());
    for (int i = 0; i < count; ++i) {
        const bool corner = i % perSide == 0;
        points += "  - {Point: [" + std::to_string(at[i].x) + ", 0, " + std::to_string(at[i].z) + "], LineCount: 2, " +
                  (corner ? "SpeedLimit: 25, " : "") + "links: [{index: " + std::to_string((i + count - 1) % count) +
                  ", SpacerLineWidth: 1}, {index: " + std::to_string((i + 1) % count) + ", SpacerLineWidth: 1}]}\n";
    }
    return points;
}

/// A straight road of one lane each way, north along z from -40 m to 280 m, points every 40 m.
std::string StraightRoad() {
    std::string points;
    for (int i = 0; i <= 8; ++i) {
        points += "  - {Point: [0, 0, " + std::to_string(i * 40 - 40) + "], LineCount: 1, links: [";
        if (i > 0) points += "{index: " + std::to_string(i - 1) + "}";
        if (i > 0 && i < 8) points += ", ";
        if (i < 8) points += "{index: " + std::to_string(i + 1) + "}";
        points += "]}\n";
    }
    return points;
}

/// A red light's box across the northbound lane at `z`, as the traffic's casts see it.
engine::Object& RedLight(engine::World& world, float z) {
    engine::Object& red = world.Create("red");
    red.Layer = engine::LayerNamed("TrafficPseudoObstacles");
    red.SetPosition({1.5f, 1, z});
    auto& box = red.Add<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize({3, 2, 0.5f});
    return red;
}

TEST_F(TrafficFixture, ADriverKeepsItsLaneRoundTheBlockWithoutFlipping) {
    Start(Loop());
    Ground();
    const LaneEnds first = traffic->CalcTargetPoint(*map, 1, 2, 1);
    Car car = MakeCar(first.startLine - engine::kUp * 0.3f, first.endLine - first.startLine);
    car.Driver->Init(map, *car.Body, *car.Seat, 1, 2, 1);
    float worst = 0;
    float travelled = 0;
    engine::Vec3 last = car.Body->Owner().Position();
    for (int i = 0; i < 60 * 50; ++i) {
        Seconds(1.0f / 50);
        const engine::Vec3 at = car.Body->Owner().Position();
        travelled += engine::Distance(at, last);
        last = at;
        // Away from the bends, where the lane is a straight line.
        const float fromEnd = engine::Distance(engine::Flat(at), engine::Flat(car.Driver->Target()));
        const float fromStart = engine::Distance(engine::Flat(at), engine::Flat(car.Driver->StartLine()));
        if (fromEnd > 12 && fromStart > 12)
            worst = std::max(worst, OffLane(at, car.Driver->StartLine(), car.Driver->Target()));
        ASSERT_GT(engine::Dot(car.Body->Owner().Up(), engine::kUp), 0.9f) << "flipped after " << i << " steps";
    }
    EXPECT_LT(worst, 1.2f) << "strayed from its lane";
    EXPECT_GT(travelled, 200) << "hardly moved";
    // Still on the loop's road, not off into the fields.
    const engine::Vec3 at = car.Body->Owner().Position();
    EXPECT_GT(std::max(std::fabs(at.x), std::fabs(at.z)), 70);
    EXPECT_LT(std::max(std::fabs(at.x), std::fabs(at.z)), 90);
}

TEST_F(TrafficFixture, CarsQueueAtARedLightAndLeaveOnGreen) {
    Start(StraightRoad());
    Ground();
    engine::Object& red = RedLight(World(), 100);

    const LaneEnds lane = traffic->CalcTargetPoint(*map, 1, 2, 1);
    Car leader = MakeCar(lane.startLine + engine::kForward * 30.0f - engine::kUp * 0.3f, engine::kForward);
    leader.Driver->Init(map, *leader.Body, *leader.Seat, 1, 2, 1);
    Car follower = MakeCar(lane.startLine - engine::kUp * 0.3f, engine::kForward);
    follower.Driver->Init(map, *follower.Body, *follower.Seat, 1, 2, 1);
    Seconds(25);
    const float leaderAt = leader.Body->Owner().Position().z;
    const float followerAt = follower.Body->Owner().Position().z;
    EXPECT_LT(leaderAt, 100) << "ran the red light";
    EXPECT_GT(leaderAt, 85) << "stopped far short of the light";
    EXPECT_LT(engine::Length(leader.Body->Velocity()), 0.5f);
    EXPECT_LT(followerAt, leaderAt - 4.2f) << "drove into the car ahead";
    EXPECT_GT(followerAt, leaderAt - 15) << "did not close up behind it";
    EXPECT_TRUE(leader.Driver->RoadBlocked());

    red.SetActive(false);
    Seconds(12);
    EXPECT_GT(leader.Body->Owner().Position().z, 110) << "did not leave on green";
    EXPECT_GT(follower.Body->Owner().Position().z, 100);
}

TEST_F(TrafficFixture, ACarThatStartsBehindAQueueTakesItsSpeedInsteadOfRammingIt) {
    Start(StraightRoad());
    Ground();
    RedLight(World(), 60);
    const LaneEnds lane = traffic->CalcTargetPoint(*map, 1, 2, 1);
    // A little askew, so that it steers and never points exactly along the lane again.
    Car leader = MakeCar(lane.startLine + engine::kForward * 20.0f - engine::kUp * 0.3f, {0.05f, 0, 1});
    leader.Driver->Init(map, *leader.Body, *leader.Seat, 1, 2, 1);
    Seconds(15);
    ASSERT_LT(engine::Length(leader.Body->Velocity()), 0.5f) << "the leader does not wait at the light";
    const engine::Vec3 behind = leader.Body->Owner().Position() - engine::kForward * 6.0f;
    Car follower = MakeCar(behind, engine::kForward);
    follower.Driver->Init(map, *follower.Body, *follower.Seat, 1, 2, 1);
    float closest = engine::kInfinity;
    for (int i = 0; i < 150; ++i) {
        Seconds(0.02f);
        closest = std::min(closest, leader.Body->Owner().Position().z - follower.Body->Owner().Position().z);
    }
    EXPECT_GT(closest, 4.3f) << "drove into the car ahead";
    EXPECT_LT(engine::Length(follower.Body->Velocity()), 0.5f) << "did not take its speed";
}

// A car pressed against what its look-ahead box does not see, as a car it goes before met nose to nose in a turn, or
// a wall, drives on without moving; it must back off and try again rather than stand there for good.
TEST_F(TrafficFixture, ACarPressedAgainstWhatItsBoxDoesNotSeeBacksOffInsteadOfStandingForGood) {
    Start(Straight());
    Ground();
    engine::Object& wall = World().Create("wall");
    wall.Layer = engine::LayerNamed("SimpleStaticObject");
    wall.SetPosition({0, 1, 40});
    wall.Add<engine::BoxCollider>().SetSize({12, 2, 1});
    const LaneEnds lane = traffic->CalcTargetPoint(*map, 1, 2, 1);
    Car car = MakeCar(lane.startLine + engine::kForward * 10.0f - engine::kUp * 0.3f, engine::kForward);
    car.Driver->Init(map, *car.Body, *car.Seat, 1, 2, 1);
    const support::ExpectedLog crash("Wrong type");  // it hits the wall, and the fixture's sounds hold no crash
    float nearest = engine::kInfinity;
    float backedOff = 0;
    for (int i = 0; i < 20 * 50; ++i) {
        Seconds(1.0f / 50);
        const float z = car.Body->Owner().Position().z;
        ASSERT_FALSE(car.Driver->RoadBlocked()) << "its box took the wall for traffic";
        nearest = std::max(z, nearest == engine::kInfinity ? z : nearest);
        backedOff = std::max(backedOff, nearest - z);
    }
    EXPECT_GT(nearest, 30) << "never reached the wall";
    EXPECT_LT(nearest, 40) << "drove through the wall";
    EXPECT_GT(backedOff, 1) << "stood pressed against the wall";
}

// A car that stands in the kerb lane with nobody to drive it on, parked or left there, is gone round by the next
// lane; a traffic car that waits ahead, as at a red light, is queued behind however long it waits. The one goes
// north, the other south, on the two sides of one road.
TEST_F(TrafficFixture, ACarGoesRoundACarThatStandsUndrivenInItsLaneButQueuesBehindOneThatWaits) {
    Start(Straight(2));
    Ground();
    const LaneEnds north = traffic->CalcTargetPoint(*map, 1, 2, 2);
    const engine::Vec3 parkedAt = north.startLine + engine::kForward * 30.0f - engine::kUp * 0.3f;
    Car parked = MakeCar(parkedAt, engine::kForward);

    const LaneEnds south = traffic->CalcTargetPoint(*map, 3, 2, 2);
    engine::Object& red = World().Create("red");
    red.Layer = engine::LayerNamed("TrafficPseudoObstacles");
    red.SetPosition(south.startLine + engine::kBack * 40.0f + engine::kUp * 0.7f);
    auto& box = red.Add<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize({3, 2, 0.5f});
    Car waiting = MakeCar(south.startLine + engine::kBack * 15.0f - engine::kUp * 0.3f, engine::kBack);
    waiting.Driver->Init(map, *waiting.Body, *waiting.Seat, 3, 2, 2);
    Seconds(10);
    ASSERT_LT(engine::Length(waiting.Body->Velocity()), 0.5f) << "it does not wait at the light";

    Car goesRound = MakeCar(north.startLine - engine::kUp * 0.3f, engine::kForward);
    goesRound.Driver->Init(map, *goesRound.Body, *goesRound.Seat, 1, 2, 2);
    Car queues = MakeCar(south.startLine - engine::kUp * 0.3f, engine::kBack);
    queues.Driver->Init(map, *queues.Body, *queues.Seat, 3, 2, 2);
    Seconds(30);
    for (const Car* car : {&goesRound, &queues})
        EXPECT_GT(engine::Dot(car->Body->Owner().Up(), engine::kUp), 0.9f) << "a car flipped";
    EXPECT_LT(engine::Distance(parked.Body->Owner().Position(), parkedAt), 0.5f) << "it pushed the parked car";
    const engine::Vec3 at = goesRound.Body->Owner().Position();
    EXPECT_GT(at.z, parkedAt.z + 10) << "it stands behind the parked car";
    EXPECT_EQ(goesRound.Driver->Line(), 1);
    EXPECT_LT(std::fabs(at.x - traffic->CalcTargetPoint(*map, 1, 2, 1).startLine.x), 1.2f) << "off its new lane";

    const float waitingAt = waiting.Body->Owner().Position().z;
    EXPECT_GT(queues.Body->Owner().Position().z, waitingAt + 4.2f) << "it went round a car waiting at the light";
    EXPECT_LT(queues.Body->Owner().Position().z, waitingAt + 15) << "it did not close up behind it";
    EXPECT_EQ(queues.Driver->Line(), 2);
}

// A car left across the road, over both lanes of one side, cannot be gone round by the next lane: a car that comes
// up behind it waits there, in its own lane, and does not shove it down the street as it tries to pass.
TEST_F(TrafficFixture, ACarWaitsBehindACarLeftAcrossBothLanesAndDoesNotShoveIt) {
    Start(Straight(2));
    Ground();
    const LaneEnds kerb = traffic->CalcTargetPoint(*map, 1, 2, 2);
    const LaneEnds next = traffic->CalcTargetPoint(*map, 1, 2, 1);
    const engine::Vec3 acrossAt =
        (kerb.startLine + next.startLine) * 0.5f + engine::kForward * 30.0f - engine::kUp * 0.3f;
    Car across = MakeCar(acrossAt, engine::kRight);
    Car comes = MakeCar(kerb.startLine - engine::kUp * 0.3f, engine::kForward);
    comes.Driver->Init(map, *comes.Body, *comes.Seat, 1, 2, 2);
    float moved = 0;
    for (int i = 0; i < 30 * 10; ++i) {
        Seconds(0.1f);
        moved = std::max(moved, engine::Distance(across.Body->Owner().Position(), acrossAt));
    }
    EXPECT_LT(moved, 0.5f) << "it shoved the car standing across the road";
    EXPECT_EQ(comes.Driver->Line(), 2) << "it took the next lane, which the car across the road stands in too";
    EXPECT_LT(comes.Body->Owner().Position().z, acrossAt.z - 2.5f) << "it is in the car across the road";
    EXPECT_GT(comes.Body->Owner().Position().z, acrossAt.z - 12) << "it did not come up behind it";
}

// What lies on the road to be picked up, as the money a fallen man drops, is nothing a car waits behind.
TEST_F(TrafficFixture, ACarDrivesOverAPickupLyingInItsLane) {
    Start(Straight());
    Ground();
    const LaneEnds lane = traffic->CalcTargetPoint(*map, 1, 2, 1);
    const auto money = app->Assets().Get<engine::Template>("templates/world/pickups/Money.yaml");
    engine::Object& notes = World().Instantiate(*money, lane.startLine + engine::kForward * 30.0f, engine::kIdentity);
    Car car = MakeCar(lane.startLine - engine::kUp * 0.3f, engine::kForward);
    car.Driver->Init(map, *car.Body, *car.Seat, 1, 2, 1);
    bool blocked = false;
    for (int i = 0; i < 15 * 50; ++i) {
        Seconds(1.0f / 50);
        blocked = blocked || car.Driver->RoadBlocked();
    }
    EXPECT_FALSE(blocked) << "it stopped for the notes";
    EXPECT_GT(car.Body->Owner().Position().z, notes.Position().z + 10) << "it stands before the notes";
}

/// A quiet walker of the city's own, walking north into the flank of a car that stands across his way, stops short
/// of it, as the traffic's drivers stop for him; once it has driven off he walks on. With nothing before him but his
/// own body he never stops: he walked into the car and leaned on it for good, and it waited for him.
TEST_F(TrafficFixture, AWalkerStopsShortOfAStandingCarsFlankAndWalksOnOnceItHasGone) {
    Start(Straight());
    Ground();
    const auto person = app->Assets().Get<engine::Template>("templates/npc/civilian_1.yaml");
    engine::Object* walker = PoolManager::Instance().GetFromPool(*person, {30, 0, -6}, engine::kIdentity);
    ASSERT_NE(walker, nullptr);
    auto* npc = walker->Get<BaseNPC>();
    ASSERT_NE(npc, nullptr);
    auto* quiet = dynamic_cast<SimpleHumanoidController*>(npc->CurrentController());
    ASSERT_NE(quiet, nullptr);
    ASSERT_NE(quiet->ObstacleSensor.Get(), nullptr) << "the sensor is wired to nothing";
    Car car = MakeCar({30, 0, 0}, engine::kRight);
    quiet->SetMovePoint({30, 0, 10});
    constexpr float kFlank = 0.9f;  // half the car's width
    constexpr float kBody = 0.3f;   // the walker's own half width
    float nearest = engine::kInfinity;
    for (int i = 0; i < 6 * 50; ++i) {
        Seconds(1.0f / 50);
        nearest = std::min(nearest, -kFlank - kBody - walker->Position().z);
    }
    EXPECT_GT(nearest, 0.2f) << "he walked into the car";
    EXPECT_LT(nearest, 1.5f) << "he never came up to it";
    EXPECT_FALSE(quiet->IsMoving());

    car.Body->Owner().SetPosition({30, 0, 100});
    Seconds(6);
    EXPECT_GT(walker->Position().z, 5) << "he stood on once the car had gone";
}

// A walker who crosses just before a car's nose as it waits has the car beside him, not across his way: he walks on,
// and the car, which waits for him while he is before it, drives on once he has gone. His sensor touched the bumper
// as he came by, and each stood for the other for good.
TEST_F(TrafficFixture, AWalkerCrossingCloseBeforeAWaitingCarsNoseWalksOnAndTheCarThenGoes) {
    Start(Straight());
    Ground();
    const LaneEnds lane = traffic->CalcTargetPoint(*map, 1, 2, 1);
    const engine::Vec3 carAt = lane.startLine + engine::kForward * 10.0f - engine::kUp * 0.3f;
    // His body grazes the bumper, 2.1 m ahead of the car's middle, as he passes before it; a red light just beyond
    // holds the car until he comes.
    const float path = carAt.z + 2.1f + 0.25f;
    engine::Object& red = RedLight(World(), path + 1);
    Car car = MakeCar(carAt, engine::kForward);
    car.Driver->Init(map, *car.Body, *car.Seat, 1, 2, 1);
    Seconds(2);
    const auto person = app->Assets().Get<engine::Template>("templates/npc/civilian_1.yaml");
    engine::Object* walker = PoolManager::Instance().GetFromPool(*person, {carAt.x - 4, 0, path}, engine::kIdentity);
    ASSERT_NE(walker, nullptr);
    auto* quiet = dynamic_cast<SimpleHumanoidController*>(walker->Get<BaseNPC>()->CurrentController());
    ASSERT_NE(quiet, nullptr);
    quiet->SetMovePoint({carAt.x + 4, 0, path});
    bool carWaited = false;
    float stoodBefore = 0;  ///< seconds he stood before the car's nose
    for (int i = 0; i < 8 * 50; ++i) {
        Seconds(1.0f / 50);
        // Green once he comes up to the car: it then waits only for him.
        if (walker->Position().x > carAt.x - 2) red.SetActive(false);
        carWaited = carWaited || (!red.ActiveSelf() && car.Driver->RoadBlocked());
        if (!quiet->IsMoving() && std::fabs(walker->Position().x - carAt.x) < 1.5f) stoodBefore += 1.0f / 50;
    }
    EXPECT_TRUE(carWaited) << "the car never had him before it";
    EXPECT_LT(stoodBefore, 0.5f) << "he stood before the car's nose";
    EXPECT_GT(walker->Position().x, carAt.x + 2) << "he never got past the car";
    Seconds(4);
    EXPECT_GT(car.Body->Owner().Position().z, path + 3) << "the car never went on";
}

/// Walkers crossing a street from its south kerb (A) to its north kerb (B), 12 m over, each at his own crossing, five
/// rows of five 20 m apart. The pavements lead on east from both kerbs (B to C, A to D). A car stands across the middle
/// of each crossing until the walker has stood before it for `carFor` seconds; the cars drive off one physics step
/// apart, so that one walker or another takes his next way the moment he may walk again. A walker keeps to the
/// crossing and the pavements: he walked off from wherever he stood straight at the end of his next leg, diagonally
/// over the road, and at the start he set off at once for the far pavement's end rather than over the crossing.
struct CrossingCase {
    const char* name;
    float carFor;  ///< seconds the car stands there; 0: no car
    bool turnsBack;
};
class WalkerOnACrossing : public TrafficFixture, public testing::WithParamInterface<CrossingCase> {};

TEST_P(WalkerOnACrossing, KeepsToItAndThePavements) {
    const CrossingCase& c = GetParam();
    constexpr int kCrossings = 25;
    constexpr float kSpacing = 20, kAcross = 12, kAlong = 10;
    std::string points;
    for (int i = 0; i < kCrossings; ++i) {
        // Five rows of five, round the viewer.
        const int row = i / 5, column = i % 5;
        const float x = static_cast<float>(column) * kSpacing - 50, z = static_cast<float>(row) * 25 - 60;
        const int a = i * 4;
        const auto point = [&](float px, float pz, std::initializer_list<int> links) {
            points += "  - {Point: [" + std::to_string(px) + ", 0, " + std::to_string(pz) + "], links: [";
            for (const int link : links) points += "{index: " + std::to_string(link) + "}, ";
            points += "]}\n";
        };
        point(x, z, {a + 1, a + 3});              // A
        point(x, z + kAcross, {a, a + 2});        // B
        point(x + kAlong, z + kAcross, {a + 1});  // C
        point(x + kAlong, z, {a});                // D
    }
    Start(points);
    Ground();
    const auto person = app->Assets().Get<engine::Template>("templates/npc/civilian_1.yaml");
    std::vector<engine::Object*> walkers;
    std::vector<Car> cars;
    for (int i = 0; i < kCrossings; ++i) {
        const int a = i * 4;
        const engine::Vec3 start = traffic->CalcTargetSidewalkPoint(*map, a, a + 1, 1).startLine;
        engine::Object* walker = PoolManager::Instance().GetFromPool(*person, start, engine::kIdentity);
        ASSERT_NE(walker, nullptr);
        BaseControllerNPC* controller = nullptr;
        walker->Get<BaseNPC>()->ChangeController(BaseNPC::NPCControllerType::Pedestrian, controller);
        auto* walk = dynamic_cast<PedestrianHumanoidController*>(controller);
        ASSERT_NE(walk, nullptr);
        walk->InitPedestrianPath(map.get(), &map->At(a), &map->At(a + 1), 1);
        walkers.push_back(walker);
        if (c.carFor > 0) cars.push_back(MakeCar(map->At(a).Point + engine::Vec3(0, 0, kAcross / 2), engine::kRight));
    }
    // The farthest any walker got from the crossing and the pavements; whether each came back to the kerb he set off
    // from, and whether he got over and on along the far pavement.
    float farthest = 0;
    engine::Vec3 farthestAt{0};
    std::vector<bool> back(kCrossings, false);
    std::vector<bool> over(kCrossings, false);
    const auto off = [&](int i, const engine::Vec3& at) {
        const engine::Vec3 a = map->At(i * 4).Point, b = map->At(i * 4 + 1).Point;
        const engine::Vec3 legs[][2] = {{a, b}, {b, map->At(i * 4 + 2).Point}, {a, map->At(i * 4 + 3).Point}};
        float nearest = engine::kInfinity;
        for (const auto& leg : legs) {
            const engine::Vec3 along = engine::Flat(leg[1] - leg[0]);
            const float t =
                std::clamp(engine::Dot(engine::Flat(at - leg[0]), along) / engine::Dot(along, along), 0.0f, 1.0f);
            nearest = std::min(nearest, engine::Length(engine::Flat(at - leg[0]) - along * t));
        }
        return nearest;
    };
    constexpr float kStep = 1.0f / 50;
    constexpr float kComesUp = 2;  // seconds he walks before he can have come up to the car
    std::vector<int> stoodSteps(cars.size(), 0);
    for (int step = 0; step * kStep < 30; ++step) {
        Seconds(kStep);
        for (int i = 0; i < static_cast<int>(cars.size()); ++i) {
            const auto* walk =
                dynamic_cast<const SimpleHumanoidController*>(walkers[i]->Get<BaseNPC>()->CurrentController());
            if (step * kStep > kComesUp && walk && !walk->IsMoving()) ++stoodSteps[i];
            if (stoodSteps[i] == static_cast<int>(c.carFor / kStep) + i)
                cars[i].Body->Owner().SetPosition({static_cast<float>(i) * 8 - 100, 0, 300});
        }
        for (int i = 0; i < kCrossings; ++i) {
            const engine::Vec3 at = walkers[i]->Position();
            if (const float away = off(i, at); away > farthest) {
                farthest = away;
                farthestAt = at;
            }
            const engine::Vec3 a = map->At(i * 4).Point;
            if (step * kStep > kComesUp && at.z < a.z + 1.5f) back[i] = true;
            if (at.z > a.z + kAcross - 1.5f && at.x > a.x + 3) over[i] = true;
        }
    }
    EXPECT_LT(farthest, 1) << "a walker strayed onto the road at " << farthestAt.x << ", " << farthestAt.z;
    for (int i = 0; i < kCrossings; ++i) {
        EXPECT_EQ(back[i], c.turnsBack) << "walker " << i << (c.turnsBack ? " never went" : " went") << " back";
        EXPECT_EQ(over[i], !c.turnsBack) << "walker " << i << (c.turnsBack ? " went on" : " never went on")
                                         << " over the crossing and along the far pavement";
    }
}

// Standing more than 4 s he turns back; less, he walks on over the crossing.
INSTANTIATE_TEST_SUITE_P(TrafficFixture, WalkerOnACrossing,
                         testing::Values(CrossingCase{"NothingInHisWay", 0, false},
                                         CrossingCase{"PastACarThatStoodThereAMoment", 1.5f, false},
                                         CrossingCase{"BackFromACarThatStoodThereLong", 8, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace game
