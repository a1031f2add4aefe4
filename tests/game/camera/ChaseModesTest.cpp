#include <algorithm>
#include <cmath>

#include "CameraRig.h"
#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/modes/ThirdPersonCameraMode.h"
#include "game/camera/modes/VehicleCameraMode.h"
#include "game/camera/utils/Math.h"
#include "game/input/touch/CameraSensitivitySlider.h"

namespace game {
namespace {

using engine::Vec3;

/// Drives its object at a speed: in the physics steps, as a body moves, or each frame, as a body is drawn.
class Driver : public engine::Component {
public:
    Vec3 Velocity{0, 0, 0};  ///< metres per second
    bool EachFrame = false;

protected:
    void OnStep() override {
        if (!EachFrame) SetPosition(Position() + Velocity * World().Time().Delta());
    }
    void OnFrame() override {
        if (EachFrame) SetPosition(Position() + Velocity * World().Time().Delta());
    }
};

constexpr float kKmh = 1 / 3.6f;  ///< metres per second in a km/h

/// The vehicle camera behind a target that a test drives; the stick is the right-hand axes.
class VehicleCameraTest : public CameraRig {
protected:
    void SetUp() override {
        vehicle = &AddMode<VehicleCameraMode, CarConfig>("Vehicle");
        driver = &target->Add<Driver>();
        Start(vehicle);
        // The built-in rate grows by 1.1 degrees a second each second; a tuned table turns in a useful time.
        vehicle->Configuration()->SetFloat("Default", "AutoTurnAcceleration", 600);
        Seconds(1.5f);  // past the hold behind the vehicle
    }
    void Stick(float x, float y) {
        app.Input().SetAxis("Horizontal_R", x, this);
        app.Input().SetAxis("Vertical_R", y, this);
    }
    float Yaw() const { return vehicle->RotX(); }

    VehicleCameraMode* vehicle = nullptr;
    Driver* driver = nullptr;
};

TEST_F(VehicleCameraTest, AStandingVehicleKeepsTheYawThePlayerLeftAndTakesBackThePitch) {
    Stick(0.005f, 0.005f);
    Frames(10);
    Stick(0, 0);
    Frames(1);
    const float yaw = Yaw();
    ASSERT_GT(std::abs(yaw), 0.1f);
    ASSERT_GT(vehicle->RotY(), 0.1f);
    Seconds(0.8f);  // within "AutoResetTimeout"
    EXPECT_GT(vehicle->RotY(), 0.1f);
    Seconds(2.5f);
    EXPECT_NEAR(Yaw(), yaw, 1e-3);
    EXPECT_NEAR(vehicle->RotY(), 0, 0.02f);  // "DefaultYRotation"
}

TEST_F(VehicleCameraTest, AboveItsThresholdSpeedTheViewTurnsToTheWayTheVehicleGoesAndKeepsFollowing) {
    struct Case {
        float Kmh;
        bool Follows;
    };
    driver->Velocity = {21 * kKmh, 0, 0};  // sideways, to the right of the view
    Seconds(3);
    EXPECT_TRUE(vehicle->FollowsTravel());
    EXPECT_NEAR(Yaw(), engine::kPi / 2, 0.05f);
    for (const Case test : {Case{10, true}, Case{3, true}, Case{1.5f, false}}) {
        driver->Velocity = {test.Kmh * kKmh, 0, 0};
        Seconds(0.5f);
        EXPECT_EQ(vehicle->FollowsTravel(), test.Follows) << test.Kmh << " km/h";
    }
    // Below the threshold it no longer starts to follow.
    driver->Velocity = {0, 0, 15 * kKmh};
    Seconds(3);
    EXPECT_FALSE(vehicle->FollowsTravel());
    EXPECT_NEAR(Yaw(), engine::kPi / 2, 0.05f);
}

// Round the vehicle at the view's height: the shortest arc from half a turn away would run up over the roof.
TEST_F(VehicleCameraTest, ReversingFastTurnsTheViewToFaceBackwards) {
    vehicle->Configuration()->SetFloat("Default", "DefaultYRotation", 9);  // looking a little down, as tuned
    Seconds(1.5f);
    const float pitch = vehicle->RotY();
    driver->Velocity = {0, 0, -30 * kKmh};
    float steepest = 0;
    for (int frame = 0; frame < 240; ++frame) {
        Frames(1);
        steepest = std::max(steepest, std::abs(vehicle->RotY() - pitch));
    }
    EXPECT_NEAR(std::abs(Yaw()), engine::kPi, 0.05f);
    EXPECT_LT(steepest, 0.05f) << "off the view's pitch on its way round";
}

TEST_F(VehicleCameraTest, SpeedPullsTheCameraBack) {
    driver->Velocity = {0, 0, 60 * kKmh};
    Seconds(0.5f);
    EXPECT_NEAR(vehicle->RollbackDistance(), 2 * 0.5f, 0.01f);  // "Distance" × 0.03 × 16.7 m/s
    EXPECT_NEAR(vehicle->TravelSpeed(), 60, 0.5f);
}

// A smoothed chase point lags behind a moving vehicle: the speed is still the vehicle's own, so a car backing slowly
// keeps the view behind it and one at speed is not pulled back farther than its speed asks.
TEST_F(VehicleCameraTest, WithASmoothedChasePointTheSpeedIsTheVehiclesOwn) {
    for (const float spring : {0.04f, 0.2f}) {
        vehicle->Configuration()->SetFloat("Default", "Spring", spring);
        driver->Velocity = {0, 0, -10 * kKmh};
        Seconds(3);
        EXPECT_NEAR(vehicle->TravelSpeed(), 10, 0.5f) << "backing, spring " << spring;
        EXPECT_FALSE(vehicle->FollowsTravel()) << "spring " << spring;
        EXPECT_NEAR(Yaw(), 0, 0.05f) << "spring " << spring;
        driver->Velocity = {0, 0, 60 * kKmh};
        Seconds(1);
        EXPECT_NEAR(vehicle->TravelSpeed(), 60, 0.5f) << "spring " << spring;
        EXPECT_NEAR(vehicle->RollbackDistance(), 2 * 0.5f, 0.02f) << "spring " << spring;
        driver->Velocity = {0, 0, 0};
        Seconds(1);
    }
}

TEST_F(VehicleCameraTest, TheStickStartsTheTurnRateAgainAndPutsTheTurnOff) {
    driver->Velocity = {30 * kKmh, 0, 0};
    Seconds(0.25f);  // turning, and faster each step
    ASSERT_GT(vehicle->AutoRotSpeed(), 10);
    Stick(0.01f, 0);
    Frames(2);
    EXPECT_FLOAT_EQ(vehicle->AutoRotSpeed(), 5);  // "AutoTurnMinSpeed"
    EXPECT_FALSE(vehicle->FollowsTravel());
}

TEST_F(VehicleCameraTest, ACarParkedInsideTheDeadZoneIsStill) {
    vehicle->Configuration()->SetVector2("Default", "DeadZone", {1, 2});
    driver->Velocity = {0, 0, 10};
    Seconds(2);
    driver->Velocity = {0, 0, 0};
    Seconds(0.5f);
    // Measured from the chase point that the dead zone holds back, it would seem to move fast.
    EXPECT_LT(vehicle->TravelSpeed(), 0.1f);
    Seconds(2);
    EXPECT_FALSE(vehicle->FollowsTravel());
}

TEST_F(VehicleCameraTest, ThePoseChangesOnlyWithTheStepsAndIsDrawnBetweenThem) {
    driver->Velocity = {0, 0, 10};
    Seconds(1);
    // Frames of 1/60 s against steps of 1/50 s: the camera moves every frame, by the same amount.
    Vec3 last = stack->Position();
    float least = 1e9f, most = 0;
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        const float moved = engine::Distance(stack->Position(), last);
        least = std::min(least, moved);
        most = std::max(most, moved);
        last = stack->Position();
    }
    EXPECT_NEAR(least, 10 * kFrame, 0.02f);
    EXPECT_NEAR(most, 10 * kFrame, 0.02f);
}

/// The hero's camera behind a target standing at the origin, facing +z; the look input is the input slot.
class ThirdPersonCameraTest : public CameraRig {
protected:
    void SetUp() override {
        third = &AddMode<ThirdPersonCameraMode, ThirdPersonConfig>("ThirdPerson");
        Start(third);
    }
    /// The look slot as the preset would write it this frame.
    void Look(float x, float y) {
        app.Input().SetAxis("Horizontal_R", x, this);
        app.Input().SetAxis("Vertical_R", y, this);
    }

    ThirdPersonCameraMode* third = nullptr;
};

TEST_F(ThirdPersonCameraTest, ForASecondAfterActivationTheViewIsHeldBehindTheTarget) {
    target->SetRotation(engine::Euler(0, 90, 0));
    Look(0.002f, 0);
    Seconds(0.8f);
    EXPECT_NEAR(third->RotX(), engine::kPi / 2, 1e-3);  // the target's heading, whatever the input
    Seconds(0.4f);
    EXPECT_GT(third->RotX(), engine::kPi / 2 + 0.15f);
}

TEST_F(ThirdPersonCameraTest, ThePitchStopsExactlyAtItsLimits) {
    Seconds(1.1f);
    struct Case {
        const char* Set;
        float Input;
        float Degrees;  ///< of the limit, positive looking down
    };
    for (const Case test : {Case{"Default", -1, 80}, Case{"Default", 1, -80}, Case{"SuperFlyNearWalls", -1, 50},
                            Case{"SuperFlyNearWalls", 1, -50}}) {
        third->SetCameraConfigMode(test.Set);
        Seconds(0.3f);
        Look(0, test.Input);
        Frames(3);
        EXPECT_NEAR(third->RotY() * Math::kPitchToDegrees, test.Degrees, 1e-3) << test.Set << " " << test.Input;
        Look(0, 0);
        Frames(1);
    }
}

TEST_F(ThirdPersonCameraTest, WithoutSpringOrDeadZoneTheChasePointIsTheAverageOfTheTargetsSteps) {
    Seconds(1);
    target->Add<Driver>().Velocity = {0, 0, 5};
    Seconds(2);
    // Nine steps of 0.1 m average four behind the newest, which the camera took before this step's move.
    EXPECT_NEAR(target->Position().z - third->ChasePoint().z, 0.5f, 0.02f);
}

TEST_F(ThirdPersonCameraTest, TheViewSwingsBackOnlyWhenThePlayerTurnedIt) {
    Seconds(1.1f);
    target->SetRotation(engine::Euler(0, 60, 0));
    Seconds(4);
    EXPECT_NEAR(third->RotX(), 0, 1e-3);  // never turned by the player: it stays

    Look(0.02f, 0);
    Frames(5);
    Look(0, 0);
    Frames(1);
    EXPECT_GT(std::abs(third->RotX()), 0.3f);
    Seconds(3);
    EXPECT_NEAR(third->RotX(), 60 * engine::kDegToRad, 0.11f);  // behind the target again
}

// Turned round to face him and let go, the view swings back round him at its own pitch, not up and over his head:
// the turn back from half a turn away went by the shortest arc, through looking straight down.
TEST_F(ThirdPersonCameraTest, TheSwingBackGoesRoundTheTargetNotOverIt) {
    third->Configuration()->SetFloat("Default", "DefaultYRotation", 8);
    Seconds(1.1f);
    struct Case {
        float Turn;  ///< radians the player turns the view
    };
    for (const Case test : {Case{engine::kPi}, Case{-2.6f}, Case{1.2f}}) {
        const int frames = 10;
        Look(test.Turn / frames / 8 / CameraSensitivitySlider::GetSensitivityValue(), 0);  // "RotationSpeedX" 8
        Frames(frames);
        Look(0, 0);
        Frames(1);
        ASSERT_GT(std::abs(std::remainder(third->RotX(), 2 * engine::kPi)), 0.9f * std::abs(test.Turn)) << test.Turn;
        float steepest = 0;
        for (int frame = 0; frame < 180; ++frame) {
            Frames(1);
            steepest = std::max(steepest, std::abs(third->RotY() * Math::kPitchToDegrees - 8));
        }
        EXPECT_LT(steepest, 1) << test.Turn << ": degrees from its pitch on the way back";
        EXPECT_NEAR(std::remainder(third->RotX(), 2 * engine::kPi), 0, 0.1f) << test.Turn << ": not back behind him";
    }
}

TEST_F(ThirdPersonCameraTest, PutDownFarAwayTheTargetIsSeenFromBehindAtOnceAndAWallThereHoldsTheViewIn) {
    // The player has turned the view well away from where the target faces.
    Seconds(1.1f);
    Look(0.05f, 0);
    Frames(20);
    Look(0, 0);
    Frames(1);
    ASSERT_GT(std::abs(third->RotX()), 0.5f);
    // Revived 200 m off, facing +x, with a wall a metre and a half behind him there.
    Box({198.25f, 2, 0}, {0.5f, 4, 6}, "Wall");
    target->SetPosition({200, 0, 0});
    target->SetRotation(engine::Euler(0, 90, 0));
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        const Vec3 eye = stack->Position();
        ASSERT_LT(engine::Distance(eye, target->Position()), 3) << "frame " << frame << ": no sweep from the old place";
        EXPECT_GT(eye.x, 198.5f) << "frame " << frame << ": in front of the wall";
        EXPECT_GT(engine::Dot(engine::Normalized(engine::Flat(stack->Forward())), Vec3(1, 0, 0)), 0.99f)
            << "frame " << frame << ": looking the way he faces";
    }
}

TEST_F(ThirdPersonCameraTest, OutOfTheCarHeDroveTheViewFollowsHimNotTheCar) {
    Seconds(1);
    // The view comes to this mode while the car he drives is its target; then he gets out, and the car, thrown by a
    // blast, tumbles some way off. Drawn between steps, its body is ahead of where its object is put.
    engine::Object& car = app.World().Create("Car");
    car.SetPosition({60, 1, 0});
    auto& body = car.Add<engine::Rigidbody>();
    body.SetUseGravity(false);
    auto& other = AddMode<ThirdPersonCameraMode, ThirdPersonConfig>("Other");
    director->SetCameraTarget(&car);
    director->SetMode(&other, true);
    Frames(2);
    director->SetMode(third, true);
    Frames(2);
    director->SetCameraTarget(target);
    body.SetAngularVelocity({0, 40, 0});
    float farthest = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        farthest = std::max(farthest, engine::Distance(stack->Position(), target->Position()));
    }
    EXPECT_LT(farthest, 6) << "the view swung round the car he left";
}

/// The flight camera behind a target that a test flies.
class FlyCameraTest : public CameraRig {
protected:
    void SetUp() override {
        fly = &AddMode<FlyCameraMode, FlyConfig>("Fly");
        driver = &target->Add<Driver>();
        driver->EachFrame = true;
        Start(fly);
    }

    FlyCameraMode* fly = nullptr;
    Driver* driver = nullptr;
};

TEST_F(FlyCameraTest, SpeedPullsTheCameraBackAsFarAgainAsItsDistance) {
    driver->Velocity = {0, 0, 33.4f};
    Seconds(0.5f);
    EXPECT_NEAR(fly->RollbackDistance(), 2, 1e-3);
}

TEST_F(FlyCameraTest, DivingTheViewPitchesDownAndTurnsAtARateGrowingTenPercentAFrame) {
    Seconds(1.2f);
    driver->Velocity = Vec3{1, -0.3f, 0} * (30 * kKmh);
    Frames(1);
    float rate = fly->AutoRotSpeed();
    EXPECT_FLOAT_EQ(rate, 5);
    for (int frame = 0; frame < 8; ++frame) {
        Frames(1);
        EXPECT_NEAR(fly->AutoRotSpeed(), std::min(rate * 1.1f, 180.0f), 0.5f) << frame;
        rate = fly->AutoRotSpeed();
    }
    Seconds(3);
    EXPECT_NEAR(fly->RotX(), engine::kPi / 2, 0.05f);
    EXPECT_NEAR(fly->RotY(), std::atan2(-0.3f, 1.0f), 0.05f);
}

TEST_F(FlyCameraTest, HoveringTheViewLevelsAndKeepsItsYaw) {
    app.Input().SetAxis("Horizontal_R", 0.002f, this);
    app.Input().SetAxis("Vertical_R", 0.002f, this);
    Seconds(1.2f);
    app.Input().SetAxis("Horizontal_R", 0, this);
    app.Input().SetAxis("Vertical_R", 0, this);
    Frames(1);
    const float yaw = fly->RotX();
    ASSERT_GT(std::abs(fly->RotY()), 0.05f);
    // Slow, the turn keeps to its least rate: a little over 5 degrees a second, after the timeout.
    Seconds(3);
    EXPECT_NEAR(fly->RotY(), 0, 0.01f);
    EXPECT_NEAR(fly->RotX(), yaw, 0.01f);
}

}  // namespace
}  // namespace game
