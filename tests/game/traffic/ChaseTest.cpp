#include <algorithm>

#include <gmock/gmock.h>

#include "TrafficFixture.h"
#include "engine/assets/Assets.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "game/combat/DriverStatus.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/factions/RelationManager.h"
#include "game/npc/sensors/NPCSensor.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/DummyDriver.h"
#include "game/traffic/TrafficChecker.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

/// A police car on open ground under a navigation mesh, with its officer in the seat, and the hero standing still.
class Chase : public TrafficFixture {
protected:
    void SetUp() override {
        // His status on his own object, as the city's people have it: an alarm raised by it reaches him.
        folder.Write("templates/walker.yaml", R"(layer: Character
components:
  BaseStatusNPC: {Faction: Police}
  BaseNPC:
    Controllers:
      - {ControllerType: Simple, Controller: templates/stand.yaml}
      - {ControllerType: Smart, Controller: templates/fight.yaml}
)");
        folder.Write("templates/stand.yaml", "components:\n  SimpleHumanoidController: {}\n");
        folder.Write("templates/fight.yaml", "components:\n  SmartHumanoidController: {}\n");
        folder.Write("templates/model.yaml", "children:\n  metarig: {children: {hips: {}}}\n");
        folder.Write("templates/seat.yaml", "components:\n  DriverStatus: {Faction: Police}\n");
        folder.Write(
            "templates/officer.yaml",
            "components:\n  DummyDriver: {DriverModel: templates/model.yaml, DriverNPC: templates/walker.yaml, "
            "DriverVehStatusPrefab: templates/seat.yaml, getOutAnimationLength: 2.8}\n");
        Start("  - {Point: [0, 0, 0], links: []}\n");
        Ground();
        engine::NavMeshBuilder builder;
        builder.AddBox({0, -0.5f, 0}, {400, 1, 400}, engine::kIdentity);
        app->State<engine::Navigation>().Build(builder);

        engine::Object& hero = World().Create("Hero");
        hero.SetActive(false);
        hero.Layer = engine::layers::kCharacter;
        hero.SetPosition({0, 0, 0});
        hero.Add<engine::CapsuleCollider>();
        hero.Add<engine::Rigidbody>().SetIsKinematic(true);
        player = &hero.Add<Player>();
        player->Faction = Faction::Player;
        engine::Object& rules = World().Create("Players");
        rules.SetActive(false);
        rules.Add<PlayerManager>().Player = player;
        hero.SetActive(true);
        rules.SetActive(true);

        car = MakeCar({0, 0.2f, -70}, engine::kForward);
        car.Driver->Owner().Destroy();
        engine::Object& pilotObject = car.Body->Owner().AddChild("pilot");
        pilotObject.SetActive(false);
        engine::Object& agentObject = pilotObject.AddChild("agent");
        agentObject.Add<engine::NavAgent>();
        engine::Object& sensors = pilotObject.AddChild("sensors");
        sensors.SetLocalPosition({0, 0, 2.2f});
        for (const Sensor kind :
             {Sensor::Front, Sensor::Right, Sensor::Left, Sensor::RightBlocking, Sensor::LeftBlocking}) {
            engine::Object& box = sensors.AddChild("sensor");
            box.Layer = engine::LayerNamed("CollisionSensor");
            box.Add<engine::BoxCollider>().SetIsTrigger(true);
            box.Add<CollisionTrigger>().SensorType = kind;
        }
        pilot = &pilotObject.Add<Autopilot>();
        pilot->NavMeshAgent = agentObject.Get<engine::NavAgent>();
        pilot->Triggers = &sensors;
        pilotObject.SetActive(true);

        engine::Object* officerObject =
            PoolManager::Instance().GetFromPool(*app->Assets().Get<engine::Template>("templates/officer.yaml"));
        officerObject->SetParent(&car.Body->Owner(), false);
        officer = officerObject->Get<DummyDriver>();
        officer->InitDriver(*car.Vehicle);
        Seconds(0.5f);
    }

    /// A car with guns, as the gangs drive.
    auto ArmedCar() {
        folder.Write("templates/controller.yaml", "# A driving controller that drives nothing.\ncomponents: {}\n");
        folder.Write("templates/armed.yaml", R"(layer: BigDynamic
components:
  Rigidbody: {Mass: 1500}
  DrivableCarWithGuns: {VehicleControllerPrefab: templates/controller.yaml, MaxSpeed: 120}
children:
  Hull: {layer: BigDynamic, position: [0, 0.9, 0], components: {BoxCollider: {Size: [1.8, 0.6, 4.2]}, VehicleSource: {}}}
  FL: {position: [-0.8, 0.6, 1.35], components: {WheelCollider: {}}}
  FR: {position: [0.8, 0.6, 1.35], components: {WheelCollider: {}}}
  RL: {position: [-0.8, 0.6, -1.35], components: {WheelCollider: {}}}
  RR: {position: [0.8, 0.6, -1.35], components: {WheelCollider: {}}}
)");
        return app->Assets().Get<engine::Template>("templates/armed.yaml");
    }
    /// A checker watching such cars, with `templates/pilot.yaml` for their chase driver.
    TrafficChecker& Checker(const engine::TemplateRef& armed) {
        engine::Object& checkerObject = World().Create("Checker");
        checkerObject.SetActive(false);
        TrafficChecker& checker = checkerObject.Add<TrafficChecker>();
        checker.TrafficManager = traffic;
        checker.TrafficVehicles = {armed};
        checker.AutopilotPrefab = app->Assets().Get<engine::Template>("templates/pilot.yaml");
        checkerObject.SetActive(true);
        Seconds(0.1f);
        return checker;
    }

    Player* player = nullptr;
    Car car;
    Autopilot* pilot = nullptr;
    DummyDriver* officer = nullptr;
};

TEST_F(Chase, APoliceCarDrivesUpToAStandingPlayerStopsAndItsOfficerGetsOutToFightHim) {
    ASSERT_TRUE(officer->HaveDriver());
    pilot->InitChase(*car.Body);
    ASSERT_TRUE(pilot->IsWorking());
    EXPECT_GT(car.Body->Velocity().z, 5) << "launched towards the player";
    bool closed = false;
    for (int i = 0; i < 30 && !pilot->DriverExit; ++i) {
        Seconds(0.5f);
        closed |= engine::Distance(engine::Flat(car.Body->Owner().Position()), engine::kZero) < 25;
    }
    EXPECT_TRUE(closed);
    ASSERT_TRUE(pilot->DriverExit) << "never let its officer out";
    EXPECT_FALSE(pilot->IsWorking());
    EXPECT_LT(engine::Distance(engine::Flat(car.Body->Owner().Position()), engine::kZero), 20.5f);
    EXPECT_GT(engine::Distance(engine::Flat(car.Body->Owner().Position()), engine::kZero), 3) << "ran the player over";
    Seconds(3.5f);
    const auto people = World().FindAllOfType<BaseNPC>();
    ASSERT_EQ(people.size(), 1U);
    auto* fighter = dynamic_cast<SmartHumanoidController*>(people[0]->CurrentController());
    ASSERT_NE(fighter, nullptr);
    EXPECT_THAT(fighter->PersonalTargets(), testing::Contains(engine::Ref<HitEntity>(player)));
    // A car whose officer has left is not chased again.
    pilot->InitChase(*car.Body);
    EXPECT_FALSE(pilot->IsWorking());
}

/// Close to the hero the officers get out of a car still rolling at a run, rather than once it has all but stopped;
/// a car coming faster first slows to that.
TEST_F(Chase, TheOfficersGetOutOfACarStillRollingAtARunButNotOfAFastOne) {
    struct Case {
        float rolling;  ///< m/s towards the hero as it comes within 15 m
        bool outAtOnce;
    };
    for (const Case& come : {Case{16, false}, Case{7, true}}) {
        SCOPED_TRACE(testing::Message() << "rolling at " << come.rolling << " m/s");
        car.Body->Owner().SetPosition({0, 0.2f, -15});
        car.Body->Owner().SetRotation(engine::LookRotation(engine::kForward));
        pilot->InitChase(*car.Body);
        car.Body->SetVelocity(car.Body->Owner().Forward() * come.rolling);
        car.Body->SetAngularVelocity(engine::kZero);
        Seconds(0.05f);
        EXPECT_EQ(pilot->DriverExit, come.outAtOnce);
        if (come.outAtOnce) {
            EXPECT_LT(engine::Length(car.Body->Velocity()), 1) << "the car stops as they get out";
        }
    }
}

/// An officer let out close to the hero takes him on as he steps from his door while a star is lit; should the police
/// stand down while he is still climbing out, he steps out to his quiet ways instead, the hero no target of his.
class ChaseStandDown : public Chase, public testing::WithParamInterface<bool> {};

TEST_P(ChaseStandDown, AnOfficerClimbingOutAsThePoliceStandDownStepsOutQuiet) {
    const bool standDown = GetParam();
    World().Create("Rules").Add<FactionsManager>().m_RelationManager =
        app->Assets().Get<RelationManager>("data/factions/relations.yaml");
    FactionsManager& factions = FactionsManager::Instance();
    Seconds(0.05f);
    // Two crimes light a star; with none since the police last stood down, none is lit.
    if (!standDown)
        for (int crime = 0; crime < 2; ++crime) factions.CommitedACrime();
    ASSERT_EQ(factions.Stars() > 0, !standDown);
    car.Body->Owner().SetPosition({0, 0.2f, -15});
    pilot->InitChase(*car.Body);
    car.Body->SetVelocity(car.Body->Owner().Forward() * 7.0f);
    Seconds(0.05f);
    ASSERT_TRUE(pilot->DriverExit);
    Seconds(1);
    if (standDown) traffic->StandDownPolice();
    Seconds(2.5f);
    const auto people = World().FindAllOfType<BaseNPC>();
    ASSERT_EQ(people.size(), 1U);
    const BaseNPC& out = *people[0];
    EXPECT_FALSE(out.Owner().IsChildOf(car.Body->Owner())) << "still in the car";
    const auto* fighter = dynamic_cast<SmartHumanoidController*>(out.CurrentController());
    const bool fights = fighter && std::ranges::find(fighter->PersonalTargets(), engine::Ref<HitEntity>(player)) !=
                                       fighter->PersonalTargets().end();
    EXPECT_EQ(fights, !standDown);
    if (standDown) {
        EXPECT_NE(out.CurrentControllerType(), BaseNPC::NPCControllerType::Smart);
    }
}

INSTANTIATE_TEST_SUITE_P(Chase, ChaseStandDown, testing::Bool(),
                         [](const auto& info) { return info.param ? "StoodDown" : "StarLit"; });

TEST_F(Chase, FarOffTheCarKeepsChasing) {
    player->Owner().SetPosition({0, 0, 200});
    pilot->InitChase(*car.Body);
    Seconds(4);
    EXPECT_TRUE(pilot->IsWorking());
    EXPECT_FALSE(pilot->DriverExit);
    EXPECT_GT(car.Body->Owner().Position().z, -40) << "did not drive towards the player";
}

/// Each second a far chaser asks its way anew from where it is. Until the new way is found the old one steers it,
/// corners and all: with none it had headed straight at the hero at full speed and hit the kerb at a turn.
TEST_F(Chase, AFarChaserAskingItsWayAnewKeepsToTheOldWayUntilTheNewIsFound) {
    player->Owner().SetPosition({60, 0, 150});
    pilot->InitChase(*car.Body);
    Seconds(1.5f);
    engine::NavAgent& agent = *pilot->NavMeshAgent;
    ASSERT_TRUE(agent.HasPath());
    const engine::Vec3 advice = agent.DesiredVelocity();
    const uint64_t searches = app->State<engine::Navigation>().Searches();
    pilot->SetDestination(player->Owner().Position(), 0);
    EXPECT_TRUE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath()) << "the old way was dropped before the new one was found";
    EXPECT_GT(engine::Dot(engine::Normalized(agent.DesiredVelocity()), engine::Normalized(advice)), 0.99f);
    EXPECT_FALSE(agent.Path().Corners().empty());
    Seconds(0.05f);
    EXPECT_FALSE(agent.PathPending());
    EXPECT_GT(app->State<engine::Navigation>().Searches(), searches);
    ASSERT_FALSE(agent.Path().Corners().empty());
    const engine::Vec3 start = agent.Path().Corners().front();
    EXPECT_LT(engine::Distance(engine::Flat(start), engine::Flat(car.Body->Owner().Position())), 1)
        << "the new way does not start where the car is";
}

/// A chaser that starts facing away from the hero, as cars spawned about him often do, brakes, turns round and comes
/// within a few seconds, rather than running on the wrong way for a hundred metres first: from a standstill, and
/// already rolling away from him.
TEST_F(Chase, ACarFacingAwayTurnsRoundAndClosesIn) {
    constexpr float kWithin = 15;  // seconds
    struct Case {
        float heroAt;   ///< along z; the car stands at -70 facing away from him
        float rolling;  ///< m/s it already goes the wrong way
    };
    for (const Case& turn : {Case{-130, 0}, Case{0, 12}}) {
        const float heroAt = turn.heroAt;
        SCOPED_TRACE(testing::Message() << "hero at " << heroAt << ", rolling " << turn.rolling);
        const engine::Vec3 hero{0, 0, heroAt};
        player->Owner().SetPosition(hero);
        car.Body->Owner().SetPosition({0, 0.2f, -70});
        car.Body->Owner().SetRotation(engine::LookRotation(engine::kForward * (heroAt < -70 ? 1.0f : -1.0f)));
        car.Body->SetVelocity(car.Body->Owner().Forward() * turn.rolling);
        car.Body->SetAngularVelocity(engine::kZero);
        pilot->InitChase(*car.Body);
        ASSERT_TRUE(pilot->IsWorking());
        const auto distance = [&] { return engine::Distance(engine::Flat(car.Body->Owner().Position()), hero); };
        const float start = distance();
        float farthest = start;
        float waited = 0;
        for (; waited < kWithin && distance() > 25; waited += 0.5f) {
            Seconds(0.5f);
            farthest = std::max(farthest, distance());
        }
        EXPECT_LE(distance(), 25) << "not there in " << kWithin << " s; it ran off to " << farthest << " m";
        EXPECT_LT(farthest, start + 15) << "ran on the wrong way first";
        EXPECT_GT(engine::Dot(car.Body->Owner().Forward(), engine::Normalized(hero - car.Body->Owner().Position())),
                  0.7f)
            << "came, but not facing him";
    }
}

/// A wall between a near chaser and the hero, seen from above: the car stands 29.5 m south of him, facing him.
struct WallAcross {
    const char* name;
    float fromX, toX;  ///< its ends
    float z;
};
std::ostream& operator<<(std::ostream& out, const WallAcross& wall) {
    return out << wall.name;
}

class ChaseRoundAWall : public Chase, public testing::WithParamInterface<WallAcross> {};

/// A chaser near the hero heads straight for him only while nothing of the city stands between, not even a corner in
/// the way of one of its sides: it drives round the wall and lets its officer out on his side, rather than driving at
/// the wall, backing off and driving at it again.
TEST_P(ChaseRoundAWall, AWallBetweenANearChaserAndTheHeroIsDrivenRound) {
    const WallAcross& across = GetParam();
    const engine::Vec3 wallSize{across.toX - across.fromX, 6, 1};
    engine::Object& wall = World().Create("Wall");
    wall.Layer = engine::LayerNamed("ComplexStaticObject");
    wall.SetPosition({(across.fromX + across.toX) / 2, wallSize.y / 2, across.z});
    wall.Add<engine::BoxCollider>().SetSize(wallSize);
    // The way keeps a car's width off the wall, as the city's lanes keep off its houses.
    engine::NavMeshBuilder builder({.AgentRadius = 2});
    pilot->NavMeshAgent->Radius = 2;
    builder.AddBox({0, -0.5f, 0}, {400, 1, 400}, engine::kIdentity);
    builder.AddBox(wall.Position(), wallSize, engine::kIdentity, engine::NavMeshBuilder::kNotWalkable);
    app->State<engine::Navigation>().Build(builder);
    pilot->StraightBlockingLayer = engine::MaskOf(wall.Layer);

    car.Body->Owner().SetPosition({0, 0.2f, -29.5f});
    pilot->InitChase(*car.Body);
    ASSERT_TRUE(pilot->IsWorking());
    car.Body->SetVelocity(engine::kZero);
    float stood = 0;
    float longestStand = 0;
    for (float waited = 0; waited < 30 && !pilot->DriverExit; waited += 0.1f) {
        Seconds(0.1f);
        stood = engine::Length(car.Body->Velocity()) < 1 ? stood + 0.1f : 0;
        longestStand = std::max(longestStand, stood);
    }
    const engine::Vec3 at = car.Body->Owner().Position();
    ASSERT_TRUE(pilot->DriverExit) << "its officer never got out; the car is at " << at.x << ", " << at.z;
    EXPECT_GT(at.z, across.z + 1) << "it let him out behind the wall";
    EXPECT_LT(engine::Length(engine::Flat(at)), 20.5f);
    EXPECT_LT(longestStand, 2) << "it stuck against the wall";
}

INSTANTIATE_TEST_SUITE_P(Chase, ChaseRoundAWall,
                         testing::Values(WallAcross{"Across", -15, 15, -19},
                                         // The line from the car's middle to him passes the wall's end; its left
                                         // side would not.
                                         WallAcross{"EndingBesideTheWay", -30, -0.5f, -23}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A low wall across the road in front of a near chaser, which it cannot climb: the car stalls against it.
struct StallShort {
    const char* name;
    float wallZ;   ///< its near face; the hero stands at 0, the car comes from the south
    bool house;    ///< whether the wall is of the city's houses, which hide him
    bool letsOut;  ///< whether its officer gets out where it stalled
};
std::ostream& operator<<(std::ostream& out, const StallShort& stall) {
    return out << stall.name;
}

class ChaseStalledShort : public Chase, public testing::WithParamInterface<StallShort> {};

/// A chaser stuck with its nose within the drop distance of a hero who stands, nothing of the city between, lets its
/// officer out where it stands: it had stalled a few metres short, backed off and stalled there again, its siren on
/// and no one getting out. Stuck farther off, or behind a house, it backs off and tries again.
TEST_P(ChaseStalledShort, AChaserStuckJustShortOfTheHeroLetsItsOfficerOutOnlyWhenHeIsNearAndInSight) {
    const StallShort& stall = GetParam();
    const support::ExpectedLog crash("Wrong type");  // it hits the wall, and the fixture's sounds hold no crash
    engine::Object& wall = World().Create("Wall");
    wall.Layer = engine::LayerNamed("ComplexStaticObject");
    const engine::Vec3 wallSize{60, 1.2f, 1};
    wall.SetPosition({0, wallSize.y / 2, stall.wallZ + wallSize.z / 2});
    wall.Add<engine::BoxCollider>().SetSize(wallSize);
    if (stall.house) pilot->StraightBlockingLayer = engine::MaskOf(wall.Layer);

    car.Body->Owner().SetPosition({0, 0.2f, -45});
    pilot->InitChase(*car.Body);
    ASSERT_TRUE(pilot->IsWorking());
    const auto distance = [&] { return engine::Length(engine::Flat(car.Body->Owner().Position())); };
    float closest = distance();
    for (float waited = 0; waited < 20 && !pilot->DriverExit; waited += 0.1f) {
        Seconds(0.1f);
        closest = std::min(closest, distance());
    }
    EXPECT_GT(closest, pilot->MaxDistanceToDrop) << "the wall did not hold it off";
    ASSERT_EQ(pilot->DriverExit, stall.letsOut) << "the car came within " << closest << " m";
    if (stall.letsOut) {
        EXPECT_FALSE(pilot->IsWorking());
        EXPECT_LT(distance(), -stall.wallZ + Autopilot::kDefaultLength) << "it let him out as it backed off";
    } else {
        EXPECT_TRUE(pilot->IsWorking()) << "it gave the chase up";
        EXPECT_TRUE(officer->HaveDriver());
    }
}

INSTANTIATE_TEST_SUITE_P(Chase, ChaseStalledShort,
                         testing::Values(StallShort{"NoseWithinReach", -18.5f, false, true},
                                         StallShort{"FarShort", -24, false, false},
                                         StallShort{"BehindAHouse", -18.5f, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

/// An officer a police car lets out sees the hero it stopped for from his door, the car's width off its middle, even
/// should a knock make him forget his grudge: he stood by his car 20 m off, the hero beyond his sight.
TEST_F(TrafficFixture, AnOfficerLetOutOfAPoliceCarSeesFromHisDoorTheHeroItStoppedFor) {
    Start("  - {Point: [0, 0, 0], links: []}\n");
    engine::Assets& assets = app->Assets();
    const auto* pilot = assets.Get<engine::Template>("templates/traffic/Autopilot.yaml")->Get<Autopilot>();
    ASSERT_NE(pilot, nullptr);
    const auto* seat = assets.Get<engine::Template>("templates/traffic/drivers/police_driver.yaml")->Get<DummyDriver>();
    ASSERT_TRUE(seat && seat->DriverNPC);
    engine::Object* officer = PoolManager::Instance().GetFromPool(*seat->DriverNPC);
    ASSERT_NE(officer, nullptr);
    BaseControllerNPC* fighter = nullptr;
    officer->Get<BaseNPC>()->ChangeController(BaseNPC::NPCControllerType::Smart, fighter);
    ASSERT_NE(fighter, nullptr);
    const NPCSensor* sight = fighter->FindInChildren<NPCSensor>();
    ASSERT_NE(sight, nullptr);
    EXPECT_GE(sight->Get<engine::SphereCollider>()->Radius(), pilot->MaxDistanceToDrop + Autopilot::kDefaultWidth);
}

/// A red light's stop box across the lane holds up the traffic, not a chase: a car slowed to a stop at the line, on
/// a turn say, drives on through it.
TEST_F(Chase, AChaseRunsARedLightsStopBox) {
    engine::Object& stop = World().Create("Stop");
    stop.Layer = engine::LayerNamed(TrafficDriver::PseudoObstaclesLayerName);
    stop.SetPosition({0, 1, -67});
    auto& box = stop.Add<engine::BoxCollider>();
    box.SetSize({6, 2, 1});
    box.SetIsTrigger(true);
    player->Owner().SetPosition({0, 0, 200});
    pilot->InitChase(*car.Body);
    car.Body->SetVelocity(engine::kZero);
    Seconds(6);
    EXPECT_TRUE(pilot->IsWorking());
    EXPECT_GT(car.Body->Owner().Position().z, -60) << "it stood at the line";
}

/// A chase driver template that holds no driver is a designer's mistake: it is told once, and the copies taken at
/// each check go back to the pool rather than piling up on the car.
TEST_F(Chase, ACheckerWhoseDriverTemplateHoldsNoDriverSaysSoOnceAndKeepsNoCopies) {
    folder.Write("templates/pilot.yaml", "children:\n  Agent: {}\n");
    const auto armed = ArmedCar();
    TrafficChecker& checker = Checker(armed);
    DrivableVehicle* car =
        PoolManager::Instance().GetFromPool(*armed, {0, 0.2f, -8}, engine::kIdentity)->Get<DrivableVehicle>();
    traffic->GetSpawnedVehicleEvent.Raise(*car);
    const support::ExpectedLog told("AutopilotPrefab has no Autopilot");
    const int inUse = PoolManager::Instance().ItemInUseCount;
    for (int check = 0; check < 3; ++check) checker.Check();
    EXPECT_EQ(told.Count(), 1);
    EXPECT_FALSE(checker.HasAutopilot(*car));
    EXPECT_EQ(PoolManager::Instance().ItemInUseCount, inUse) << "copies left on the car";
}

TEST_F(Chase, AnArmedCarNearThePlayerGivesChaseAndIsForgottenOncePooledOrTaken) {
    folder.Write("templates/pilot.yaml", R"(components:
  Autopilot: {NavMeshAgent: Agent, Triggers: Sensors, IsCopCar: false}
children:
  Agent: {active: false, components: {NavAgent: {UpdatePosition: false, UpdateRotation: false}}}
  Sensors: {}
)");
    const auto armed = ArmedCar();
    TrafficChecker& checker = Checker(armed);

    folder.Write("templates/lanes.yaml", "components:\n  TrafficDriver: {}\n");
    DrivableVehicle* car =
        PoolManager::Instance().GetFromPool(*armed, {0, 0.2f, -8}, engine::kIdentity)->Get<DrivableVehicle>();
    // It came with the traffic, driven along the lanes.
    PoolManager::Instance()
        .GetFromPool(*app->Assets().Get<engine::Template>("templates/lanes.yaml"))
        ->SetParent(&car->Owner());
    traffic->GetSpawnedVehicleEvent.Raise(*car);
    // A plain car is never watched.
    traffic->GetSpawnedVehicleEvent.Raise(*this->car.Vehicle);
    checker.Check();
    ASSERT_TRUE(checker.HasAutopilot(*car));
    EXPECT_EQ(checker.AgressiveVehicles().size(), 1U);
    Autopilot* chaser = car->FindInChildren<Autopilot>();
    ASSERT_NE(chaser, nullptr);
    EXPECT_TRUE(chaser->IsWorking());
    EXPECT_EQ(car->FindInChildren<TrafficDriver>(), nullptr) << "two drivers at one wheel";
    // It stood 8 m from the hero, who stands too: launched at its chase speed it would race past him.
    EXPECT_LT(engine::Length(car->MainRigidbody()->Velocity()), 1) << "launched past the hero";
    checker.Check();
    EXPECT_LT(engine::Length(car->MainRigidbody()->Velocity()), 1) << "launched past the hero at the next check";

    // An armed car that already has a chase driver, as the police's own, is not watched: it would get a second.
    DrivableVehicle* police =
        PoolManager::Instance().GetFromPool(*armed, {0, 0.2f, 8}, engine::kIdentity)->Get<DrivableVehicle>();
    PoolManager::Instance().GetFromPool(*checker.AutopilotPrefab)->SetParent(&police->Owner());
    traffic->GetSpawnedVehicleEvent.Raise(*police);
    checker.Check();
    EXPECT_FALSE(checker.HasAutopilot(*police));
    EXPECT_EQ(police->Owner().FindAllInChildren<Autopilot>().size(), 1U);
    EXPECT_EQ(checker.AgressiveVehicles().size(), 1U);

    // Back in the pool, it is forgotten: its next use is a new car to the checker.
    PoolManager::Instance().ReturnToPool(&car->Owner());
    EXPECT_FALSE(checker.HasAutopilot(*car));
    EXPECT_TRUE(checker.AgressiveVehicles().empty());

    // Taken by the player, it is forgotten and never relaunched.
    car = PoolManager::Instance().GetFromPool(*armed, {0, 0.2f, -8}, engine::kIdentity)->Get<DrivableVehicle>();
    traffic->GetSpawnedVehicleEvent.Raise(*car);
    checker.Check();
    ASSERT_TRUE(checker.HasAutopilot(*car));
    car->CurrentDriver = &World().Create("PlayerSeat").Add<DriverStatus>();
    car->MainRigidbody()->SetVelocity(engine::kZero);
    checker.Check();
    EXPECT_FALSE(checker.HasAutopilot(*car));
    EXPECT_EQ(car->FindInChildren<Autopilot>(), nullptr);
    EXPECT_LT(engine::Length(car->MainRigidbody()->Velocity()), 0.01f) << "launched under the player";
}

}  // namespace
}  // namespace game
