#include "VehicleFixture.h"
#include "engine/core/Fields.h"
#include "engine/render/effects/ParticleSystem.h"
#include "game/combat/effects/HitEffect.h"
#include "game/foundation/app/GameManager.h"
#include "game/player/Transformer.h"
#include "game/traffic/Autopilot.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/VehicleDetail.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

constexpr const char* kSedan = "templates/vehicles/Sedan.yaml";

/// A controller that finishes a second after it is told to, as one that waits for a door clip does.
class SlowController : public VehicleController {
public:
    static void Describe(engine::Fields<SlowController>& fields) { fields.Extends<VehicleController>(); }

    void DeInit(DeInitCallback callback) override {
        auto later = [](SlowController& self, DeInitCallback done) -> engine::Routine {
            co_await engine::Seconds(1);
            self.VehicleController::DeInit(std::move(done));
        };
        Start(later(*this, std::move(callback)));
    }
};
REGISTER_TYPE(SlowController);

TEST(VehicleHealthRulesTest, HealthIsReadInTenthsWithHalvesToEvenAndEachBandNeedsMoreThanItsThreshold) {
    struct Case {
        float current;
        float rounded;
        SmokeState band;
    };
    const Case cases[] = {
        {100, 1, SmokeState::None},     {75, 0.8f, SmokeState::None},     {74, 0.7f, SmokeState::Low},
        {50, 0.5f, SmokeState::Medium}, {25, 0.2f, SmokeState::Critical}, {26, 0.3f, SmokeState::Medium},
        {4, 0, SmokeState::Low},  // at 0 the band stays as it was
    };
    for (const Case& one : cases) {
        const float rounded = vehicle::HealthProcent(one.current, 100);
        EXPECT_FLOAT_EQ(rounded, one.rounded) << one.current;
        EXPECT_EQ(vehicle::CalculateSmokeState(rounded, SmokeState::Low), one.band) << one.current;
    }
    EXPECT_EQ(vehicle::ImpactDamage(7, 7, 10), 70) << "exactly the threshold hurts";
    EXPECT_EQ(vehicle::ImpactDamage(6.99f, 7, 10), 0);
}

TEST_F(VehicleTest, ACarSmokesBurnsExplodesIntoAWreckAndItsCopyComesBackAsNew) {
    DrivableVehicle& car = Take(kSedan);
    Seconds(0.5f);
    VehicleStatus& status = *car.GetVehicleStatus();
    const float full = status.Health.Max;
    engine::Object* carObject = &car.Owner();

    status.OnHit(DamageType::Bullet, nullptr, full * 0.35f, car.Position(), engine::kUp);
    EXPECT_EQ(status.CurrentSmokeState(), SmokeState::Low);
    EXPECT_FALSE(status.Burned());
    status.OnHit(DamageType::Bullet, nullptr, full * 0.45f, car.Position(), engine::kUp);
    EXPECT_EQ(status.CurrentSmokeState(), SmokeState::Critical);
    ASSERT_TRUE(status.Burned()) << "critical health sets it alight, with nobody inside";

    // It burns down by itself, 10 a second, blows up and goes back to the pool.
    const float burnTime = full * 0.2f / VehicleStatus::kBurnDamage;
    Seconds(burnTime - 1.5f);
    EXPECT_TRUE(carObject->ActiveInHierarchy());
    EXPECT_TRUE(SecondsUntil(2.5f, [&] { return !carObject->ActiveInHierarchy(); })) << "it did not blow up";
    ASSERT_NE(status.DestroyedObject(), nullptr);
    EXPECT_TRUE(status.DestroyedObject()->ActiveInHierarchy()) << "a wreck took its place";
    Seconds(status.ReplacementDestroyTime + 0.5f);
    EXPECT_FALSE(status.DestroyedObject()->ActiveInHierarchy()) << "the wreck went back after its time";

    DrivableVehicle& again = Take(kSedan, {10, 0.05f, 0});
    EXPECT_EQ(&again.Owner(), carObject) << "the pool gives the same copy back";
    Steps(1);
    EXPECT_FALSE(again.GetVehicleStatus()->IsDead());
    EXPECT_FLOAT_EQ(again.GetVehicleStatus()->Health.Current, full);
    EXPECT_EQ(again.GetVehicleStatus()->CurrentSmokeState(), SmokeState::None);
    EXPECT_FALSE(again.GetVehicleStatus()->Burned());
}

// However little health a car catches fire with, its fire burns for the time it leaves the driver to get out before
// the blast, and one with more burns on at 10 a second as before; a shot in that time still ends it at once.
TEST_F(VehicleTest, AFireLitWithTheLastFewPointsStillBurnsFourSecondsButAShotEndsItAtOnce) {
    struct Case {
        float left;     ///< health as it catches fire
        float lasts;    ///< seconds from the first burn to the blast
        bool shotAt1s;  ///< shot for 25 a second in
    };
    const Case cases[] = {{28, 4, false}, {80, 7, false}, {28, 1, true}};
    float x = 0;
    for (const Case& one : cases) {
        DrivableVehicle& car = Take(kSedan, {x, 0.05f, 0});
        x += 20;
        Steps(2);
        VehicleStatus& status = *car.GetVehicleStatus();
        status.OnHit(DamageType::Bullet, nullptr, status.Health.Current - one.left, car.Position(), engine::kUp);
        ASSERT_TRUE(status.Burned()) << one.left << " left";
        const double lit = World().Time().Now();
        if (one.shotAt1s) {
            Seconds(1);
            status.OnHit(DamageType::Bullet, nullptr, 25, car.Position(), engine::kUp);
        }
        // Blown up, it is back in the pool at once, whole again.
        engine::Object* copy = &car.Owner();
        ASSERT_TRUE(SecondsUntil(12, [&] { return !copy->ActiveInHierarchy(); })) << status.Health.Current << " left";
        EXPECT_NEAR(World().Time().Now() - lit, one.lasts, 0.25)
            << one.left << " left" << (one.shotAt1s ? ", shot" : "");
        Seconds(status.ReplacementDestroyTime + 0.5f);
    }
}

TEST_F(VehicleTest, RepairPutsOutTheFireAndLiftsTheSmoke) {
    DrivableVehicle& car = Take(kSedan);
    Steps(2);
    VehicleStatus& status = *car.GetVehicleStatus();
    status.OnHit(DamageType::Bullet, nullptr, status.Health.Max * 0.8f, car.Position(), engine::kUp);
    ASSERT_TRUE(status.Burned());
    status.Repair(status.Health.Max);
    EXPECT_FALSE(status.Burned());
    EXPECT_EQ(status.CurrentSmokeState(), SmokeState::None);
    const float repaired = status.Health.Current;
    Seconds(3);
    EXPECT_FLOAT_EQ(status.Health.Current, repaired);
}

// A shot or a blow on a vehicle throws sparks where it struck, on a car as on a tank; its own fire and the water it
// drowns in strike nothing.
TEST_F(VehicleTest, AHitOnAVehicleThrowsSparksWhereItStruck) {
    engine::Object& scene = World().Create("Sparks");
    auto& burst = scene.AddChild("Burst").Add<engine::ParticleSystem>();
    burst.Space = engine::SimulationSpace::World;
    burst.Shape.Kind = engine::ShapeKind::Point;
    scene.Add<SparksHitEffect>().countEmit = 2;
    struct Case {
        const char* vehicle;
        DamageType type;
        size_t sparks;
    };
    const Case cases[] = {
        {kSedan, DamageType::Bullet, 2},
        {kSedan, DamageType::Collision, 2},
        {"templates/vehicles/Tank.yaml", DamageType::Bullet, 2},
        {kSedan, DamageType::Instant, 0},
        {kSedan, DamageType::Water, 0},
    };
    float x = 0;
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.vehicle) + " " + std::to_string(static_cast<int>(one.type)));
        DrivableVehicle& vehicle = Take(one.vehicle, {x += 15, 0.05f, 0});
        Steps(2);
        burst.Clear();
        const engine::Vec3 struck = vehicle.Position() + vehicle.Right() + engine::kUp;
        vehicle.GetVehicleStatus()->OnHit(one.type, nullptr, 1, struck, -vehicle.Right());
        ASSERT_EQ(burst.Particles().size(), one.sparks);
        for (const auto& spark : burst.Particles()) EXPECT_LT(engine::Distance(spark.Position, struck), 0.5f);
    }
}

class PendingReleaseTest : public VehicleTest {
protected:
    PendingReleaseTest() {
        folder.Write("templates/test/SlowController.yaml", "components:\n  SlowController: {}\n");
        folder.Write("templates/test/SlowCar.yaml",
                     "extends: templates/vehicles/Sedan.yaml\n"
                     "components:\n"
                     "  DrivableCar: {VehicleControllerPrefab: templates/test/SlowController.yaml, "
                     "SimpleModel: sedan/Cabin}\n");
    }
};

TEST_F(PendingReleaseTest, ACarPooledWhileItsDriverGetsOutStillReleasesItsControllerOnce) {
    DrivableVehicle& car = Take("templates/test/SlowCar.yaml");
    Steps(2);
    Drive(car);
    EXPECT_EQ(events.In, 1);
    EXPECT_FALSE(car.SimpleModel->ActiveSelf());
    car.GetOut();
    Steps(5);
    EXPECT_EQ(events.Out, 0) << "the controller is still finishing";

    // It blows up before the controller is done.
    ASSERT_TRUE(pool->ReturnToPool(&car.Owner()));
    EXPECT_EQ(events.Out, 1) << "the release finished as it went back";
    Seconds(2);
    EXPECT_EQ(events.Out, 1) << "and only once";

    DrivableVehicle& again = Take("templates/test/SlowCar.yaml");
    EXPECT_EQ(&again, &car);
    Steps(1);
    EXPECT_TRUE(again.SimpleModel->ActiveSelf()) << "the body shows again on reuse";
    EXPECT_EQ(again.Controller(), nullptr);
    Drive(again);
    EXPECT_EQ(events.In, 2);
    again.GetOut();
    Seconds(1.5f);
    EXPECT_EQ(events.Out, 2);
}

TEST_F(PendingReleaseTest, ANewDriveFinishesTheReleaseStillPending) {
    DrivableVehicle& car = Take("templates/test/SlowCar.yaml");
    Steps(2);
    Drive(car);
    car.GetOut();
    Steps(2);
    Drive(car);
    EXPECT_EQ(events.Out, 1);
    EXPECT_NE(car.Controller(), nullptr);
    Seconds(2);
    EXPECT_EQ(events.Out, 1);
    EXPECT_NE(car.Controller(), nullptr) << "the old controller's late finish took nothing of the new drive";
    EXPECT_TRUE(car.Controller()->IsInitialized());
}

// A robot's car of the traffic is the robot in disguise: as hard to hurt and worth as much to destroy.
TEST_F(VehicleTest, ARobotsCarTakesItsDefenceAndItsWorthAsAKill) {
    folder.Write("templates/test/Robot.yaml",
                 "components:\n  HitEntity: {Health: {Max: 300}, ExperienceForAKill: 450}\n");
    folder.Write("templates/test/RobotCar.yaml",
                 "extends: templates/vehicles/Sedan.yaml\n"
                 "components:\n  CarTransformer: {NPCRobotPrefab: templates/test/Robot.yaml}\n");
    const auto robot = Load("templates/test/Robot.yaml");
    robot->Get<HitEntity>()->Defence.SetValue(DamageType::Bullet, 0.5f);
    DrivableVehicle& car = Take("templates/test/RobotCar.yaml");
    Steps(2);
    VehicleStatus& status = *car.GetVehicleStatus();
    EXPECT_FLOAT_EQ(status.Defence.GetValue(DamageType::Bullet), 0.5f);
    EXPECT_FLOAT_EQ(status.ExperienceForAKill, 450);
    status.OnHit(DamageType::Bullet, nullptr, 100, car.Position(), engine::kUp);
    EXPECT_FLOAT_EQ(status.Health.Current, 250) << "the robot's armour does not cover its car";
}

TEST_F(VehicleTest, CarsOfARobotTakeACopyOfItsHealthNotTheTemplatesOwn) {
    folder.Write("templates/test/Robot.yaml", "components:\n  HitEntity: {Health: {Max: 300}}\n");
    folder.Write("templates/test/RobotCar.yaml",
                 "extends: templates/vehicles/Sedan.yaml\n"
                 "components:\n  CarTransformer: {NPCRobotPrefab: templates/test/Robot.yaml}\n");
    const auto robot = Load("templates/test/Robot.yaml");
    DrivableVehicle& first = Take("templates/test/RobotCar.yaml");
    DrivableVehicle& second = Take("templates/test/RobotCar.yaml", {10, 0.05f, 0});
    Steps(2);
    EXPECT_FLOAT_EQ(first.GetVehicleStatus()->Health.Max, 300);
    first.GetVehicleStatus()->OnHit(DamageType::Bullet, nullptr, 50, first.Position(), engine::kUp);
    EXPECT_FLOAT_EQ(first.GetVehicleStatus()->Health.Current, 250);
    EXPECT_FLOAT_EQ(second.GetVehicleStatus()->Health.Current, 300);
    EXPECT_FLOAT_EQ(robot->Get<HitEntity>()->Health.Max, 300);
    EXPECT_NE(robot->Get<HitEntity>()->Health.Current, 250);
}

// The blast of a car blowing up is its attacker's: it hurts a man standing beside it, not one far off, and leaves
// the wreck it throws alone.
TEST_F(VehicleTest, ABlownUpCarHurtsWhoeverStandsByInItsAttackersName) {
    DrivableVehicle& car = Take(kSedan);
    Steps(2);
    HitEntity& attacker = World().Create("attacker").Add<HitEntity>();
    attacker.SetPosition({0, 0, -60});
    const auto bystander = [&](const char* name, const engine::Vec3& at) -> HitEntity& {
        engine::Object& body = World().Create(name);
        body.SetPosition(at);
        body.Add<engine::CapsuleCollider>();
        HitEntity& entity = body.Add<HitEntity>();
        entity.Health.Setup(500, 500);
        return entity;
    };
    HitEntity& near = bystander("near", {3, 1, 0});
    HitEntity& far = bystander("far", {0, 1, 30});
    Steps(1);
    VehicleStatus& status = *car.GetVehicleStatus();
    status.OnHit(DamageType::Instant, &attacker, status.Health.Max * 2, car.Position(), engine::kUp);
    ASSERT_FALSE(car.Owner().ActiveSelf()) << "it did not blow up";
    Steps(2);
    EXPECT_LT(near.Health.Current, 500) << "the blast hurt nobody";
    EXPECT_EQ(near.LastHitOwner.Get(), &attacker) << "the blast is not the attacker's";
    EXPECT_FLOAT_EQ(far.Health.Current, 500) << "the blast reached 30 m";
    ASSERT_NE(status.DestroyedObject(), nullptr);
    EXPECT_TRUE(status.DestroyedObject()->ActiveInHierarchy());
}

// A vehicle that leaves no wreck behind still kills the man on it when it is destroyed.
// A car set down outside the pool never had its status woken: the first driver to take the wheel wakes it, whole,
// as the pool would have; later rides keep what earlier ones cost.
TEST_F(VehicleTest, ACarSetDownOutsideThePoolIsWokenWholeByItsFirstDriver) {
    engine::Object& car = World().Instantiate(*Load(kSedan), {0, 0.05f, 0}, engine::kIdentity);
    Steps(2);
    auto& vehicle = *car.Get<DrivableVehicle>();
    VehicleStatus* status = car.FindInChildren<VehicleStatus>(true);
    ASSERT_NE(status, nullptr);
    status->Health.Set(status->Health.Max - 50);
    Drive(vehicle);
    EXPECT_FLOAT_EQ(status->Health.Current, status->Health.Max) << "not woken";
    status->OnHit(DamageType::Collision, nullptr, 10, car.Position(), engine::kUp);
    vehicle.GetOut();
    Seconds(1);
    Drive(vehicle);
    EXPECT_FLOAT_EQ(status->Health.Current, status->Health.Max - 10) << "woken again, the scrape mended";
}

// The game's debug switch tells of a vehicle that could not go back to a pool and of the controls swapped on an
// instant exit; off, neither is told.
TEST_F(VehicleTest, TheDebugSwitchTellsOfAnUnpooledVehicleAndOfAnInstantExit) {
    const auto exitAndDestroyAnUnpooledCar = [&](float x) {
        DrivableVehicle& pooled = Take("templates/vehicles/Tank.yaml", {x, 0.05f, 0});
        Steps(2);
        Seat(pooled);
        interactions->InstantExitVehicle(false);
        engine::Object& loose = World().Instantiate(*Load(kSedan), {x, 0.05f, 20}, engine::kIdentity);
        Steps(1);
        loose.Get<DrivableVehicle>()->DestroyVehicle();
        Steps(1);
    };
    int told = 0;
    {
        const engine::LogCapture quiet([&](engine::LogLevel, std::string_view line) {
            told += line.find("InstantExitVehicle") != std::string_view::npos ||
                    line.find("Shouldn't happen") != std::string_view::npos;
        });
        exitAndDestroyAnUnpooledCar(0);
    }
    EXPECT_EQ(told, 0) << "told with the switch off";
    GameManager::SetShowDebugs(true);
    {
        const support::ExpectedLog swapped("<color=green>SwitchSubPanel: InstantExitVehicle </color>",
                                           engine::LogLevel::Info);
        const support::ExpectedLog unpooled("Shouldn't happen: Vehicle Destroy on DrivableVehicle",
                                            engine::LogLevel::Info);
        exitAndDestroyAnUnpooledCar(30);
    }
    GameManager::SetShowDebugs(false);
}

TEST_F(VehicleTest, ARiderDiesWithAVehicleThatLeavesNoWreck) {
    DrivableVehicle& bike = Take("templates/vehicles/Bicycle.yaml");
    Steps(2);
    Seat(bike);
    player->Health.Setup(100, 100);
    VehicleStatus& status = *bike.GetVehicleStatus();
    status.DestroyReplace = {};
    status.OnHit(DamageType::Instant, nullptr, status.Health.Max * 2, bike.Position(), engine::kUp);
    Steps(2);
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_TRUE(player->IsDead()) << "the rider walked away from it";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(VehicleTest, ACarDrivenIntoDeepWaterSinksItsEngineDiesAndItsDriverDrowns) {
    Sea({60, 40, 40});
    struct Drowned : IEvent {
        int count = 0;
        void VehicleDrawingEvent(DrivableVehicle*) override { ++count; }
    } drowned;
    hub->AddAchievement(drowned);
    // The robot's car sinks as any other, but a robot may always be boarded.
    const struct {
        const char* vehicle;
        bool enterable;
    } cases[] = {{"Sedan", false}, {"RoboCar", true}};
    float x = -20;
    for (const auto& [name, enterable] : cases) {
        SCOPED_TRACE(name);
        drowned.count = 0;
        DrivableVehicle& car = Take(std::string("templates/vehicles/") + name + ".yaml", {x += 20, 0.05f, 0});
        Steps(2);
        VehicleController& controller = Seat(car);
        player->Health.Setup(100, 100);
        EXPECT_TRUE(controller.EngineEnabled());
        car.MainRigidbody()->MovePosition({x, 1, 40});
        ASSERT_TRUE(SecondsUntil(3, [&] { return car.DeepInWater; })) << "it never feels the water";
        Seconds(1);
        EXPECT_FALSE(controller.EngineEnabled());
        EXPECT_GT(drowned.count, 10) << "every step the driver drowns";
        EXPECT_LT(player->Health.Current, 100);
        EXPECT_EQ(car.IsAbleToEnter(), enterable);
        interactions->InstantExitVehicle(false);
        Steps(2);
    }
    hub->RemoveAchievement(drowned);
}

// A car the hero takes from a chasing officer, plain or armed, no longer drives itself under him.
TEST_F(VehicleTest, TakingTheWheelStopsTheAutopilotThatDroveTheCar) {
    float x = 0;
    for (const char* name : {"Police", "Armored"}) {
        SCOPED_TRACE(name);
        DrivableVehicle& car = Take(std::string("templates/vehicles/") + name + ".yaml", {x += 15, 0.05f, 0});
        Steps(2);
        auto& autopilot = car.Owner().AddChild("Autopilot").Add<Autopilot>();
        autopilot.InitChase(*car.MainRigidbody());
        ASSERT_TRUE(autopilot.IsWorking());
        Seat(car);
        EXPECT_FALSE(autopilot.IsWorking()) << "the autopilot still drives the hero's car";
        interactions->InstantExitVehicle(false);
        Steps(2);
    }
}

// The fire cuts a driven car's engine for good: it stays off, step after step on dry land, until a repair puts the fire
// out; then it runs again.
TEST_F(VehicleTest, ABurningCarsEngineStaysOffUntilARepairPutsTheFireOut) {
    DrivableVehicle& car = Take(kSedan);
    Steps(2);
    VehicleController& controller = Seat(car);
    VehicleStatus& status = *car.GetVehicleStatus();
    Steps(2);
    ASSERT_TRUE(controller.EngineEnabled());
    status.OnHit(DamageType::Bullet, nullptr, status.Health.Max * 0.78f, car.Position(), engine::kUp);
    ASSERT_TRUE(status.Burned());
    for (int step = 0; step < 30; ++step) {
        Steps(1);
        ASSERT_FALSE(controller.EngineEnabled()) << "running again at step " << step;
    }
    status.Repair(status.Health.Max);
    Steps(2);
    EXPECT_TRUE(controller.EngineEnabled());
    interactions->InstantExitVehicle(false);
    Steps(2);
}

// A fitted part lends the car its health, mass and speed while it is on and takes them back off; a car nearly at full
// health stays full, and taking the part off never leaves more health than the lowered maximum.
TEST_F(VehicleTest, AFittedPartLendsTheCarItsBuffsWhileItIsOnAndPassesItsHitsToTheCar) {
    DrivableVehicle& car = Take(kSedan);
    Steps(1);
    VehicleStatus& status = *car.GetVehicleStatus();
    const float max = status.Health.Max;
    const struct {
        float health;  ///< the car's health before, as a share of its maximum
        DetailBuffs buffs;
        float fitted;  ///< health with the part on
        float fittedMax;
        float removed;  ///< health after the part is taken off again
    } cases[] = {
        {1.0f, {.HealthAdditional = 100}, max + 100, max + 100, max},
        {0.95f, {.HealthAdditional = 100}, max * 0.95f + 100, max + 100, max},
        {0.5f, {.HealthAdditional = 100}, max * 0.5f, max + 100, max * 0.5f},
        {1.0f, {.HealthRate = 0.5f}, max * 1.5f, max * 1.5f, max},
        {0.4f, {.HealthRate = 0.5f}, max * 0.6f, max * 1.5f, max * 0.6f},
    };
    engine::Object& plate = World().Create("plate");
    plate.SetParent(&car.Owner(), false);
    auto& collider = plate.Add<engine::BoxCollider>();
    auto& detail = plate.Add<VehicleDetail>();
    EXPECT_EQ(StruckEntity(&collider), nullptr) << "an unfitted part passes hits on";
    for (const auto& expected : cases) {
        status.Health.Setup(max * expected.health, max);
        detail.Buffs = expected.buffs;
        detail.SetVehicle(&car, &status, true);
        EXPECT_NEAR(status.Health.Current, expected.fitted, 0.01f) << expected.health;
        EXPECT_NEAR(status.Health.Max, expected.fittedMax, 0.01f) << expected.health;
        detail.Init();
        EXPECT_NEAR(status.Health.Max, expected.fittedMax, 0.01f) << "fitted twice, counted twice";
        detail.DeInit();
        EXPECT_NEAR(status.Health.Current, expected.removed, 0.01f) << expected.health;
        EXPECT_NEAR(status.Health.Max, max, 0.01f) << expected.health;
    }
    const float mass = car.MainRigidbody()->Mass();
    const float speed = car.MaxSpeed;
    detail.Buffs = {.DetailMass = 150, .MaxSpeedDelta = 20};
    detail.SetVehicle(&car, &status, true);
    EXPECT_FLOAT_EQ(car.MainRigidbody()->Mass(), mass + 150);
    EXPECT_FLOAT_EQ(car.MaxSpeed, speed + 20);
    EXPECT_EQ(StruckEntity(&collider), &status) << "a shot at the part misses the car";
    detail.DeInit();
    EXPECT_FLOAT_EQ(car.MainRigidbody()->Mass(), mass);
    EXPECT_FLOAT_EQ(car.MaxSpeed, speed);
}

}  // namespace
}  // namespace game
