#include "VehicleFixture.h"
#include "engine/physics/WheelCollider.h"
#include "game/foundation/audio/SoundManager.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/DrivableHelicopter.h"
#include "game/vehicles/DrivableTank.h"
#include "game/vehicles/controllers/HelicopterController.h"
#include "game/vehicles/controllers/TankController.h"
#include "game/vehicles/weapons/VehicleGuns.h"

namespace game {
namespace {

TEST(HelicopterRulesTest, ClimbAgainstTheMotionBrakesItFirstAndTheCeilingForcesItDown) {
    EXPECT_FLOAT_EQ(heli::VerticalForce(0, 1, 0.2f, 6, 20, 10, 600, 0.02f), 0.2f);
    EXPECT_FLOAT_EQ(heli::VerticalForce(1, 1, 0.2f, 6, 20, 10, 600, 0.02f), 1.2f);
    const float braking = heli::VerticalForce(5, -1, 0.2f, 6, 20, 10, 600, 0.02f);
    EXPECT_GT(braking, 0) << "a climb is braked, not reversed at once";
    EXPECT_LT(braking, 5);
    EXPECT_FLOAT_EQ(heli::VerticalForce(0.04f, -1, 0.2f, 6, 20, 10, 600, 0.02f), -0.16f)
        << "0 to one decimal: it sinks";
    EXPECT_FLOAT_EQ(heli::VerticalForce(5, 1, 0.2f, 6, 20, 600, 600, 0.02f), -20);
}

TEST(TankRulesTest, TracksShareThrottleAndSteeringAndHoldGentlyAtRest) {
    // Steering alone: the sides pull against each other.
    EXPECT_FLOAT_EQ(tank::WheelTorque(0, 1, 1, false, true, 0, 0, 250, 1), 250);
    EXPECT_FLOAT_EQ(tank::WheelTorque(0, 1, -1, false, true, 0, 0, 250, 1), -250);
    EXPECT_EQ(tank::WheelTorque(1, 0, 1, false, true, 1000, 20, 250, 1), 0) << "a wheel past 1000 rpm";
    EXPECT_EQ(tank::WheelTorque(1, 0, 1, false, false, 0, 20, 250, 1), 0) << "a wheel in the air";
    EXPECT_FLOAT_EQ(tank::WheelTorque(-1, 0, 1, true, true, -10, 20, 250, 1), -250);
    EXPECT_EQ(tank::WheelTorque(-1, 0, 1, true, true, -10, 31, 250, 1), 0);
    EXPECT_FLOAT_EQ(tank::WheelBrake(0, 0, 10, 0, 250), 50);
    EXPECT_EQ(tank::WheelBrake(0, 1, 10, 0, 250), 0) << "it pivots freely";
    EXPECT_FLOAT_EQ(tank::WheelBrake(-1, 0, 40, 60, 250), 250);
    EXPECT_EQ(tank::WheelBrake(-1, 0, 40, 40, 250), 0) << "slow enough: it reverses";
}

TEST_F(VehicleTest, AHelicopterLiftsOffFiresAndLands) {
    DrivableVehicle& heli = Take("templates/vehicles/Helicopter.yaml");
    Seconds(1);
    const float ground = heli.Position().y;
    auto& controller = dynamic_cast<HelicopterController&>(Drive(heli));
    Seconds(controller.EnterDelay + 0.2f);
    inputs.Climb = 1;
    ASSERT_TRUE(SecondsUntil(15, [&] { return heli.Position().y > ground + 15; })) << heli.Position().y;
    inputs.Climb = 0;
    inputs.Fire = true;
    inputs.Fire2 = true;
    Seconds(2);
    auto* guns = dynamic_cast<DrivableHelicopter&>(heli).Gun()->Get<HelicopterGunController>();
    EXPECT_GT(guns->Minigun()->Shots(), 10);
    EXPECT_GT(guns->Rockets()->Shots(), 2);
    inputs = {};
    inputs.Climb = -1;
    ASSERT_TRUE(SecondsUntil(30, [&] { return controller.IsGrounded(); })) << heli.Position().y;
    Seconds(2);
    EXPECT_LT(heli.Position().y, ground + 0.5f);
    EXPECT_GT(engine::Dot(heli.Up(), engine::kUp), 0.95f);
}

TEST_F(VehicleTest, AHelicopterWithoutACabinClipIsReleasedAtOnce) {
    DrivableVehicle& heli = Take("templates/vehicles/Helicopter.yaml");
    Seconds(0.5f);
    Drive(heli);
    Seconds(0.5f);
    heli.GetOut();
    EXPECT_EQ(events.Out, 1) << "the controller never came back";
    Seconds(3);
    EXPECT_EQ(events.Out, 1);
    EXPECT_EQ(dynamic_cast<DrivableHelicopter&>(heli).Gun(), nullptr);
}

TEST_F(VehicleTest, ATankPivotsOnTheSpotAndFiresItsCannon) {
    DrivableVehicle& tank = Take("templates/vehicles/Tank.yaml");
    Seconds(1);
    const engine::Vec3 start = tank.Position();
    const float heading = engine::EulerAngles(tank.Rotation()).y;
    Drive(tank);
    inputs.Steer = 1;
    Seconds(4);
    EXPECT_GT(std::abs(engine::DeltaAngle(heading, engine::EulerAngles(tank.Rotation()).y)), 45);
    EXPECT_LT(engine::Distance(engine::Flat(tank.Position()), engine::Flat(start)), 2) << "it drove off";
    inputs = {};
    inputs.Throttle = 1;
    Seconds(3);
    EXPECT_GT(engine::Distance(tank.Position(), start), 3) << "it does not drive";
    inputs = {};
    inputs.Fire = true;
    Seconds(3.2f);
    auto* turret = dynamic_cast<DrivableTank&>(tank).Gun()->Get<TankGunController>();
    EXPECT_EQ(turret->Cannon()->Shots(), 3) << "one shot a reload";
}

TEST_F(VehicleTest, ATankThatLosesItsEngineGivesItsSmokeBackOnceAndStopsHearingTheVolume) {
    DrivableVehicle& tank = Take("templates/vehicles/Tank.yaml");
    Seconds(0.5f);
    auto& controller = dynamic_cast<TankController&>(Drive(tank));
    ASSERT_EQ(controller.ParticlesInUse(), 2u);
    controller.DisableEngine();
    EXPECT_EQ(controller.ParticlesInUse(), 0u);
    inputs.Throttle = 1;
    Seconds(0.5f);
    tank.GetOut();
    EXPECT_EQ(events.Out, 1);
    // Given back once: the pool holds each smoke once, so two takes give two different copies.
    const auto smoke = Load("effects/Smoke.yaml");
    engine::Object* first = pool->GetFromPool(*smoke);
    engine::Object* second = pool->GetFromPool(*smoke);
    EXPECT_NE(first, second);
    const float heard = controller.CurrentVolume();
    SoundManager::instance().SetSoundValue(0.2f);
    EXPECT_FLOAT_EQ(controller.CurrentVolume(), heard) << "a pooled controller still follows the volume";
}

TEST_F(VehicleTest, BothMechsWalkAndFireOnlyWhileStanding) {
    for (const char* path : {"templates/vehicles/Spider.yaml", "templates/vehicles/Bigfoot.yaml"}) {
        DrivableVehicle& mech = Take(path, {30, 0.05f, 0});
        Seconds(1);
        const engine::Vec3 start = mech.Position();
        Drive(mech);
        inputs.Throttle = 1;
        Seconds(3);
        EXPECT_GT(engine::Distance(mech.Position(), start), 6) << path;
        auto* guns = dynamic_cast<DrivableMech&>(mech).GunController();
        ASSERT_NE(guns, nullptr);
        inputs.Fire = true;
        Seconds(0.5f);
        for (const auto& gun : guns->Guns()) EXPECT_EQ(gun->Shots(), 0) << "it fired on the move";
        inputs.Throttle = 0;
        // The guns face its back: it turns its back on the aim, which lies ahead without a camera.
        EXPECT_FALSE(guns->DirectionPermittedForShooting(mech.Forward()));
        EXPECT_TRUE(guns->DirectionPermittedForShooting(-mech.Forward()));
        inputs.Fire = false;
        inputs.Fire2 = true;
        Seconds(1);
        EXPECT_GT(guns->Launcher()->Shots(), 0) << path;
        inputs = {};
        mech.GetOut();
        Seconds(0.5f);
        pool->ReturnToPool(&mech.Owner());
    }
}

TEST_F(VehicleTest, TheArmedCarFiresHoodRoofAndTrunkGunsEachOnItsOwn) {
    DrivableVehicle& car = Take("templates/vehicles/Armored.yaml");
    Seconds(1);
    Drive(car);
    auto* slots = dynamic_cast<DrivableCarWithGuns&>(car).SlotsController.Get();
    ASSERT_NE(slots->GunController(), nullptr);
    EXPECT_TRUE(slots->HasRotatedGuns());
    for (CarPlaceType place : {CarPlaceType::Hood, CarPlaceType::Roof, CarPlaceType::Trunk}) {
        const auto launchers = slots->GunController()->LaunchersAt(place);
        ASSERT_FALSE(launchers.empty()) << static_cast<int>(place);
        slots->GunController()->ShootFromWeapon(place);
        for (VehicleLauncher* launcher : launchers) EXPECT_EQ(launcher->Shots(), 1);
    }
    EXPECT_EQ(slots->GunController()->LaunchersAt(CarPlaceType::Hood).front()->Shots(), 1) << "one button, one gun";
    car.GetOut();
    EXPECT_EQ(slots->GunController(), nullptr);
}

TEST_F(VehicleTest, AutomaticGunsArmAfreshEachTimeWithoutPilingUpLaunchers) {
    DrivableVehicle& car = Take("templates/vehicles/Armored.yaml");
    Steps(2);
    auto& guns = car.Owner().Add<BaseAutoPilotGunController>();
    guns.Init(car, nullptr);
    const size_t armed = guns.LauncherCount();
    ASSERT_EQ(armed, 5u);
    const size_t endsUsed = car.Owner().FindAllInChildren<VehicleLauncher>().size();
    for (int i = 0; i < 3; ++i) {
        guns.DeInit();
        guns.Init(car, nullptr);
    }
    EXPECT_EQ(guns.LauncherCount(), armed);
    EXPECT_EQ(car.Owner().FindAllInChildren<VehicleLauncher>().size(), endsUsed);
    EXPECT_EQ(SlotsOnCar::GetCodeBySlot({PartType::Weapon, CarPlaceType::Roof, {}}), 1004);
}

}  // namespace
}  // namespace game
