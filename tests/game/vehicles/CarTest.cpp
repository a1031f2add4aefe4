#include <algorithm>
#include <cmath>
#include <set>

#include "VehicleFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/navigation/detail/TileCells.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/scene/MeshRenderer.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/VehicleSpecific.h"

namespace game {
namespace {

constexpr const char* kSedan = "templates/vehicles/Sedan.yaml";

float Kmh(DrivableVehicle& car) {
    return car.Speed();
}
float Uprightness(const DrivableVehicle& car) {
    return engine::Dot(car.Up(), engine::kUp);
}

TEST(CarRulesTest, ThrottleAgainstTheRollBrakesAndTheLimitNeverBlocksBraking) {
    EXPECT_TRUE(car::IsBraking(-1, 30));
    EXPECT_TRUE(car::IsBraking(1, -5));
    EXPECT_FALSE(car::IsBraking(1, 30));
    EXPECT_FALSE(car::IsBraking(-1, 0.9f)) << "under 1 km/h nothing counts as braking";

    EXPECT_TRUE(car::MayDrive(99, 1, 100, 50));
    EXPECT_FALSE(car::MayDrive(100, 1, 100, 50));
    EXPECT_TRUE(car::MayDrive(120, -1, 100, 50)) << "braking at the limit";
    EXPECT_FALSE(car::MayDrive(-50, -1, 100, 50)) << "reversing stops at half";
    EXPECT_TRUE(car::MayDrive(-50, 1, 100, 50)) << "forward while rolling back at the cap";
}

// The driver's steering: at a corner's pace a key held turns the wheels to the lock in about a third of a second, at a
// cruise in about a second; let go they are straight in a fifth, and across to the other lock they first come
// straight at that quicker rate; a stick's half push is held.
TEST(CarRulesTest, TheDriversSteeringTurnsInQuickAtACornersPaceSlowAtACruiseAndLetsGoInAFifth) {
    struct Case {
        float kmh, from, input, seconds, reached;
    };
    const Case cases[] = {
        {10, 0, 1, 0.175f, 0.5f}, {10, 0, 1, 0.35f, 1},         {10, 0, 1, 2, 1},
        {60, 0, 1, 0.45f, 0.5f},  {60, 0, 1, 0.9f, 1},          {60, 1, 0, 0.1f, 0.5f},
        {10, 1, 0, 0.2f, 0},      {10, 1, -1, 0.2f, 0},         {60, 1, -1, 0.65f, -0.5f},
        {10, 0, -0.5f, 1, -0.5f}, {10, -1, -0.5f, 0.1f, -0.5f},
    };
    constexpr float kFrame = 1.0f / 60;
    for (const Case& one : cases) {
        float steer = one.from;
        for (int frame = 0; frame < static_cast<int>(std::lround(one.seconds / kFrame)); ++frame)
            steer = car::SteerToward(steer, one.input, kFrame, one.kmh);
        EXPECT_NEAR(steer, one.reached, 0.05f)
            << one.kmh << " km/h, " << one.from << " to " << one.input << " for " << one.seconds << " s";
    }
}

TEST(CarRulesTest, AtTheLimitTheWheelsGetNoMotorTorque) {
    // A torque left from the step before would keep driving a car whose throttle is released.
    const car::WheelTorques limited = car::WheelTorque(false, false, 1, 600, 800000, 4);
    EXPECT_EQ(limited.Motor, 0);
    EXPECT_EQ(limited.Brake, 0);
    const car::WheelTorques driving = car::WheelTorque(true, false, 1, 600, 800000, 4);
    EXPECT_FLOAT_EQ(driving.Motor, 150);
    EXPECT_EQ(driving.Brake, 0);
    const car::WheelTorques braking = car::WheelTorque(true, true, -1, 600, 800000, 4);
    EXPECT_EQ(braking.Motor, 0);
    EXPECT_EQ(braking.Brake, 800000);
}

// Let go of the throttle, the engine pulls back against the way the car rolls, forwards or backwards, by the
// deceleration asked for, and never so much in a step that it would set the car rolling the other way.
TEST(CarRulesTest, OffTheThrottleTheEnginePullsTheCarToAStop) {
    struct Case {
        float speed;  ///< m/s
        float force;  ///< N along its forward axis
    };
    constexpr float kStep = 0.02f;
    for (const Case& c : {Case{14, -4200}, Case{-5, 4200}, Case{0.03f, -2100}, Case{0, 0}}) {
        EXPECT_FLOAT_EQ(car::CoastForce(1400, c.speed, 3, kStep), c.force) << c.speed << " m/s";
    }
    EXPECT_EQ(car::CoastForce(1400, 14, 3, 0), 0);
}

TEST(CarRulesTest, TheGearboxShiftsUpOneGearAPerTimeoutAndHalvesThePullEachTime) {
    const float step = car::SpeedToNextGear(100);
    EXPECT_FLOAT_EQ(step, 14);
    car::Gearbox box;
    box.Shift(1, 0, step, 0.9f, 0.02f);
    EXPECT_EQ(box.currGear, 0) << "at rest nothing shifts";
    box.Shift(1, 15, step, 0.9f, 0.02f);
    EXPECT_EQ(box.currGear, 1);
    EXPECT_LT(box.gearEffect, 0.6f);
    box.Shift(1, 40, step, 0.9f, 0.02f);
    EXPECT_EQ(box.currGear, 1) << "the next change waits for the timeout";
    for (int i = 0; i < 50; ++i) box.Shift(1, 40, step, 0.9f, 0.02f);
    EXPECT_EQ(box.currGear, 2);
}

// The sedan's front doors hang at their hinges and swing outwards: by themselves (a driver leaving, with entry
// locked while the door is on its way open), for the one who takes the wheel and when he leaves; a car taken while a
// door swings has it shut at once, and the car lets its driver go once the door has shut.
TEST_F(VehicleTest, ACarsFrontDoorsSwingOutAndShutAndNoneIsLeftOpen) {
    auto& car = dynamic_cast<DrivableCar&>(Take(kSedan));
    Seconds(1);
    engine::Object* left = car.Owner().Find("sedan/DoorFL");
    engine::Object* right = car.Owner().Find("sedan/DoorFR");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    const auto open = [](const engine::Object* door) {
        return engine::Angle(door->LocalRotation(), engine::kIdentity);
    };
    // How far the door's free end stands out from the car's side, in the car's frame.
    const auto out = [&](const engine::Object* door) {
        const engine::Vec3 end = car.Owner().InverseTransformPoint(door->TransformPoint({0, 0, -1}));
        return std::abs(end.x) - 0.9f;
    };

    car.OpenVehicleDoor(VehicleDoor::LeftDoor, false);
    EXPECT_FALSE(car.IsAbleToEnter()) << "entered while its door opens";
    Seconds(0.6f);
    EXPECT_GT(open(left), 50);
    EXPECT_GT(out(left), 0.7f) << "the door swung into the car";
    EXPECT_LT(open(right), 0.5f);
    Seconds(0.6f);
    EXPECT_TRUE(car.IsAbleToEnter()) << "still locked half way through the door's clip";
    Seconds(1);
    EXPECT_LT(open(left), 0.5f) << "left open";

    car.OpenVehicleDoor(VehicleDoor::RightDoor, false);
    Seconds(0.6f);
    EXPECT_GT(open(right), 50);
    EXPECT_GT(out(right), 0.7f) << "the door swung into the car";
    VehicleController& controller = Drive(car);
    Steps(1);
    EXPECT_LT(open(right), 0.5f) << "taken with its door swinging, the car keeps it open";
    Seconds(0.5f);
    EXPECT_LT(open(left), 0.5f) << "a driver seated at once opened a door";

    controller.Animate(car);
    Seconds(0.6f);
    EXPECT_GT(open(left), 50) << "no door for the driver getting in";
    Seconds(1.5f);
    EXPECT_LT(open(left), 0.5f);

    car.GetOut();
    Seconds(0.6f);
    EXPECT_GT(open(left), 50) << "no door for the driver getting out";
    EXPECT_EQ(events.Out, 0) << "let go before the door shut";
    Seconds(1.6f);
    EXPECT_LT(open(left), 0.5f);
    EXPECT_EQ(events.Out, 1);
    EXPECT_TRUE(car.IsAbleToEnter());
}

// A car put away while the hero stood by it stays his nearest, but the get-in button leaves it alone rather than
// open a door on it.
TEST_F(VehicleTest, TheGetInButtonLeavesACarThatWasPutAway) {
    DrivableVehicle& car = Take(kSedan);
    Seconds(1);
    Interactions().LastDrivableVehicle = &car;
    car.Owner().SetActive(false);
    EXPECT_NO_THROW(interactions->GetIntoVehicle());
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_FALSE(interactions->MovePlayerToVehicle());
    EXPECT_EQ(interactions->LastDrivableVehicle.Get(), nullptr);
}

// The get-in button comes up as the hero comes up to a vehicle, and then means the one whose body is beside him: by
// a car's front door, facing it, that is the car, though a bicycle parked by its nose has its middle nearer. It stays
// up until he is 6 m off.
TEST_F(VehicleTest, TheGetInButtonComesUpBesideAVehicleAndMeansTheOneHeStandsBy) {
    DrivableVehicle& car = Take(kSedan);
    DrivableVehicle& bike = Take("templates/vehicles/Bicycle.yaml", {-1.9f, 0.05f, 2.6f});
    Interactions();
    engine::Object& in = World().Create("in");
    engine::Object& out = World().Create("out");
    interactions->GetInVehicleButton = &in;
    interactions->GetOutVehicleButton = &out;
    Seconds(1);
    engine::Object& hero = player->Owner();
    struct Stop {
        engine::Vec3 at;
        bool shown;
        const DrivableVehicle* chosen;
        const char* what;
    };
    const Stop stops[] = {
        {{5.4f, 0.1f, 0}, false, nullptr, "4.5 m from the car's side"},
        {{-1.5f, 0.1f, 1.2f}, true, &car, "by the car's front door"},
        {{-5.5f, 0.1f, 1.2f}, true, nullptr, "walked 4.6 m off the car"},
        {{-9, 0.1f, 1.2f}, false, nullptr, "more than 6 m from both"},
    };
    ASSERT_GT(engine::Distance(car.Position(), stops[1].at), engine::Distance(bike.Position(), stops[1].at))
        << "the bicycle's middle should be the nearer";
    for (const Stop& stop : stops) {
        hero.SetPosition(stop.at);
        hero.SetRotation(engine::LookRotation(engine::kRight));
        Seconds(0.3f);
        EXPECT_EQ(in.ActiveSelf(), stop.shown) << stop.what;
        if (stop.chosen) {
            EXPECT_EQ(interactions->LastDrivableVehicle.Get(), stop.chosen) << stop.what;
        }
    }
}

TEST_F(VehicleTest, ACarReachesAHundredRoundsACornerWithoutRollingAndBrakesToAStop) {
    DrivableVehicle& car = Take(kSedan);
    Seconds(1);
    Drive(car);
    inputs.Throttle = 1;
    EXPECT_TRUE(SecondsUntil(12, [&] { return Kmh(car) >= 100; })) << Kmh(car) << " km/h";
    const float heading = engine::EulerAngles(car.Rotation()).y;

    // A turn at speed: it turns, it does not roll, and the tail slides a little.
    inputs.Throttle = 0.3f;
    inputs.Steer = 1;
    float leastUpright = 1;
    float mostSlip = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        leastUpright = std::min(leastUpright, Uprightness(car));
        const engine::Vec3 velocity = car.MainRigidbody()->Velocity();
        mostSlip = std::max(mostSlip, std::abs(engine::Dot(velocity, car.Right())));
    }
    EXPECT_GT(std::abs(engine::DeltaAngle(heading, engine::EulerAngles(car.Rotation()).y)), 45);
    EXPECT_GT(leastUpright, 0.95f) << "it rolled";
    EXPECT_GT(mostSlip, 0.5f) << "it grips without a hint of drift";
    EXPECT_LT(mostSlip, 12) << "it slides like ice";

    inputs = {};
    inputs.Throttle = -1;
    inputs.Steer = 0;
    EXPECT_TRUE(SecondsUntil(8, [&] { return Kmh(car) < 1; })) << Kmh(car) << " km/h";
    inputs.Throttle = 0;
    Seconds(1);
    EXPECT_LT(std::abs(Kmh(car)), 2);
}

TEST_F(VehicleTest, AtTheSpeedLimitTheEngineLetsGoAndReleasingTheThrottleSlowsTheCar) {
    DrivableVehicle& car = Take(kSedan);
    car.MaxSpeed = 40;
    Seconds(1);
    VehicleController& controller = Drive(car);
    inputs.Throttle = 1;
    ASSERT_TRUE(SecondsUntil(10, [&] { return Kmh(car) >= 40; }));
    Steps(1);
    for (const engine::WheelCollider* wheel : dynamic_cast<CarController&>(controller).WheelColliders()) {
        EXPECT_EQ(wheel->MotorTorque, 0);
    }
    inputs.Throttle = 0;
    const float atLimit = Kmh(car);
    Seconds(3);
    EXPECT_LT(Kmh(car), atLimit - 1) << "something still drives it";
}

/// The brake lamps lit over a driven vehicle's tail lamps, in the vehicle's own frame, lit or not.
std::vector<engine::Object*> BrakeLamps(DrivableVehicle& vehicle) {
    std::vector<engine::Object*> lamps;
    for (engine::MeshRenderer* renderer : vehicle.Owner().FindAllInChildren<engine::MeshRenderer>(true)) {
        engine::Object* parent = renderer->Owner().Parent();
        if (parent && parent->Name == "BrakeLights") lamps.push_back(&renderer->Owner());
    }
    return lamps;
}

// Braking at speed lights the lamps at the tail and the tyres squeal; rolling on, they are dark and quiet.
TEST_F(VehicleTest, BrakingLightsTheLampsAtTheTailAndSquealsTheTyres) {
    const struct {
        const char* vehicle;
        float tail;  ///< the local z the lamps sit behind
    } cases[] = {{"Sedan", -2.1f}, {"Hatch", -1.9f}, {"Van", -2.4f}, {"Motorcycle", -0.9f}};
    float x = 0;
    for (const auto& [name, tail] : cases) {
        SCOPED_TRACE(name);
        DrivableVehicle& vehicle = Take(std::string("templates/vehicles/") + name + ".yaml", {x += 20, 0.05f, 0});
        Seconds(1);
        VehicleController& controller = Seat(vehicle);
        const std::vector<engine::Object*> lamps = BrakeLamps(vehicle);
        ASSERT_EQ(lamps.size(), 2u) << "no brake lamps under the driven vehicle";
        inputs.Throttle = 1;
        Seconds(3);
        ASSERT_GT(Kmh(vehicle), 30);
        for (engine::Object* lamp : lamps) {
            EXPECT_FALSE(lamp->ActiveInHierarchy()) << "lit under throttle";
            EXPECT_LT(vehicle.Owner().InverseTransformPoint(lamp->Position()).z, tail) << "not at the tail";
        }
        inputs.Throttle = -1;
        Steps(10);
        for (engine::Object* lamp : lamps) EXPECT_TRUE(lamp->ActiveInHierarchy()) << "dark while braking";
        ASSERT_NE(controller.BrakeAudioSource.Get(), nullptr);
        EXPECT_TRUE(controller.BrakeAudioSource->IsPlaying()) << "no squeal braking at speed";
        inputs = {};
        Steps(3);
        for (engine::Object* lamp : lamps) EXPECT_FALSE(lamp->ActiveInHierarchy()) << "still lit, rolling on";
        EXPECT_FALSE(controller.BrakeAudioSource->IsPlaying());
        interactions->InstantExitVehicle(false);
        Seconds(1);
    }
}

// Each change up is heard: the engine takes the new gear's clip from the model's own list, not the vehicle's plainer
// sound set, and the gearbox knocks once as it changes.
TEST_F(VehicleTest, EachChangeUpKnocksOnceAndTheEngineTakesThatGearsOwnClip) {
    folder.Write("templates/test/PointSound.yaml", "components: {AudioSource: {PlayOnEnable: false}}\n");
    World().Create("Sounds").Add<PointSoundManager>().pointSound = Load("templates/test/PointSound.yaml");
    DrivableVehicle& car = Take(kSedan);
    Seconds(1);
    auto& controller = dynamic_cast<CarController&>(Drive(car));
    const CarSpecific* interior = car.Owner().FindInChildren<CarSpecific>(true);
    ASSERT_NE(interior, nullptr);
    ASSERT_NE(interior->GearShiftSound, nullptr);
    ASSERT_NE(controller.EngineAudioSource.Get(), nullptr);
    const auto& own = interior->EngineSounds;
    ASSERT_GT(own.size(), car.SoundsPrefab->EngineSounds.size()) << "the model has no clips of its own to read";

    inputs.Throttle = 1;
    int changesUp = 0;
    int knocks = 0;
    int gear = controller.CurrentGear();
    std::set<const engine::AudioSource*> knocking;
    for (int i = 0; i < static_cast<int>(12 / engine::Time::kStep); ++i) {
        Steps(1);
        if (controller.CurrentGear() > gear) ++changesUp;
        gear = controller.CurrentGear();
        for (const engine::AudioSource* source : World().FindAllOfType<engine::AudioSource>()) {
            if (source->IsPlaying() && source->Clip == interior->GearShiftSound) {
                if (knocking.insert(source).second) ++knocks;
            } else {
                knocking.erase(source);
            }
        }
        const size_t index = std::min(static_cast<size_t>(gear), own.size() - 1);
        ASSERT_EQ(controller.EngineAudioSource->Clip, own[index]) << "in gear " << gear;
    }
    EXPECT_GE(changesUp, 4) << Kmh(car) << " km/h";
    EXPECT_EQ(knocks, changesUp);
}

TEST_F(VehicleTest, ACarLeftUnderThrottleStaysWhereItWasLeft) {
    DrivableVehicle& car = Take(kSedan);
    Seconds(1);
    Drive(car);
    inputs.Throttle = 1;
    Seconds(0.5f);
    car.GetOut();
    const engine::Vec3 left = car.Position();
    Seconds(6);
    EXPECT_EQ(events.Out, 1) << "the car let its driver go (once its door had shut)";
    EXPECT_LT(std::abs(Kmh(car)), 1);
    EXPECT_LT(engine::Distance(car.Position(), left), 12) << "it drove off on its own";
    for (engine::WheelCollider* wheel : car.Owner().FindAllInChildren<engine::WheelCollider>()) {
        EXPECT_EQ(wheel->MotorTorque, 0);
    }
}

// A driver who dies at the wheel, or is thrown out of a crash, at speed leaves the car rolling on: it is not stopped
// dead on the spot as a driver who steps out at a walking pace stops it.
TEST_F(VehicleTest, ADriverThrownOutAtSpeedLeavesTheCarRollingOn) {
    DrivableVehicle& car = Take(kSedan);
    Seconds(1);
    Seat(car);
    inputs.Throttle = 1;
    Seconds(3);
    ASSERT_GT(Kmh(car), 30);
    inputs = {};
    interactions->GetOutFromVehicle(true);
    EXPECT_FALSE(interactions->inVehicle);
    Steps(2);
    EXPECT_GT(Kmh(car), 25) << "the car stopped dead as he went";
}

/// The slip angle of a car: degrees between where it points and where it goes, on the ground.
float SlipAngle(DrivableVehicle& car) {
    const engine::Vec3 velocity = engine::Flat(car.MainRigidbody()->Velocity());
    if (engine::Length(velocity) < 1) return 0;
    return std::abs(engine::SignedAngle(engine::Flat(car.Forward()), velocity, engine::kUp));
}

// An ordinary turn at 60 km/h keeps the car level and on its tyres' grip; a hard one at speed lets the tail step out a
// little, as a slide the car comes back from, never a spin.
TEST_F(VehicleTest, AnOrdinaryTurnGripsLevelAndAHardOneSlidesALittle) {
    struct Case {
        float speed;  ///< km/h held into the turn
        float steer;
        float leastSlip, mostSlip;  ///< degrees, the most reached in the turn
    };
    const Case cases[] = {{60, 0.2f, 0, 2.5f}, {90, 1, 3, 15}, {105, 1, 3, 15}};
    float x = 0;
    for (const Case& one : cases) {
        DrivableVehicle& car = Take(kSedan, {x, 0.05f, 0});
        x += 60;
        Seconds(1);
        Drive(car);
        inputs = {};
        inputs.Throttle = 1;
        ASSERT_TRUE(SecondsUntil(15, [&] { return Kmh(car) >= one.speed; })) << Kmh(car) << " km/h";
        inputs.Steer = one.steer;
        float leastUpright = 1, mostSlip = 0, turned = 0;
        const float heading = engine::EulerAngles(car.Rotation()).y;
        for (int i = 0; i < 100; ++i) {
            inputs.Throttle = Kmh(car) < one.speed ? 0.5f : 0;
            Steps(1);
            leastUpright = std::min(leastUpright, Uprightness(car));
            mostSlip = std::max(mostSlip, SlipAngle(car));
            turned = std::max(turned, std::abs(engine::DeltaAngle(heading, engine::EulerAngles(car.Rotation()).y)));
        }
        EXPECT_GT(leastUpright, 0.96f) << one.speed << " km/h, steer " << one.steer << ": it rolled";
        EXPECT_GT(turned, 40) << one.speed << " km/h, steer " << one.steer;
        EXPECT_GE(mostSlip, one.leastSlip) << one.speed << " km/h, steer " << one.steer << ": no slide";
        EXPECT_LE(mostSlip, one.mostSlip) << one.speed << " km/h, steer " << one.steer << ": it slides too far";
        car.GetOut();
    }
}

/// A wall of the city, and the car launched at it square at a speed.
class WallTest : public VehicleTest, public testing::WithParamInterface<std::pair<float, float>> {};

TEST_P(WallTest, AHeadOnHitCostsTenHealthPerMetreASecondFromSeven) {
    const auto [speed, damage] = GetParam();
    engine::Object& wall = World().Create("wall");
    wall.Layer = engine::LayerNamed("SimpleStaticObject");
    wall.SetPosition({0, 1.5f, 8});
    wall.Add<engine::BoxCollider>().SetSize({20, 3, 1});
    DrivableVehicle& car = Take(kSedan);
    Seconds(1);
    VehicleStatus& status = *car.GetVehicleStatus();
    const float before = status.Health.Current;
    car.MainRigidbody()->SetVelocity({0, 0, speed});
    Seconds(1.5f);
    EXPECT_NEAR(before - status.Health.Current, damage, damage * 0.12f + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, WallTest, testing::Values(std::pair{10.0f, 100.0f}, std::pair{6.0f, 0.0f}));

// A car that strikes a post with its corner swings round on it and strikes it again with its side: one crash, which
// costs its hardest blow once. A harder blow in it costs only what it has over the first; the same post struck
// again a second later, or another post at once, is a crash of its own.
TEST_F(VehicleTest, TheBlowsOfOneCrashIntoAPostCostItsHardestBlowOnce) {
    const auto post = [&](float x) -> engine::Collider& {
        engine::Object& made = World().Create("post");
        made.Layer = engine::LayerNamed("SimpleStaticObject");
        made.SetPosition({x, 2, 30});
        return made.Add<engine::BoxCollider>();
    };
    engine::Collider& first = post(-20);
    engine::Collider& second = post(20);
    DrivableVehicle& car = Take(kSedan);
    Seconds(1);
    VehicleStatus& status = *car.GetVehicleStatus();
    struct Blow {
        engine::Collider* with;
        float speed;  ///< m/s along the normal
        float after;  ///< seconds after the last blow
        float cost;
    };
    const Blow blows[] = {
        {&first, 12, 0, 120},    // the corner
        {&first, 8, 0.1f, 0},    // the side swinging round onto it
        {&first, 14, 0.2f, 20},  // harder still: only the extra
        {&second, 8, 0.1f, 80},  // another post
        {&first, 7.5f, 1, 75},   // the first again, a crash of its own
    };
    for (const Blow& blow : blows) {
        if (blow.after > 0) Seconds(blow.after);
        engine::Contact contact;
        contact.Other = blow.with;
        contact.RelativeVelocity = {0, 0, -blow.speed};
        contact.Points.push_back({car.Position() + engine::Vec3{0, 0, 2}, {0, 0, -1}, 0, nullptr, blow.with});
        const float before = status.Health.Current;
        car.HandleContact(contact);
        EXPECT_FLOAT_EQ(before - status.Health.Current, blow.cost)
            << blow.speed << " m/s, " << blow.after << " s after the last";
    }
}

// While the hero walks to a parked car, the car's box is carved out of the walkways, where the car stands and as
// big as its hull; seated, the carving goes.
TEST_F(VehicleTest, ACarBeingWalkedToIsCarvedOutOfTheWalkwaysAsBigAsItsHull) {
    DrivableVehicle& car = Take("templates/vehicles/Sedan.yaml", {10, 0.05f, 5});
    Steps(2);
    ASSERT_EQ(car.Obstacle(), nullptr);
    ASSERT_TRUE(car.AddObstacle());
    EXPECT_FALSE(car.AddObstacle()) << "a second carving";
    engine::NavObstacle* carving = car.Obstacle();
    ASSERT_NE(carving, nullptr);
    const engine::Carving box = carving->Box();
    const engine::Bounds hull =
        engine::App().State<engine::Physics>().BoundsOf(*car.GetVehicleSource()->Owner().Get<engine::Collider>());
    EXPECT_NEAR(box.Center.x, hull.Center().x, 0.05f);
    EXPECT_NEAR(box.Center.z, hull.Center().z, 0.05f);
    EXPECT_NEAR(box.Extents.x * 2, hull.Size().x, 0.1f);
    EXPECT_NEAR(box.Extents.z * 2, hull.Size().z, 0.1f);
    car.RemoveObstacle();
    EXPECT_EQ(car.Obstacle(), nullptr);
    EXPECT_FALSE(carving->Enabled()) << "still carving";
    EXPECT_TRUE(car.AddObstacle()) << "it cannot be carved again";
    car.RemoveObstacle();
}

// The rope pulls a car held on its brakes: they let go, and it rolls where the rope sends it.
TEST_F(VehicleTest, TheRopeMakesAParkedCarLetGoOfItsBrakes) {
    DrivableVehicle& car = Take(kSedan);
    Seconds(1);
    for (engine::WheelCollider* wheel : car.Owner().FindAllInChildren<engine::WheelCollider>())
        wheel->BrakeTorque = CarController::kLockBrakeTorque;
    engine::Object& hero = World().Create("hero");
    hero.SetPosition(car.Position() + car.Forward() * 15.0f + engine::kUp);
    auto& source = hero.Add<engine::Rigidbody>();
    source.SetIsKinematic(true);
    Steps(1);
    engine::RaycastHit hit;
    hit.Point = car.Position() + engine::kUp * 0.5f;
    hit.Normal = car.Forward();
    hit.Collider = car.GetVehicleSource()->Owner().Get<engine::Collider>();
    const engine::Vec3 start = car.Position();
    car.Drag(hit, source);
    Seconds(1);
    for (engine::WheelCollider* wheel : car.Owner().FindAllInChildren<engine::WheelCollider>())
        EXPECT_EQ(wheel->BrakeTorque, 0) << "a wheel still brakes";
    EXPECT_GT(engine::Distance(car.Position(), start), 5) << "the locked wheels held it";
}

}  // namespace
}  // namespace game
