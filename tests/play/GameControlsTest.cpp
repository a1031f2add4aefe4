#include <gmock/gmock.h>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/input/InputManager.h"
#include "game/input/panels/ControlsPanelManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "support/PlayTest.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec2;
using engine::Vec3;

/// The game scene's own controls at 1280x720, where a canvas unit is two thirds of a pixel, played by the hero on
/// his own body: fingers on the screen, and the keys and the captured mouse.
class GameControlsTest : public support::PlayTest {
protected:
    static constexpr Vec2 kStick{200, 187};  ///< the movement stick's centre
    static constexpr Vec2 kLook{640, 460};   ///< the middle of the screen, on the look pad
    static constexpr Vec2 kFire{1113, 167};  ///< the fire button

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LaunchWithHero("Game"));
        Seconds(1.5f);
    }

    engine::Input& Input() const { return App().Input(); }
    InputManager& Slots() const { return InputManager::Instance(); }
    Vec3 CameraForward() const { return CameraManager::Instance()->CameraStack->Forward(); }
    bool Shown(ControlsType type) const {
        return ControlsPanelManager::Instance()->GetControlPanel(type)->ActiveInHierarchy();
    }
};

TEST_F(GameControlsTest, ThreeFingersRunLookAndPunchAtOnce) {
    const Vec3 start = hero->Position();
    const Vec3 facing = hero->Forward();
    Touch(0, kStick);
    Touch(1, kLook);
    Touch(2, kFire);
    Frames(1);
    Vec2 turned{0, 0};
    for (int i = 1; i <= 30; ++i) {
        Touch(0, kStick + Vec2(0, std::min(12.0f * i, 96.0f)));
        Touch(1, kLook + Vec2(-3.0f * i, 0));
        Frames(1);
        turned += Slots().GetInput<Vec2>(InputType::Rotate, {0, 0});
        EXPECT_TRUE(Slots().IsOn(InputType::Fire)) << i;
    }
    EXPECT_GT(Slots().GetInput<Vec2>(InputType::Move, {0, 0}).y, 0.5f);
    EXPECT_NEAR(turned.x, -90.0f / 1280, 1e-5);
    Screenshot("three-fingers");
    // He went forward, and the view turned left.
    EXPECT_GT(engine::Dot(hero->Position() - start, facing), 0.5f);
    EXPECT_LT(engine::Cross(facing, engine::Flat(CameraForward())).y, -0.1f);
    Lift(0, kStick + Vec2(0, 96));
    Lift(1, kLook + Vec2(-90, 0));
    Lift(2, kFire);
    Frames(2);
    EXPECT_EQ(Input().GetAxis("Vertical"), 0);
    EXPECT_EQ(Input().GetAxis("Horizontal_R"), 0);
    EXPECT_FALSE(Slots().IsOn(InputType::Fire));
}

TEST_F(GameControlsTest, KeysAndTheCapturedMouseRunLookAndPunchAtOnce) {
    EXPECT_TRUE(Input().CursorCaptured());
    const Vec3 start = hero->Position();
    Press(Key::W);
    Press(Key::MouseLeft);
    for (int i = 0; i < 30; ++i) {
        MoveMouse({4, 0});
        Frames(1);
        EXPECT_TRUE(Slots().IsOn(InputType::Fire)) << i;
        EXPECT_EQ(Slots().GetInput<Vec2>(InputType::Rotate, {0, 0}), Vec2(4.0f / 1280, 0)) << i;
    }
    EXPECT_GT(Slots().GetInput<Vec2>(InputType::Move, {0, 0}).y, 0.5f);
    EXPECT_GT(engine::Distance(hero->Position(), start), 0.5f);
    Release(Key::MouseLeft);
    Release(Key::W);
    Frames(2);
    EXPECT_FALSE(Slots().IsOn(InputType::Fire));
    EXPECT_EQ(Input().GetAxis("Vertical"), 0);
}

TEST_F(GameControlsTest, NothingStaysHeldWhenHeGetsIntoACarOrTheWindowLosesFocus) {
    // Beside the parked sedan, facing it.
    hero->SetPose({9.3f, 0.1f, -168}, engine::Euler(0, -90, 0));
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    Seconds(1);
    Touch(0, kFire);
    Touch(1, kLook);
    Frames(1);
    for (int i = 1; i <= 5; ++i) {
        Touch(1, kLook + Vec2(4.0f * i, 0));
        Frames(1);
    }
    ASSERT_TRUE(Input().GetButton("Fire"));
    Tap(Key::E);
    // He walks round the car's nose to the driver's door first.
    ASSERT_TRUE(WaitFor([&] { return Shown(ControlsType::Car); }, 14)) << "he did not get in";
    // The fingers are still down, but what they held on the panel that went is let go.
    Frames(1);
    EXPECT_FALSE(Input().GetButton("Fire"));
    EXPECT_EQ(Input().GetAxis("Horizontal_R"), 0);
    EXPECT_FALSE(Slots().IsOn(InputType::Fire));
    Screenshot("in-the-car");
    Lift(0, kFire);
    Lift(1, kLook + Vec2(20, 0));
    Frames(1);

    // Driving off with W, the window loses focus: the car is not left with its pedal down.
    Press(Key::W);
    Frames(5);
    ASSERT_EQ(Input().GetAxis("Vertical"), 1);
    Focus(false);
    Frames(1);
    EXPECT_EQ(Input().GetAxis("Vertical"), 0);
    Focus(true);
    Frames(2);
    EXPECT_EQ(Input().GetAxis("Vertical"), 0);
}

TEST_F(GameControlsTest, TheDrivingControlsComeUpAtTheDoorNotOnTheWalkRoundTheCar) {
    // Beside the parked sedan's nose, facing it: E sends him round to the driver's door.
    hero->SetPose({9.3f, 0.1f, -168}, engine::Euler(0, -90, 0));
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    Seconds(1);
    Tap(Key::E);
    auto* interactions = PlayerInteractionsManager::Instance();
    ASSERT_TRUE(WaitFor([&] { return interactions->MovePlayerToVehicle(); }, 1)) << "he did not set off for the door";
    float walked = 0;
    const Vec3 from = hero->Position();
    // All the way round, his own controls stay on screen.
    while (interactions->MovePlayerToVehicle() && walked < 14) {
        ASSERT_TRUE(Shown(ControlsType::Character)) << "the driving controls came up " << walked << " s into the walk";
        ASSERT_FALSE(Shown(ControlsType::Car)) << walked << " s into the walk";
        Frames(1);
        walked += kFrame;
    }
    ASSERT_FALSE(interactions->MovePlayerToVehicle()) << "he never reached the door";
    EXPECT_GT(engine::Distance(hero->Position(), from), 2) << "the walk went round the car";
    // At the door they change over, as his hand goes to it.
    EXPECT_TRUE(Shown(ControlsType::Car));
    const DrivableVehicle* car = interactions->LastDrivableVehicle.Get();
    ASSERT_NE(car, nullptr);
    const engine::Object* door = car->VehiclePoints.EnterPoint(0);
    ASSERT_NE(door, nullptr);
    EXPECT_LT(engine::Length(engine::Flat(door->Position() - hero->Position())), 0.3f) << "not at the driver's door";
    Screenshot("at-the-door");
}

}  // namespace
}  // namespace game
