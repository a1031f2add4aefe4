#include "VehicleFixture.h"
#include "engine/physics/WheelCollider.h"
#include "game/combat/DriverStatus.h"
#include "game/traffic/DummyDriver.h"
#include "game/vehicles/DrivableMotorcycle.h"
#include "game/vehicles/controllers/MotorcycleController.h"
#include "game/vehicles/weapons/CarWeaponController.h"
#include "game/vehicles/weapons/VehicleGuns.h"

namespace game {
namespace {

constexpr const char* kMotorcycle = "templates/vehicles/Motorcycle.yaml";
constexpr const char* kBicycle = "templates/vehicles/Bicycle.yaml";

TEST(TwoWheelerExitTest, TheRiderLeavesByTheFreeSideAndUpOnlyWhenBothAreBlocked) {
    const engine::Vec3 left{-1, 0, 0};
    const engine::Vec3 right{1, 0, 0};
    struct Case {
        bool leftBlocked;
        bool rightBlocked;
        engine::Vec3 offset;
        bool blocked;
    };
    const Case cases[] = {
        {false, false, engine::kZero, false},
        {true, false, right, false},
        {false, true, left, false},
        {true, true, engine::kUp * 3.0f, true},
    };
    for (const Case& one : cases) {
        engine::Vec3 offset;
        EXPECT_EQ(TwoWheelerExit(one.leftBlocked, one.rightBlocked, left, right, 3, offset), one.blocked);
        EXPECT_EQ(offset, one.offset) << one.leftBlocked << one.rightBlocked;
    }
}

class MotorcycleTest : public VehicleTest {
protected:
    engine::Object& Wall(const engine::Vec3& at, const engine::Vec3& size) {
        engine::Object& wall = World().Create("wall");
        wall.Layer = engine::LayerNamed("SimpleStaticObject");
        wall.SetPosition(at);
        wall.Add<engine::BoxCollider>().SetSize(size);
        return wall;
    }
};

TEST_F(MotorcycleTest, AWallOnTheLeftSendsTheRiderOutOnTheRight) {
    Wall({-0.75f, 1, 0}, {0.3f, 2, 4});
    DrivableVehicle& bike = Take(kMotorcycle);
    Seconds(0.5f);
    engine::Object& rider = World().Create("rider");
    rider.SetPosition(bike.Position() + engine::kUp);
    engine::Vec3 offset;
    EXPECT_FALSE(
        bike.IsDoorBlockedOffset(engine::MaskOf(engine::LayerNamed("SimpleStaticObject")), &rider, offset, false));
    EXPECT_GT(engine::Dot(rider.Position() + offset - bike.Position(), bike.Right()), 0.5f) << "into the wall";
}

TEST_F(MotorcycleTest, ACrashThrowsTheRiderOffAsARagdoll) {
    Wall({0, 1, 60}, {10, 2, 1});
    DrivableVehicle& bike = Take(kMotorcycle);
    Seconds(0.5f);
    Seat(bike);
    inputs.Throttle = 1;
    ASSERT_TRUE(SecondsUntil(8, [&] { return !interactions->inVehicle; }))
        << bike.Speed() << " km/h at " << bike.Position().x << ", " << bike.Position().z;
    EXPECT_NE(player->CurrentRagdoll(), nullptr) << "the rider was put down on his feet";
    EXPECT_EQ(bike.Controller(), nullptr);
    EXPECT_EQ(events.Out, 1);
}

// Something solid met at the rider's height at speed throws him off; a sensor of another car there does not, nor a
// pole met at a walk, nor one at his shoulder that he rides past.
TEST_F(MotorcycleTest, APoleAtTheRidersHeightThrowsHimOffTheSaddle) {
    struct Case {
        bool sensor;
        float speed;  ///< m/s the bike meets it at
        bool thrown;
        float across = 0;  ///< metres to his right of his middle
    };
    float x = 0;
    for (const Case& c :
         {Case{true, 8, false}, Case{false, 8, true}, Case{false, 1.5f, false}, Case{false, 8, false, 0.4f}}) {
        SCOPED_TRACE(testing::Message() << (c.sensor ? "a sensor" : "a pole") << " at " << c.speed << " m/s");
        DrivableVehicle& bike = Take(kMotorcycle, {x, 0.05f, 0});
        x += 20;
        Seconds(0.5f);
        engine::Object* volume = bike.Owner().Find("RiderTrigger");
        ASSERT_NE(volume, nullptr);
        Seat(bike);
        Seconds(3);
        ASSERT_TRUE(interactions->inVehicle);
        bike.MainRigidbody()->SetVelocity(bike.Forward() * c.speed);
        engine::Object& pole =
            Wall(volume->Position() + bike.Forward() * 0.2f + bike.Right() * c.across, {0.2f, 0.6f, 0.2f});
        if (c.sensor) pole.Layer = engine::LayerNamed("CollisionSensor");
        Steps(4);
        EXPECT_EQ(interactions->inVehicle, !c.thrown) << (c.thrown ? "he rode through the pole" : "it threw him");
        if (c.thrown) {
            EXPECT_NE(player->CurrentRagdoll(), nullptr);
        }
        if (interactions->inVehicle) interactions->InstantExitVehicle(false);
        pole.Destroy();
        if (player->CurrentRagdoll()) player->ResetRagdoll();
        Steps(2);
    }
}

// What the rider's body meets throws him off only when it closes on him at 5 m/s or more, seen from above: met head
// on at speed, not at a walk, nor brushed at his shoulder as he passes or turns up onto the kerb beside it.
TEST(BikeTriggerTest, OnlyWhatClosesOnTheRiderAtSpeedKnocksHimOff) {
    const engine::Vec3 ahead = engine::kForward, side = engine::kRight;
    const struct {
        const char* what;
        engine::Vec3 bike, other, toOther;
        bool knocks;
    } cases[] = {
        {"a pole met at speed", ahead * 8.0f, engine::kZero, ahead * 0.3f, true},
        {"a pole met at a walk", ahead * 1.5f, engine::kZero, ahead * 0.3f, false},
        {"a person walking into him", engine::kZero, -ahead * 1.5f, ahead * 0.3f, false},
        {"a car's worth of closing speed", ahead * 3.0f, -ahead * 3.0f, ahead * 0.3f, true},
        {"something going his way", ahead * 10.0f, ahead * 9.0f, ahead * 0.3f, false},
        // The trunk of the kerb's tree at his shoulder as he rides up at 28 km/h, turned 20 degrees towards it.
        {"a trunk brushed at his shoulder", engine::Normalized(ahead + side * 0.36f) * 7.8f, engine::kZero,
         side * 0.34f, false},
        {"a trunk met half on at 28 km/h", engine::Normalized(ahead + side) * 7.8f, engine::kZero, side * 0.3f, true},
        {"a pole dead in his middle", ahead * 8.0f, engine::kZero, engine::kUp * 0.2f, true},
        {"a post he has passed", ahead * 8.0f, engine::kZero, -ahead * 0.3f, false},
    };
    for (const auto& c : cases) EXPECT_EQ(BikeTrigger::KnocksOff(c.bike, c.other, c.toOther), c.knocks) << c.what;
}

// A motorcycle knocked over is stood on its wheels when the hero goes to ride it.
// Riding off on a bicycle, as in driving off in a plain car, the weapon panel lets go of the last armed car's guns.
TEST_F(MotorcycleTest, RidingOffOnABicycleTheWeaponPanelLetsGoOfTheLastCarsGuns) {
    World().Create("CarWeapons").Add<CarWeaponController>();
    engine::Object& gun = World().Create("gun");
    auto* mounted = &gun.Add<RangedCarWeapon>();
    auto* launcher = &gun.AddChild("barrel").Add<VehicleLauncher>();
    for (const char* path : {kBicycle, "templates/vehicles/Sedan.yaml"}) {
        SCOPED_TRACE(path);
        const CarWeaponController::WeaponMap armed{{mounted, {launcher}}};
        CarWeaponController::InitWeapons(&armed);
        ASSERT_EQ(CarWeaponController::ShownLaunchers(), 1u);
        DrivableVehicle& ride = Take(path, {10, 0.05f, 0});
        Seconds(0.5f);
        Drive(ride);
        EXPECT_EQ(CarWeaponController::ShownLaunchers(), 0u) << "the panel still stands for the car's guns";
        ride.GetOut();
        Seconds(1);
        pool->ReturnToPool(&ride.Owner());
    }
}

TEST_F(MotorcycleTest, AMotorcycleLyingOnItsSideIsStoodUpForItsRider) {
    DrivableVehicle& bike = Take(kMotorcycle);
    Seconds(0.5f);
    bike.MainRigidbody()->MoveRotation(engine::Euler(0, 30, 90));
    Seconds(1.5f);
    ASSERT_LT(engine::Dot(bike.Up(), engine::kUp), 0.2f) << "it does not lie";
    player->SetPosition(bike.Position() - engine::kRight * 2.5f);
    Interactions().LastDrivableVehicle = &bike;
    interactions->GetIntoVehicle();
    EXPECT_GT(engine::Dot(bike.Up(), engine::kUp), 0.99f) << "it still lies";
    EXPECT_NEAR(engine::EulerAngles(bike.Rotation()).y, 30, 1) << "it turned away";
    Seconds(3);
    EXPECT_GT(engine::Dot(bike.Up(), engine::kUp), 0.9f) << "it fell over again";
}

TEST_F(MotorcycleTest, ARiderRidesOffStaysUpAndLeansIntoATurn) {
    DrivableVehicle& bike = Take(kMotorcycle);
    Seconds(0.5f);
    Seat(bike);
    inputs.Throttle = 1;
    Seconds(4);
    EXPECT_GT(bike.Position().z, 30) << "it went nowhere";
    EXPECT_GT(bike.Speed(), 40);
    inputs.Throttle = 0.4f;
    inputs.Steer = 1;
    float mostRoll = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        mostRoll = std::max(mostRoll, std::abs(engine::DeltaAngle(0, engine::EulerAngles(bike.Rotation()).z)));
    }
    EXPECT_GT(mostRoll, 10) << "it turns bolt upright";
    EXPECT_LT(mostRoll, 60);
    EXPECT_TRUE(interactions->inVehicle);
}

// Ridden flat out over a run of low bumps laid across the road at a slant, the motorcycle keeps its wheels the size
// they were made and stays on its line: no wheel swells in the air to land big and pitch it up.
TEST_F(MotorcycleTest, OverBumpsAtSpeedTheMotorcycleKeepsItsWheelsAndItsLine) {
    for (int i = 1; i < 30; ++i) {
        engine::Object& bump = World().Create("bump");
        bump.Layer = engine::LayerNamed("Terrain");
        bump.SetPosition({0, 0, static_cast<float>(i) * 9});
        bump.SetRotation(engine::Euler(0, 12, 0));
        bump.Add<engine::BoxCollider>().SetSize({8, 0.08f, 0.5f});
    }
    DrivableVehicle& bike = Take(kMotorcycle);
    Seconds(0.5f);
    const auto wheels = bike.Owner().FindAllInChildren<engine::WheelCollider>(true);
    ASSERT_EQ(wheels.size(), 2u);
    const float made = wheels[0]->Radius;
    Seat(bike);
    inputs.Throttle = 1;
    float biggest = 0;
    bool airborne = false;
    for (int i = 0; i < static_cast<int>(8 / engine::Time::kStep); ++i) {
        Steps(1);
        for (const engine::WheelCollider* wheel : wheels) {
            biggest = std::max(biggest, wheel->Radius);
            airborne = airborne || !wheel->IsGrounded();
        }
    }
    ASSERT_TRUE(airborne) << "the bumps never lifted a wheel";
    EXPECT_LE(biggest, made + 0.001f) << "a wheel swelled in the air";
    EXPECT_GT(bike.Position().z, 120) << "the bumps held it back";
    EXPECT_LT(std::abs(bike.Position().x), 0.5f) << "it veered";
    EXPECT_LT(std::abs(engine::DeltaAngle(0, engine::EulerAngles(bike.Rotation()).y)), 2) << "it turned off its line";
    EXPECT_TRUE(interactions->inVehicle);
}

TEST_F(MotorcycleTest, TheBicycleJumpsOffItsRearWheelAndCostsStamina) {
    DrivableVehicle& bike = Take(kBicycle);
    Seconds(1);
    Seat(bike);
    player->stats.stamina.Setup(100, 100);
    Seconds(0.5f);
    const float ground = bike.Position().y;
    const float stamina = player->stats.stamina.Current;
    inputs.Jump = true;
    float highest = ground;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        highest = std::max(highest, bike.Position().y);
    }
    EXPECT_GT(highest - ground, 0.3f);
    EXPECT_LT(player->stats.stamina.Current, stamina);
}

// A motorcycle taken from its rider keeps the hero out of a shot's reach for two seconds, while the rider is thrown
// off; his own parked bike, or a car taken from its driver, puts him within reach at once.
TEST_F(MotorcycleTest, ABikeTakenFromItsRiderKeepsTheHeroOutOfReachForTwoSeconds) {
    folder.Write("templates/test/RiderModel.yaml", "children:\n  metarig: {children: {hips: {}}}\n");
    struct Case {
        const char* vehicle;
        bool ridden;
        bool reachableAtOnce;
    };
    const Case cases[] = {
        {kMotorcycle, true, false},
        {kMotorcycle, false, true},
        {"templates/vehicles/Sedan.yaml", true, true},
    };
    float x = 0;
    for (const Case& one : cases) {
        SCOPED_TRACE(std::string(one.vehicle) + (one.ridden ? " ridden" : " parked"));
        DrivableVehicle& vehicle = Take(one.vehicle, {x += 10, 0.05f, 0});
        Seconds(0.5f);
        if (one.ridden) {
            auto& dummy = World().Create("rider").Add<DummyDriver>();
            dummy.Owner().SetParent(&vehicle.Owner(), false);
            dummy.DriverModel = Load("templates/test/RiderModel.yaml");
            dummy.InitDriver(vehicle);
            ASSERT_TRUE(dummy.HaveDriver());
        }
        Seat(vehicle);
        DriverStatus* figure = interactions->InitiatedDriverStatus();
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->Owner().ActiveInHierarchy(), one.reachableAtOnce);
        Seconds(1.8f);
        EXPECT_EQ(figure->Owner().ActiveInHierarchy(), one.reachableAtOnce) << "within the two seconds";
        Seconds(0.4f);
        EXPECT_TRUE(figure->Owner().ActiveInHierarchy()) << "still out of reach after two seconds";
        interactions->InstantExitVehicle(false);
        Steps(1);
    }
}

// A rider thrown off is pushed back at his hips and along his spine. The spine's push goes to the spine's own body,
// else to the nearest one above it: in a person's jointed ragdoll the spine is bare and the chest carries the body,
// which a push looked for on the spine alone never reached.
TEST_F(MotorcycleTest, AThrownRidersSpinePushGoesToTheNearestBodyOfHisSpine) {
    folder.Write("templates/test/OwnSpine.yaml",
                 "children: {metarig: {children: {hips: {children: {spine: {components: {Rigidbody: {}}, children: "
                 "{chest: {components: {Rigidbody: {}}}}}}}}}}\n");
    folder.Write("templates/test/ArmFirst.yaml",
                 "children: {metarig: {children: {hips: {children: {spine: {children: {shoulder: {children: {arm: "
                 "{components: {Rigidbody: {}}}}}, chest: {components: {Rigidbody: {}}}}}}}}}}\n");
    folder.Write("templates/test/NoSpine.yaml",
                 "children: {metarig: {children: {hips: {components: {Rigidbody: {}}}}}}\n");
    struct Case {
        const char* ragdoll;
        const char* pushed;  ///< below the hips; null for none
    };
    const Case cases[] = {
        {"templates/npc/ragdolls/civilian_1_ragdoll.yaml", "spine/chest"},
        {"templates/test/OwnSpine.yaml", "spine"},
        {"templates/test/ArmFirst.yaml", "spine/chest"},
        {"templates/test/NoSpine.yaml", nullptr},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.ragdoll);
        engine::Object& body = World().Instantiate(*Load(one.ragdoll));
        engine::Object* hips = body.Find("metarig/hips");
        ASSERT_NE(hips, nullptr);
        engine::Object* pushed = one.pushed ? hips->Find(one.pushed) : nullptr;
        engine::Rigidbody* expected = pushed ? pushed->Get<engine::Rigidbody>() : nullptr;
        ASSERT_EQ(expected == nullptr, one.pushed == nullptr) << "the template has no body there";
        EXPECT_EQ(SpineBody(*hips), expected);
    }
}

// While the hero is still lifted onto the saddle, the pedals and the jump do nothing; once he sits, W rides off.
TEST_F(MotorcycleTest, TheBicycleWaitsForItsRiderToSitBeforeItRides) {
    DrivableVehicle& bike = Take(kBicycle);
    Seconds(1);
    Seat(bike);
    player->stats.stamina.Setup(100, 100);
    interactions->sitInVehicle = false;
    const engine::Vec3 start = bike.Position();
    inputs.Throttle = 1;
    inputs.Jump = true;
    Seconds(1);
    EXPECT_LT(engine::Distance(bike.Position(), start), 0.2f) << "it rode off while he was mounting";
    inputs.Jump = false;
    interactions->sitInVehicle = true;
    Seconds(2);
    EXPECT_GT(engine::Distance(bike.Position(), start), 1) << "seated, he cannot ride it";
}

// Ridden, the bicycle weighs its rider's share too: it must roll on its springs, not sink on them into the street,
// and carry the rider along on the saddle.
TEST_F(MotorcycleTest, TheRiddenBicycleRollsOnItsSpringsWithItsRiderAboard) {
    DrivableVehicle& bike = Take(kBicycle);
    Seconds(1);
    const float parked = bike.Position().y;
    Seat(bike);
    player->stats.stamina.Setup(100, 100);
    inputs.Throttle = 1;
    float lowest = parked;
    for (int i = 0; i < 180; ++i) {
        Steps(1);
        lowest = std::min(lowest, bike.Position().y);
    }
    EXPECT_GT(engine::Length(bike.Position() - engine::Vec3(0, parked, 0)), 2) << "it went nowhere";
    EXPECT_GT(lowest, parked - 0.15f) << "it sinks into the street";
    for (engine::WheelCollider* wheel : bike.Owner().FindAllInChildren<engine::WheelCollider>(true)) {
        EXPECT_TRUE(wheel->IsGrounded());
        EXPECT_GT(wheel->Extension(), 0.02f) << "the suspension bottoms out";
    }
    EXPECT_LT(engine::Length(player->Position() - bike.Position()), 1.5f) << "the rider stayed behind";
}

// Getting off a motorcycle still rolling at a middling speed, the rider jumps up off the saddle and lands on his feet
// behind it, and the bike rolls on without him.
TEST_F(MotorcycleTest, OffARollingMotorcycleTheRiderJumpsClearAndTheBikeRollsOnFree) {
    DrivableVehicle& bike = Take(kMotorcycle);
    Seconds(0.5f);
    Seat(bike);
    inputs.Throttle = 0.4f;
    ASSERT_TRUE(SecondsUntil(5, [&] { return bike.Speed() > 12; }));
    inputs = {};
    const engine::Vec3 saddle = player->Position();
    interactions->GetOutFromVehicle(false);
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "below 20 km/h he keeps his feet";
    EXPECT_EQ(player->Owner().Parent(), nullptr);
    EXPECT_GT(player->Position().y, saddle.y + 0.5f) << "he did not jump up off the saddle";
    Steps(2);
    EXPECT_GT(bike.Speed(), 7) << "the bike stopped dead as he jumped";
}

// With the throttle alone the motorcycle holds its heading all the way to its top speed, at the physics' own rate and
// at the screen's; nothing but the rider keeps two wheels in line straight.
TEST_F(MotorcycleTest, TheThrottleAloneRunsTheMotorcycleStraightToItsTopSpeed) {
    for (const float frame : {engine::Time::kStep, 1.0f / 60}) {
        DrivableVehicle& bike = Take(kMotorcycle, {frame > engine::Time::kStep ? 20.0f : 0.0f, 0.05f, 0});
        const float startX = bike.Position().x;
        Seconds(0.5f);
        Seat(bike);
        inputs = {};
        inputs.Throttle = 1;
        for (int i = 0; i < static_cast<int>(15 / frame); ++i) World().Frame(frame);
        EXPECT_GT(bike.Speed(), 110) << "frame " << frame;
        // Before the rider held it, it wandered 16 m off its line in 400 m.
        EXPECT_LT(std::abs(bike.Position().x - startX), 0.005f * bike.Position().z)
            << "it veered off its line in " << bike.Position().z << " m";
        EXPECT_LT(std::abs(engine::DeltaAngle(0, engine::EulerAngles(bike.Rotation()).y)), 1);
        interactions->GetOutFromVehicle(false);
        Seconds(3);
    }
    // The rider steers through it: a turn still turns.
    DrivableVehicle& bike = Take(kMotorcycle, {-40, 0.05f, 0});
    Seconds(0.5f);
    Seat(bike);
    inputs.Throttle = 0.6f;
    Seconds(3);
    inputs.Steer = 1;
    Seconds(1.5f);
    EXPECT_GT(engine::DeltaAngle(0, engine::EulerAngles(bike.Rotation()).y), 30) << "it will not turn right";
}

// The bars turn with the front wheel, each way, on both two-wheelers, and stand straight again once the rider is off.
TEST_F(MotorcycleTest, TheBarsTurnWithTheFrontWheelAndStraightenWhenTheRiderGetsOff) {
    struct Kind {
        const char* path;
        const char* bars;
    };
    for (const Kind& kind : {Kind{kMotorcycle, "Forks"}, Kind{kBicycle, "Bars"}}) {
        SCOPED_TRACE(kind.path);
        DrivableVehicle& bike = Take(kind.path);
        Seconds(0.5f);
        engine::Object* bars = FindNamed(bike.Owner(), kind.bars);
        engine::Object* wheel = FindNamed(bike.Owner(), "WheelF");
        ASSERT_NE(bars, nullptr);
        ASSERT_NE(wheel, nullptr);
        // Seen from above in the bike's own frame: degrees to the right of straight ahead. A wheel's spin leaves its
        // axle, its right, where the steering put it.
        const auto heading = [&](const engine::Object& part) {
            const engine::Vec3 right = engine::Inverse(bike.Rotation()) * part.Right();
            return std::atan2(-right.z, right.x) * engine::kRadToDeg;
        };
        Seat(bike);
        for (const float steer : {1.0f, -1.0f}) {
            inputs.Steer = steer;
            Seconds(1);
            EXPECT_GT(heading(*bars) * steer, 15) << "the bars stay straight, steering " << steer;
            EXPECT_NEAR(heading(*bars), heading(*wheel), 2) << "the bars and the wheel part, steering " << steer;
        }
        interactions->GetOutFromVehicle(false);
        Seconds(3);
        ASSERT_FALSE(interactions->inVehicle);
        EXPECT_NEAR(heading(*bars), 0, 0.5f) << "the bars stay turned on the parked bike";
    }
}

}  // namespace
}  // namespace game
