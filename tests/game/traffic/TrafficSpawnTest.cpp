#include <cmath>
#include <utility>

#include <gmock/gmock.h>

#include "TrafficFixture.h"
#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Layers.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/combat/DriverStatus.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/PedestrianHumanoidController.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/DummyDriver.h"
#include "game/traffic/SpawnLists.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {
namespace {

/// A square ring road of 260 m round the centre of the viewer's sector, whose points all lie farther than a sector
/// from the viewer, with a sidewalk on the same points; civilian and police cars and a walker to spawn.
class TrafficSpawn : public TrafficFixture {
protected:
    static constexpr float kHalf = 130;

    void SetUp() override {
        folder.Write("templates/controller.yaml", "# A driving controller that drives nothing.\ncomponents: {}\n");
        folder.Write("templates/car.yaml", R"(layer: BigDynamic
components:
  Rigidbody: {Mass: 1500}
  DrivableCar:
    VehicleControllerPrefab: templates/controller.yaml
    MaxSpeed: 120
    VehiclePoints: {TrafficDriverPosition: Seat, EnterFromPositions: [DoorLeft, DoorRight]}
children:
  Hull: {layer: BigDynamic, position: [0, 0.9, 0], components: {BoxCollider: {Size: [1.8, 0.6, 4.2]}, VehicleStatus: {}, VehicleSource: {}}}
  Seat: {position: [0, 1, 2.1]}
  DoorLeft: {position: [-1.5, 0, 0.3]}
  DoorRight: {position: [1.5, 0, 0.3]}
  FL: {position: [-0.8, 0.6, 1.35], components: {WheelCollider: {}}}
  FR: {position: [0.8, 0.6, 1.35], components: {WheelCollider: {}}}
  RL: {position: [-0.8, 0.6, -1.35], components: {WheelCollider: {}}}
  RR: {position: [0.8, 0.6, -1.35], components: {WheelCollider: {}}}
)");
        folder.Write("templates/driver.yaml",
                     "layer: CollisionSensor\ncomponents:\n  BoxCollider: {Size: [1.6, 1, 2], IsTrigger: true}\n"
                     "  TrafficDriver: {}\n");
        folder.Write("templates/autopilot.yaml", R"(components:
  Autopilot: {NavMeshAgent: Agent, Triggers: Sensors}
children:
  Agent: {active: false, components: {NavAgent: {UpdatePosition: false, UpdateRotation: false}}}
  Sensors: {}
)");
        folder.Write("templates/stand.yaml", "components:\n  SimpleHumanoidController: {}\n");
        folder.Write("templates/walk.yaml", "components:\n  PedestrianHumanoidController: {}\n");
        folder.Write("templates/walker.yaml", R"(layer: Character
components:
  BaseNPC:
    Controllers:
      - {ControllerType: Simple, Controller: templates/stand.yaml}
      - {ControllerType: Pedestrian, Controller: templates/walk.yaml}
      - {ControllerType: Smart, Controller: templates/fight.yaml}
    StatusNpc: Status
children:
  Status: {components: {BaseStatusNPC: {Faction: Civilian, Health: {Max: 80}}}}
  metarig: {children: {hips: {}}}
)");
        folder.Write("templates/fight.yaml", "components:\n  SmartHumanoidController: {}\n");
        // Seated, his hips are bent; standing, the walker's are straight.
        folder.Write("templates/model.yaml", "children:\n  metarig: {children: {hips: {rotation: [-80, 0, 0]}}}\n");
        // The seat's own values are none of the driver's: he lends his.
        folder.Write("templates/seat.yaml", "components:\n  DriverStatus: {Faction: Gang, Health: {Max: 10}}\n");
        folder.Write(
            "templates/dummy.yaml",
            "components:\n  DummyDriver: {DriverModel: templates/model.yaml, DriverNPC: templates/walker.yaml, "
            "DriverVehStatusPrefab: templates/seat.yaml, getOutAnimationLength: 2.8}\n");
        folder.Write("lists/cars.yaml", "type: CarList\nm_Details: [templates/car.yaml]\n");
        folder.Write("lists/citizens.yaml",
                     "m_AutoPilotPrefab: templates/driver.yaml\nm_VehicleList: lists/cars.yaml\n");
        folder.Write("lists/cops.yaml",
                     "m_AutoPilotPrefab: templates/autopilot.yaml\nm_VehicleList: lists/cars.yaml\n");

        std::string points;
        const int perSide = 6;
        std::vector<engine::Vec3> at;
        for (int side = 0; side < 4; ++side)
            for (int i = 0; i < perSide; ++i) {
                const float t = static_cast<float>(i) * (2 * kHalf / perSide) - kHalf;
                const engine::Vec3 corners[] = {{kHalf, 0, t}, {-t, 0, kHalf}, {-kHalf, 0, -t}, {t, 0, -kHalf}};
                at.push_back(corners[side] + engine::Vec3(50, 0, 50));
            }
        const int count = static_cast<int>(at.size());
        for (int i = 0; i < count; ++i)
            points += "  - {Point: [" + std::to_string(at[i].x) + ", 0, " + std::to_string(at[i].z) +
                      "], LineCount: 2, links: [{index: " + std::to_string((i + count - 1) % count) +
                      "}, {index: " + std::to_string((i + 1) % count) + "}]}\n";
        Start(points);
        Ground();
        viewer->SetPosition({50, 0, 50});
        World().Create("Rules").Add<FactionsManager>().m_RelationManager =
            app->Assets().Get<RelationManager>("data/factions/relations.yaml");
        traffic->m_CitizenSpawnVehicles = app->Assets().Get<SpawnVehicleList>("lists/citizens.yaml");
        traffic->m_CopsSpawnList.m_Details = {app->Assets().Get<SpawnVehicleList>("lists/cops.yaml")};
        engine::Object& weights = World().Create("Weights");
        weights.SetPosition({50, 0, 50});
        weights.Add<CivilianWeightObject>().Distribution.Chances.push_back(
            {app->Assets().Get<engine::Template>("templates/walker.yaml"), 100});
        traffic->CiviliansWeightPoints = &weights;
        traffic->CollisionDetectionLayes =
            engine::MaskOf(engine::layers::kBigDynamic) | engine::MaskOf(engine::layers::kCharacter);
        traffic->MaxCountVehicles = 4;
        traffic->MaxCountPedestrians = 3;
        traffic->CopsSpawnCooldown = 0;
        auto& drivers = traffic->Owner().Add<VehicleDriversWeight>();
        drivers.DefaultDriver = app->Assets().Get<engine::Template>("templates/dummy.yaml");
        traffic->VehicleDriversWeight = &drivers;
        Seconds(0.1f);
    }

    std::vector<DrivableVehicle*> Cars() const { return World().FindAllOfType<DrivableVehicle>(); }

    /// Police chase the hero standing in the middle, over a navigation mesh; without him they would coast off at
    /// their launch speed and leave the active sectors.
    void PutHeroInTheMiddle() {
        engine::NavMeshBuilder builder;
        builder.AddBox({50, -0.5f, 50}, {400, 1, 400}, engine::kIdentity);
        app->State<engine::Navigation>().Build(builder);
        engine::Object& hero = World().Create("Hero");
        hero.SetActive(false);
        hero.Layer = engine::layers::kCharacter;
        hero.SetPosition(viewer->Position());
        hero.Add<engine::CapsuleCollider>();
        hero.Add<engine::Rigidbody>().SetIsKinematic(true);
        Player& player = hero.Add<Player>();
        player.Faction = Faction::Player;
        engine::Object& players = World().Create("Players");
        players.SetActive(false);
        players.Add<PlayerManager>().Player = &player;
        hero.SetActive(true);
        players.SetActive(true);
    }

    /// A camera that the game's camera service sees by, which `Watch` keeps a few metres over a car.
    CameraManager& Eye() {
        eye = &World().Create("Eye");
        eye->SetActive(false);
        auto& stack = eye->Add<MultiCamera>();
        stack.engineCameras = {&eye->Add<engine::Camera>()};
        eye->SetActive(true);
        auto& camera = World().Create("Director").Add<CameraManager>();
        camera.CameraStack = &stack;
        return camera;
    }
    void Watch(const DrivableVehicle& car, float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) {
            if (car.Owner().ActiveInHierarchy()) {
                const engine::Vec3 over = car.Position() + engine::Vec3(0, 8, 0);
                eye->SetPosition(over);
                eye->SetRotation(engine::LookRotation(car.Position() - over, engine::kForward));
            }
            Seconds(0.1f);
        }
    }
    void LookAway() { eye->SetRotation(engine::LookRotation(engine::kUp, engine::kForward)); }

    /// Police cars in the streets, and those of them that chase.
    std::pair<int, int> PoliceCars() const {
        std::pair<int, int> found{0, 0};
        for (DrivableVehicle* car : Cars())
            if (const Autopilot* pilot = car->FindInChildren<Autopilot>()) {
                ++found.first;
                found.second += pilot->IsWorking() ? 1 : 0;
            }
        return found;
    }

    engine::Object* eye = nullptr;
};

TEST_F(TrafficSpawn, NothingComesForTenSecondsThenTheStreetsFillToTheLimitsBeyondTheViewersReach) {
    Seconds(8);
    EXPECT_FALSE(traffic->Awaked());
    EXPECT_TRUE(Cars().empty());
    Seconds(5);
    ASSERT_TRUE(traffic->Awaked());
    Seconds(7);
    EXPECT_EQ(traffic->CurrentVehicleCount(), 4);
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 3);
    const auto cars = Cars();
    ASSERT_EQ(cars.size(), 4U);
    for (DrivableVehicle* car : cars) {
        EXPECT_GT(engine::Distance(engine::Flat(car->Position()), viewer->Position()), 100);
        TrafficDriver* driver = car->FindInChildren<TrafficDriver>();
        ASSERT_NE(driver, nullptr);
        EXPECT_TRUE(driver->IsControlled);
    }
    const auto walkers = World().FindAllOfType<BaseNPC>();
    ASSERT_EQ(walkers.size(), 3U);
    for (BaseNPC* walker : walkers) {
        const auto* path = dynamic_cast<PedestrianHumanoidController*>(walker->CurrentController());
        ASSERT_NE(path, nullptr) << "a civilian walks the sidewalk";
        EXPECT_NE(path->CurrentToPoint(), nullptr);
        EXPECT_EQ(walker->QuietControllerType, BaseNPC::NPCControllerType::Pedestrian);
    }

    // A car that goes back to the pool frees its place, and another comes.
    PoolManager::Instance().ReturnToPool(&cars[0]->Owner());
    EXPECT_EQ(traffic->CurrentVehicleCount(), 3);
    EXPECT_EQ(traffic->SpawnedVehicles().size(), 3U);
    Seconds(1);
    EXPECT_EQ(traffic->CurrentVehicleCount(), 4);
    // Switched off, nothing more spawns.
    traffic->EnableTrafficSpawn(false);
    PoolManager::Instance().ReturnToPool(&Cars()[0]->Owner());
    Seconds(2);
    EXPECT_EQ(traffic->CurrentVehicleCount(), 3);
}

TEST_F(TrafficSpawn, ACityStartsWithTheStoredCountsWhateverThePreset) {
    // Low thins the traffic when it is chosen; the player's own count afterwards stands, on Low too.
    QualityManager::ChangeQuality(QualityLvls::Low, false);
    const auto started = [&] {
        auto& city = World().Create("City").Add<TrafficManager>();
        Seconds(0.1f);
        return std::pair(city.MaxCountVehicles, city.MaxCountPedestrians);
    };
    EXPECT_EQ(started(), std::pair(3, 3));
    QualityManager::SetCountPedestrians(13);
    QualityManager::SetCountVehicles(13);
    EXPECT_EQ(started(), std::pair(10, 13));
    QualityManager::ChangeQuality(QualityLvls::High, false);
    EXPECT_EQ(started(), std::pair(10, 13));
}

TEST_F(TrafficSpawn, OnFinerSectorsTrafficComesASectorAwayButNoFartherThanTheNext) {
    // Fifty-metre sectors: the city lives two of them each way, and the whole ring's near side with it, but traffic
    // comes on only between 50 and 100 m of the viewer, and the ring lies 130 m and more from him.
    SectorManager& sectors = SectorManager::Instance();
    sectors.SectorSize = 50;
    sectors.SectorLineCount = 20;
    traffic->MaxCountPedestrians = 0;
    Seconds(20);
    ASSERT_TRUE(traffic->Awaked());
    ASSERT_TRUE(sectors.IsInActiveSector({180, 0, 50}));
    EXPECT_TRUE(Cars().empty());
    // Sixty metres on, the ring's east side is 70 m off, and there they come.
    viewer->SetPosition({110, 0, 50});
    for (int i = 0; i < 40 && Cars().empty(); ++i) Seconds(0.25f);
    const auto cars = Cars();
    ASSERT_FALSE(cars.empty());
    for (const DrivableVehicle* car : cars) {
        const float distance = engine::Distance(engine::Flat(car->Position()), viewer->Position());
        EXPECT_GT(distance, 50);
        EXPECT_LT(distance, 100 + 5) << "driven a few metres since";
    }
}

// With the few cars and walkers a slow device's limits allow, every one counts: each sets off along a way that
// leads towards the viewer, to pass him by rather than use its place up out of his sight. Round the ring about him
// half of the ways do.
TEST_F(TrafficSpawn, CarsAndWalkersSetOffTowardsTheViewer) {
    Seconds(10.5f);
    ASSERT_TRUE(traffic->Awaked());
    const engine::Vec3 viewerAt = engine::Flat(viewer->Position());
    int cars = 0, walkers = 0;
    for (int i = 0; i < 120 && (cars < 24 || walkers < 24); ++i) {
        Seconds(0.25f);
        for (DrivableVehicle* car : Cars()) {
            const engine::Vec3 at = engine::Flat(car->Position());
            // Well towards him: a police car set off nearly across his way crashed at the turn towards him.
            EXPECT_GT(engine::Dot(engine::Normalized(engine::Flat(car->Forward())), engine::Normalized(viewerAt - at)),
                      TrafficManager::kTowardsViewerCosine)
                << "a car set off away from the viewer, or across his way, at " << at.x << ", " << at.z;
            PoolManager::Instance().ReturnToPool(&car->Owner());
            ++cars;
        }
        for (BaseNPC* walker : World().FindAllOfType<BaseNPC>()) {
            const auto* path = dynamic_cast<PedestrianHumanoidController*>(walker->CurrentController());
            ASSERT_TRUE(path && path->CurrentToPoint());
            const engine::Vec3 at = engine::Flat(walker->Position());
            EXPECT_GT(engine::Dot(engine::Flat(path->CurrentToPoint()->Point) - at, viewerAt - at), 0)
                << "a walker set off away from the viewer at " << at.x << ", " << at.z;
            PoolManager::Instance().ReturnToPool(&walker->Owner());
            ++walkers;
        }
    }
    EXPECT_GE(cars, 24);
    EXPECT_GE(walkers, 24);
}

TEST_F(TrafficSpawn, CarsLeftBehindOutsideTheActiveSectorsGoBackToThePool) {
    traffic->MaxCountPedestrians = 0;
    Seconds(20);
    ASSERT_EQ(Cars().size(), 4U);
    traffic->EnableTrafficSpawn(false);
    // Far off, with no camera to see them: once the grid follows, they go.
    viewer->SetPosition({-450, 0, -450});
    Seconds(SectorManager::kFirstPeriod + 2.5f);
    EXPECT_TRUE(Cars().empty());
    EXPECT_EQ(traffic->CurrentVehicleCount(), 0);
    EXPECT_TRUE(traffic->SpawnedVehicles().empty());
}

TEST_F(TrafficSpawn, ClearingLeavesOnlyTheCarThePlayerSitsIn) {
    Seconds(20);
    auto cars = Cars();
    ASSERT_EQ(cars.size(), 4U);
    // The player's seat, as driving gives it.
    DrivableVehicle* stolen = cars[1];
    stolen->CurrentDriver = &World().Create("PlayerSeat").Add<DriverStatus>();
    traffic->EnableTrafficSpawn(false);
    traffic->ClearTraffic();
    cars = Cars();
    ASSERT_EQ(cars.size(), 1U);
    EXPECT_EQ(cars[0], stolen);
    EXPECT_TRUE(World().FindAllOfType<BaseNPC>().empty());
    EXPECT_EQ(traffic->CurrentVehicleCount(), 1);
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 0);
}

TEST_F(TrafficSpawn, StarsBringPoliceCarsAndCalmingDownSendsThemAllAwayButThePlayers) {
    PutHeroInTheMiddle();
    traffic->CopsPerStar = 2;
    traffic->MaxCountVehicles = 6;
    traffic->MaxCountPedestrians = 0;
    FactionsManager::Instance().ChangePlayerRelations(Faction::Police, -4.5f);
    Seconds(20);
    EXPECT_EQ(traffic->CurrStarsCount(), 2);
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 4);
    int police = 0;
    DrivableVehicle* policeCar = nullptr;
    for (DrivableVehicle* car : Cars())
        if (car->FindInChildren<Autopilot>()) {
            ++police;
            policeCar = car;
        }
    EXPECT_EQ(police, 4);
    ASSERT_EQ(Cars().size(), 6U);
    policeCar->CurrentDriver = &World().Create("PlayerSeat").Add<DriverStatus>();
    traffic->EnableTrafficSpawn(false);
    traffic->CalmDownCops();
    int left = 0;
    for (DrivableVehicle* car : Cars()) left += car->FindInChildren<Autopilot>() ? 1 : 0;
    EXPECT_EQ(left, 1) << "only the police car the player took stays";
    EXPECT_EQ(Cars().size(), 3U);
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 1);
}

// Called off, the police cars stop where they are, siren silent, and go back to the pool only once out of view: sent
// back at once, a car vanished before the player's eyes. Their slots go at once: held while a car stood in view, new
// crimes beside it brought no police.
TEST_F(TrafficSpawn, StoodDownPoliceCarsGiveUpTheChaseWhereTheyAreAndGoOnlyOnceOutOfView) {
    PutHeroInTheMiddle();
    traffic->CopsPerStar = 2;
    traffic->MaxCountVehicles = 2;
    traffic->MaxCountPedestrians = 0;
    FactionsManager::Instance().ChangePlayerRelations(Faction::Police, -4.5f);
    Seconds(TrafficManager::kAwakeDelay + 1.5f);
    const auto cars = Cars();
    ASSERT_EQ(cars.size(), 2U);
    traffic->EnableTrafficSpawn(false);
    Autopilot* watched = cars[0]->FindInChildren<Autopilot>();
    Autopilot* unseen = cars[1]->FindInChildren<Autopilot>();
    ASSERT_TRUE(watched && unseen);
    ASSERT_TRUE(watched->IsWorking() && unseen->IsWorking());

    const CameraManager& camera = Eye();
    Watch(*cars[0], 0.1f);
    ASSERT_TRUE(camera.IsInCameraFrustrum(cars[0]->Position()));
    ASSERT_FALSE(camera.IsInCameraFrustrum(cars[1]->Position()));

    traffic->StandDownPolice();
    EXPECT_FALSE(watched->IsWorking());
    EXPECT_FALSE(unseen->IsWorking());
    EXPECT_FALSE(watched->DriverExit) << "nobody gets out of a car called off";
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 0) << "a car stood down keeps its slot";
    Watch(*cars[0], 1);
    EXPECT_FALSE(cars[1]->Owner().ActiveInHierarchy()) << "out of view, it stays";
    EXPECT_TRUE(cars[0]->Owner().ActiveInHierarchy()) << "it vanished in view";
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 0) << "freed twice";
    Watch(*cars[0], 5);
    ASSERT_TRUE(cars[0]->Owner().ActiveInHierarchy()) << "it vanished in view";
    EXPECT_LT(engine::Length(cars[0]->Get<engine::Rigidbody>()->Velocity()), 1) << "it drives on";
    EXPECT_FALSE(watched->IsWorking()) << "it took up the chase again";
    const auto* siren = cars[0]->FindInChildren<PoliceSiren>();
    if (siren) {
        EXPECT_FALSE(siren->Working());
    }

    // The camera turned away, it goes at the next look.
    LookAway();
    Seconds(1);
    EXPECT_FALSE(cars[0]->Owner().ActiveInHierarchy());
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 0) << "freed twice";
    EXPECT_TRUE(traffic->SpawnedVehicles().empty());
}

// Stars again after the police stood down: the car standing in view with its officer at the wheel takes the chase up
// again, and no other comes for that star; one whose officer is out on foot cannot drive, and a new car comes.
TEST_F(TrafficSpawn, NewCrimesBesideAStoodDownPoliceCarSetItChasingAgainOrBringANewOne) {
    PutHeroInTheMiddle();
    traffic->MaxCountVehicles = 2;
    traffic->MaxCountPedestrians = 0;
    FactionsManager& factions = FactionsManager::Instance();
    const auto cool = [&] { factions.ChangePlayerRelations(Faction::Police, Relations::Neutral); };
    const auto twoCrimes = [&] {
        factions.CommitedACrime();
        factions.CommitedACrime();
    };
    twoCrimes();
    Seconds(TrafficManager::kAwakeDelay + 1.5f);
    ASSERT_EQ(traffic->CurrStarsCount(), 1);
    ASSERT_EQ(PoliceCars(), std::pair(1, 1));
    DrivableVehicle* first = nullptr;
    for (DrivableVehicle* car : Cars())
        if (car->FindInChildren<Autopilot>()) first = car;
    Autopilot* pilot = first->FindInChildren<Autopilot>();
    Eye();
    Watch(*first, 0.1f);

    cool();
    traffic->StandDownPolice();
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 0);
    Watch(*first, 2);
    EXPECT_EQ(PoliceCars(), std::pair(1, 0)) << "a car came while there were no stars";
    twoCrimes();
    Watch(*first, 1);
    EXPECT_TRUE(pilot->IsWorking()) << "it stands by beside the crimes";
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 1);
    const float before = engine::Distance(first->Position(), viewer->Position());
    // Sent away when it stood down, it turns round first, at its fifth of throttle.
    Watch(*first, 8);
    EXPECT_EQ(PoliceCars(), std::pair(1, 1)) << "the star's one car is the one that was there";
    EXPECT_LT(engine::Distance(first->Position(), viewer->Position()), before - 10) << "it does not come for him";

    // Out on foot, its officer is stood down with it; the car stays in view, but a new one comes for new crimes.
    pilot->StopWorking();
    Watch(*first, 3.5f);
    ASSERT_TRUE(pilot->DriverExit);
    const auto officers = World().FindAllOfType<BaseNPC>();
    ASSERT_EQ(officers.size(), 1U);
    cool();
    traffic->StandDownPolice();
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 0) << "the officer on foot keeps the slot";
    traffic->MaxCountVehicles = 3;
    twoCrimes();
    Watch(*first, 2);
    ASSERT_TRUE(first->Owner().ActiveInHierarchy());
    EXPECT_FALSE(pilot->IsWorking()) << "it drove off without its officer";
    EXPECT_EQ(PoliceCars(), std::pair(2, 1)) << "no new car came";
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 1);
    PoolManager::Instance().ReturnToPool(officers[0]);
    // Nothing more comes, or the car's own copy came back at once as the next.
    traffic->EnableTrafficSpawn(false);
    LookAway();
    Seconds(1);
    EXPECT_FALSE(first->Owner().ActiveInHierarchy());
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 1) << "the stood-down car's slot was freed twice";
}

// The streets full, the first police car a star calls comes past their limit at once, and it alone: a robot car due at
// the same time, or any other, waits for a place as ever. The police's second car takes the place of a civilian car
// out of sight, which leaves as it comes.
TEST_F(TrafficSpawn, PastTheFullStreetsLimitOnlyTheFirstPoliceCarAStarCallsComesAndTheNextTakesACivilianCarsPlace) {
    PutHeroInTheMiddle();
    traffic->CopsPerStar = 2;
    traffic->MaxCountVehicles = 2;
    traffic->MaxCountPedestrians = 0;
    // Robot cars are due from four seconds after the streets have filled.
    traffic->TransformerSpawnCooldown = TrafficManager::kAwakeDelay + 4;
    traffic->TransformerVehiclesPrefab = {app->Assets().Get<engine::Template>("templates/car.yaml")};
    Seconds(TrafficManager::kAwakeDelay + 1.5f);
    ASSERT_EQ(Cars().size(), 2U);
    Seconds(4);
    EXPECT_EQ(Cars().size(), 2U) << "a robot car came into the full streets";
    FactionsManager& factions = FactionsManager::Instance();
    factions.CommitedACrime();
    factions.CommitedACrime();
    Seconds(0.5f);
    EXPECT_EQ(PoliceCars(), std::pair(1, 1)) << "no police car came for the star";
    EXPECT_EQ(Cars().size(), 3U) << "more than the police car came past the limit";
    EXPECT_EQ(traffic->CurrentVehicleCount(), 3);
    Seconds(3);
    EXPECT_EQ(PoliceCars(), std::pair(2, 2)) << "the star's second police car never came";
    EXPECT_EQ(Cars().size(), 3U) << "no civilian car gave way to it";
    EXPECT_EQ(traffic->CurrentVehicleCount(), 3);
}

TEST_F(TrafficSpawn, APoliceCarsSlotIsFreedOnceWhetherItsOfficerLeftAliveOrDiedInside) {
    traffic->CopsPerStar = 2;
    traffic->MaxCountVehicles = 2;
    traffic->MaxCountPedestrians = 0;
    FactionsManager::Instance().ChangePlayerRelations(Faction::Police, -4.5f);
    Seconds(20);
    auto cars = Cars();
    ASSERT_EQ(cars.size(), 2U);
    ASSERT_EQ(traffic->CurrentCopsVehicleCount(), 2);
    traffic->EnableTrafficSpawn(false);
    Autopilot* first = cars[0]->FindInChildren<Autopilot>();
    Autopilot* second = cars[1]->FindInChildren<Autopilot>();
    ASSERT_TRUE(first && second);

    // Alive: the officer gets out and the slot is his until he is gone.
    first->StopWorking();
    Seconds(3.5f);
    EXPECT_TRUE(first->DriverExit);
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 2);
    const auto officers = World().FindAllOfType<BaseNPC>();
    ASSERT_EQ(officers.size(), 1U);
    PoolManager::Instance().ReturnToPool(officers[0]);
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 1);
    PoolManager::Instance().ReturnToPool(&cars[0]->Owner());
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 1) << "freed twice";

    // Killed in the seat: freed at once, and never again.
    cars[1]->DummyDriver->DriverDie();
    EXPECT_TRUE(second->DriverWasKilled);
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 0);
    Seconds(2.5f);
    for (BaseNPC* body : World().FindAllOfType<BaseNPC>()) PoolManager::Instance().ReturnToPool(body);
    PoolManager::Instance().ReturnToPool(&cars[1]->Owner());
    EXPECT_EQ(traffic->CurrentCopsVehicleCount(), 0) << "freed twice";
}

TEST_F(TrafficSpawn, AHijackedDriverGetsOutAsAPedestrianAndADeadOneIsNeverCounted) {
    traffic->MaxCountPedestrians = 0;
    Seconds(20);
    auto cars = Cars();
    ASSERT_EQ(cars.size(), 4U);
    HitEntity& hero = World().Create("Hero").Add<HitEntity>();
    hero.Faction = Faction::Player;

    DrivableVehicle& car = *cars[0];
    engine::Ref<DummyDriver> dummy = car.DummyDriver;
    ASSERT_TRUE(dummy && dummy->HaveDriver());
    ASSERT_NE(car.CurrentDriver, nullptr);
    // The hero has stopped it to get in.
    car.FindInChildren<TrafficDriver>()->DisableControll();
    car.MainRigidbody()->SetVelocity(engine::kZero);
    int exits = 0;
    dummy->DummyExitEvent.Add(traffic, [&exits] { ++exits; });
    dummy->InitOutOfVehicle(true, &hero, false);
    Seconds(1);
    EXPECT_EQ(exits, 0) << "still getting out";
    {
        // Climbing out, he neither fights nor walks: his controller is hidden until he stands by the door.
        const auto climbing = World().FindAllOfType<BaseNPC>();
        ASSERT_EQ(climbing.size(), 1U);
        EXPECT_TRUE(climbing[0]->Owner().IsChildOf(car.Owner()));
        ASSERT_NE(climbing[0]->CurrentController(), nullptr);
        EXPECT_FALSE(climbing[0]->CurrentController()->Owner().ActiveSelf());
    }
    Seconds(2.5f);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(car.DummyDriver, nullptr);
    EXPECT_EQ(car.CurrentDriver, nullptr);
    EXPECT_EQ(car.FindInChildren<TrafficDriver>(), nullptr) << "the car keeps no traffic driver";
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 1);
    // The car asked for a forced exit's door and has only two: the driver's door serves.
    BaseNPC* out = World().FindAllOfType<BaseNPC>().at(0);
    EXPECT_LT(engine::Distance(out->Position(), car.VehiclePoints.EnterFromPositions[0]->Position()), 0.5f);
    EXPECT_EQ(out->Owner().Parent(), nullptr) << "left the car behind";
    auto* fighter = dynamic_cast<SmartHumanoidController*>(out->CurrentController());
    ASSERT_NE(fighter, nullptr);
    EXPECT_TRUE(fighter->Owner().ActiveSelf());
    EXPECT_THAT(fighter->PersonalTargets(), testing::Contains(engine::Ref<HitEntity>(&hero)));
    EXPECT_FLOAT_EQ(FactionsManager::Instance().GetPlayerRelationsValue(Faction::Police), -1) << "a hijack is a crime";

    // A driver killed in the seat falls out uncounted, and going back to the pool lowers nothing.
    DrivableVehicle& other = *cars[1];
    other.DummyDriver->DriverDie();
    EXPECT_EQ(other.FindInChildren<TrafficDriver>(), nullptr);
    other.DummyDriver->InitOutOfVehicle(false, nullptr, false);
    Seconds(2.5f);
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 1);
    for (BaseNPC* npc : World().FindAllOfType<BaseNPC>())
        if (npc != out) PoolManager::Instance().ReturnToPool(npc);
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 1);
    PoolManager::Instance().ReturnToPool(out);
    EXPECT_EQ(traffic->CurrentPedestrianCount(), 0);
}

TEST_F(TrafficSpawn, ADriversSeatIsThePersonWhoWouldGetOutAndHisDeathThereSlumpsHimAndStopsTheCar) {
    traffic->MaxCountPedestrians = 0;
    Seconds(20);
    auto cars = Cars();
    ASSERT_GE(cars.size(), 2U);
    traffic->EnableTrafficSpawn(false);
    HitEntity& hero = World().Create("Hero").Add<HitEntity>();
    hero.Faction = Faction::Player;
    DrivableVehicle& car = *cars[0];
    engine::Ref<DummyDriver> dummy = car.DummyDriver;
    ASSERT_TRUE(dummy && dummy->DriverStatus);
    engine::Ref<DriverStatus> seat = dummy->DriverStatus;
    EXPECT_EQ(seat->Faction, Faction::Civilian);
    EXPECT_FLOAT_EQ(seat->Health.Max, 80);
    EXPECT_FLOAT_EQ(seat->Health.Current, 80);
    EXPECT_FALSE(seat->IsPlayer());

    // The hero's shot at the driver hurts him and is an attack on a person.
    seat->OnHit(DamageType::Bullet, &hero, 30, car.Position(), engine::kUp);
    EXPECT_FLOAT_EQ(seat->Health.Current, 50);
    EXPECT_FLOAT_EQ(FactionsManager::Instance().GetPlayerRelationsValue(Faction::Police), -1);

    // Killed there: he slumps, the car loses its driver and stops, and the seat goes back to the pool.
    seat->OnHit(DamageType::Bullet, &hero, 60, car.Position(), engine::kUp);
    EXPECT_TRUE(dummy->DriverDead);
    EXPECT_EQ(car.FindInChildren<TrafficDriver>(), nullptr);
    EXPECT_FALSE(PoolManager::Instance().IsInUse(seat->Owner()));
    EXPECT_EQ(car.CurrentDriver, nullptr) << "a seat in the pool would read as the player's";

    // Got out of the car, he falls out lifeless, uncounted, and the person does not linger in the pool's use.
    const int walkers = traffic->CurrentPedestrianCount();
    dummy->InitOutOfVehicle(false, &hero, false);
    Seconds(2.5f);
    EXPECT_EQ(traffic->CurrentPedestrianCount(), walkers);
    EXPECT_TRUE(World().FindAllOfType<BaseNPC>().empty()) << "the dead driver's person stays in use";

    // In an armoured car only an instant death reaches the driver.
    DrivableVehicle& other = *cars[1];
    ASSERT_TRUE(other.DummyDriver && other.DummyDriver->DriverStatus);
    engine::Ref<DummyDriver> armoured = other.DummyDriver;
    DriverStatus& shielded = *armoured->DriverStatus;
    shielded.Init(armoured->Owner(), false);
    EXPECT_TRUE(shielded.InArmoredVehicle());
    for (const DamageType type : {DamageType::Bullet, DamageType::Explosion, DamageType::MeleeHit})
        shielded.OnHit(type, &hero, 1000, other.Position(), engine::kUp);
    EXPECT_FLOAT_EQ(shielded.Health.Current, 80);
    shielded.Die(&hero);
    EXPECT_TRUE(armoured->DriverDead);
}

// A car blown up with its driver inside kills him in his seat.
TEST_F(TrafficSpawn, ACarBlownUpKillsItsDriverInHisSeat) {
    traffic->MaxCountPedestrians = 0;
    Seconds(20);
    auto cars = Cars();
    ASSERT_FALSE(cars.empty());
    traffic->EnableTrafficSpawn(false);
    engine::Ref<DummyDriver> dummy = cars[0]->DummyDriver;
    ASSERT_TRUE(dummy);
    VehicleStatus* status = cars[0]->GetVehicleStatus();
    ASSERT_NE(status, nullptr);
    status->Die();
    EXPECT_TRUE(dummy->DriverDead);
    EXPECT_EQ(cars[0]->FindInChildren<TrafficDriver>(), nullptr);
}

TEST_F(TrafficSpawn, ADriverThrownFromHisSeatFallsFromItAsHeSat) {
    traffic->MaxCountPedestrians = 0;
    Seconds(20);
    auto cars = Cars();
    ASSERT_FALSE(cars.empty());
    traffic->EnableTrafficSpawn(false);
    DrivableVehicle& car = *cars[0];
    ASSERT_TRUE(car.DummyDriver && car.DummyDriver->HaveDriver());
    ASSERT_FALSE(car.DummyDriver->Owner().Children().empty());
    engine::Object& figure = *car.DummyDriver->Owner().Children().front();
    const engine::Object* seatedHips = figure.Find("metarig/hips");
    ASSERT_NE(seatedHips, nullptr);
    const engine::Vec3 seatedBend = seatedHips->LocalRotation() * engine::kForward;
    ASSERT_GT(std::abs(seatedBend.y), 0.9f) << "the figure does not sit";
    const engine::Vec3 sat = figure.Position();

    car.DummyDriver->DropRagdoll(nullptr, engine::kZero, true, false, 0);
    const auto people = World().FindAllOfType<BaseNPC>();
    ASSERT_EQ(people.size(), 1U);
    const engine::Object* hips = people[0]->Owner().Find("metarig/hips");
    ASSERT_NE(hips, nullptr);
    EXPECT_LT(engine::Distance(hips->LocalRotation() * engine::kForward, seatedBend), 1e-3f)
        << "he falls standing, not as he sat";
    EXPECT_LT(engine::Distance(people[0]->Position(), sat), 0.01f);
}

TEST_F(TrafficSpawn, ACarsDrawnPersonWhoIsNoSeatedDriverGivesWayToTheDefault) {
    auto& assets = app->Assets();
    const auto car = assets.Get<engine::Template>("templates/car.yaml");
    const auto seated = assets.Get<engine::Template>("templates/dummy.yaml");
    const auto stranger = assets.Get<engine::Template>("templates/walker.yaml");
    const auto fallback = assets.Get<engine::Template>("templates/seat.yaml");
    const struct {
        const char* what;
        std::shared_ptr<engine::Template> drawn;
        engine::Template* chosen;
    } cases[] = {
        {"a seated driver", seated, seated.get()},
        {"a walker, no seated driver", stranger, fallback.get()},
        {"no entry for the car", nullptr, fallback.get()},
    };
    engine::Random random(7);
    for (const auto& c : cases) {
        VehicleDriversWeight weights;
        weights.DefaultDriver = fallback;
        if (c.drawn) weights.VehicleDistributions.push_back({car, {{{c.drawn, 100}}}});
        EXPECT_EQ(weights.GetVehicleDriver(*car, random), c.chosen) << c.what;
    }
}

}  // namespace
}  // namespace game
