/*
 * Checks how the camera stack divides the far distance between its cameras and layers, and how the
 * individual camera modes place, turn and aim the camera. The stack tests change the layering or
 * the far distance and read the result from the engine cameras at once, without running a frame.
 * The mode tests start a mode, let time pass and compare directions or distances before and after.
 * Bad layering input is expected to be logged and survived, so those calls are made with an
 * expected log in place.
 */
#include <cmath>

#include "CameraRig.h"
#include "engine/render/scene/MeshRenderer.h"
#include "game/camera/modes/DeadCameraMode.h"
#include "game/camera/modes/DebugCameraMode.h"
#include "game/camera/modes/FPSCameraMode.h"
#include "game/camera/modes/ShopCameraMode.h"
#include "game/camera/modes/ThirdPersonCameraMode.h"
#include "game/camera/utils/Math.h"
#include "game/input/GameInput.h"
#include "support/ExpectedLog.h"
#include "support/Near.h"

namespace game {
namespace {

using engine::Vec3;
using support::Near;

/// A stack of a near and a far camera.
class StackTest : public CameraRig {
protected:
    // Gives the stack its cameras and screen before Start. The near camera comes first, as the
    // shares of a layering are handed out in that order.
    void SetUp() override {
        engine::Object& far = directorObject->AddChild("Far");
        farCamera = &far.Add<engine::Camera>();
        stack->engineCameras = {camera, farCamera};
        screen = &directorObject->AddChild("Screen");
        stack->screen = screen;
        Start(&AddMode<EmptyCameraMode, EmptyConfig>("Still"));
    }
    // The shares are fractions of the far distance, one for each camera, and are passed on without
    // being checked against the number of cameras.
    static std::shared_ptr<MultiCamerasConfig> Layering(int cameras, std::vector<float> shares) {
        auto config = std::make_shared<MultiCamerasConfig>();
        config->CamerasNumber = cameras;
        config->camerasFarClipPlans = std::move(shares);
        return config;
    }

    engine::Camera* farCamera = nullptr;
    engine::Object* screen = nullptr;
};

TEST_F(StackTest, TwoCamerasShareTheFarDistanceInOverlappingSlices) {
    EXPECT_FALSE(farCamera->Enabled());
    stack->SetMultiCamerasConfig(Layering(2, {0.3f, 0.7f}));
    // Of 400 the near camera gets 0.3, or 120, and the far one reaches to (0.3 + 0.7) · 400 = 400.
    // The far one starts at 117, so the slices overlap by 3 and leave no gap.
    stack->SetCameraFarClipPlan(400);
    EXPECT_FLOAT_EQ(camera->Near, 0.3f);
    EXPECT_FLOAT_EQ(camera->Far, 120);
    EXPECT_FLOAT_EQ(farCamera->Near, 117);
    EXPECT_FLOAT_EQ(farCamera->Far, 400);
    EXPECT_TRUE(farCamera->Enabled());
    EXPECT_EQ(camera->Clear, engine::ClearMode::Depth);
    EXPECT_FLOAT_EQ(stack->farClipPlane(), 400);
    // The screen that shows the far picture just fills the main camera's view at its far end.
    EXPECT_THAT(screen->LocalPosition(), Near({0, -0.384f, 119.5f}));

    // Set while two cameras are layered, yet it has to show on the main camera once that one draws
    // alone.
    stack->SetBackgroundColor({0.2f, 0.3f, 0.4f, 1});
    stack->SetMultiCamerasConfig(Layering(1, {1}));
    EXPECT_FALSE(farCamera->Enabled());
    EXPECT_FALSE(screen->ActiveSelf());
    // The far distance of 400 belongs to the stack and outlives the change of layering; the single
    // camera now takes all of it.
    EXPECT_FLOAT_EQ(camera->Far, 400);
    EXPECT_EQ(camera->Background, (engine::Color{0.2f, 0.3f, 0.4f, 1}));
    stack->SetCameraFarClipPlan(250);
    EXPECT_FLOAT_EQ(camera->Far, 250);
}

TEST_F(StackTest, LayersGetTheirShareOfTheFarDistanceAndABadLayeringIsSaidSo) {
    stack->layerCullDistancesRate = {0, 0.5f, 0.25f};
    stack->SetCameraFarClipPlan(200);
    // Each rate is multiplied by the far distance: 0.5 · 200 = 100 and 0.25 · 200 = 50.
    EXPECT_EQ(camera->LayerCullDistances, (std::vector<float>{0, 100, 50}));
    stack->SetCullDistances({0.1f, 0.2f});
    // Repeated on purpose: the distances come from the rates each time, 0.1 · 200 = 20, and do not
    // build on the previous result. The shorter list also replaces the old one entirely.
    stack->SetCullDistances({0.1f, 0.2f});
    EXPECT_EQ(camera->LayerCullDistances, (std::vector<float>{20, 40}));

    const auto shares = Layering(2, {0.3f, 0.7f});
    {
        const support::ExpectedLog said("Something wrong in MultiCamerasConfig");
        // Cameras are counted from 1 here, so with two shares both 0 and 3 are out of range. Each
        // logs and gives 0.
        EXPECT_FLOAT_EQ(shares->GetFarClipPlan(0), 0);
    }
    {
        const support::ExpectedLog said("Something wrong in MultiCamerasConfig");
        EXPECT_FLOAT_EQ(shares->GetFarClipPlan(3), 0);
    }
    const support::ExpectedLog said("Trying set null as config");
    stack->SetMultiCamerasConfig(nullptr);
}

using ModesTest = CameraRig;

TEST_F(ModesTest, FirstPersonHidesTheTargetAMomentAfterItStartsAndShowsItOnLeaving) {
    auto& body = target->AddChild("Body").Add<engine::MeshRenderer>();
    // Turned a quarter, so that the target's forward is +x and cannot be mistaken for a camera
    // left at its default direction.
    target->SetRotation(engine::Euler(0, 90, 0));
    auto& still = AddMode<EmptyCameraMode, EmptyConfig>("Still");
    auto& eyes = AddMode<FPSCameraMode, FPSConfig>("FirstPerson");
    Start(&eyes);
    Frames(3);
    EXPECT_TRUE(body.Enabled());
    EXPECT_THAT(stack->Forward(), Near(engine::kRight, 1e-3f));  // along the target's forward at first
    // Adds to the 0.05 s already run, at which the body was still visible.
    Seconds(0.2f);
    EXPECT_FALSE(body.Enabled());
    director->SetMode(&still, false);
    // Checked without a frame in between: leaving the mode shows the body again by itself.
    EXPECT_TRUE(body.Enabled());
}

TEST_F(ModesTest, TheDeadCameraCirclesTheBodyLookingDown) {
    auto& dead = AddMode<DeadCameraMode, DeadConfig>("Dead");
    directorObject->SetPosition({0, 2, -3});
    Start(&dead);
    Frames(1);
    float yaw = 0, pitch = 0;
    Math::ToSpherical(stack->Forward(), yaw, pitch);
    const float start = yaw;
    Seconds(1);
    Math::ToSpherical(stack->Forward(), yaw, pitch);
    EXPECT_NEAR(yaw - start, 0.5f, 0.02f);  // "RotationSpeed" radians a second
    EXPECT_NEAR(pitch * Math::kPitchToDegrees, 50, 0.01f);
    // Changed while the mode runs, so the speed has to be read from the table again and not kept
    // from the start.
    dead.Configuration()->SetFloat("Default", "RotationSpeed", -0.5f);
    Frames(1);
    // This yaw was measured before the frame above, so the turn below covers 61 frames, about
    // -0.508 in all; the tolerance of 0.03 allows for it.
    const float now = yaw;
    Seconds(1);
    Math::ToSpherical(stack->Forward(), yaw, pitch);
    EXPECT_NEAR(yaw - now, -0.5f, 0.03f);
}

TEST_F(ModesTest, TheDebugCameraMovesAsFastAslantAsStraight) {
    const Vec3 ahead = engine::kForward;
    const Vec3 side = engine::kRight;
    // Forward and right together would have a length of about 1.41 if they were simply added.
    EXPECT_NEAR(engine::Length(DebugCameraMode::MoveDirection(true, false, false, true, ahead, side)), 1, 1e-6);
    EXPECT_THAT(DebugCameraMode::MoveDirection(false, false, true, false, ahead, side), Near(engine::kLeft));
    // Opposite keys cancel to exactly zero, a vector that cannot be normalised by dividing by its
    // length.
    EXPECT_EQ(DebugCameraMode::MoveDirection(true, true, false, false, ahead, side), engine::kZero);
}

TEST_F(ModesTest, TheShopCameraMovesOneViewpointForEveryTarget) {
    auto& shop = AddMode<ShopCameraMode>("Shop");
    engine::Object& stand = app.World().Create("Stand");
    engine::Object& car = stand.AddChild("Car");
    car.SetLocalPosition({0, 0.5f, 3});
    Start(&shop);
    shop.SetCameraTarget(&car);
    engine::Object* finder = shop.PositionFinder();
    ASSERT_NE(finder, nullptr);
    // The viewpoint takes y and z from the target, but its x is -2 whatever the target's: the bike
    // at x = 1 gives -2 as well, not -1.
    EXPECT_THAT(finder->LocalPosition(), Near({-2, 0.5f, 3}));
    engine::Object& bike = stand.AddChild("Bike");
    bike.SetLocalPosition({1, 0, 1});
    shop.SetCameraTarget(&bike);
    EXPECT_EQ(shop.PositionFinder(), finder);
    EXPECT_THAT(finder->LocalPosition(), Near({-2, 0, 1}));
    const float before = engine::Distance(stack->Position(), finder->Position());
    Frames(1);
    // One frame closes a hundredth of the distance that was left.
    EXPECT_NEAR(engine::Distance(stack->Position(), finder->Position()), before * 0.99f, 1e-3);
}

TEST_F(ModesTest, AutoAimSteersOncePerAimPressAndWaitsForAnActiveTarget) {
    auto& third = AddMode<ThirdPersonCameraMode, ThirdPersonConfig>("ThirdPerson");
    Start(&third);
    Seconds(1.2f);
    engine::Object& enemy = app.World().Create("Enemy");
    enemy.SetPosition({5, 1.6f, 5});
    third.AutoAim.UseAutoAim = true;
    third.AutoAim.AutoAimTarget = &enemy;
    third.AutoAimSensitivity = 10;
    // Zero along +z and growing towards +x, so turning right to the enemy raises it.
    const auto yaw = [&] { return std::atan2(stack->Forward().x, stack->Forward().z); };
    const float ahead = yaw();
    enemy.SetActive(false);
    app.Input().PressButton("Aim", this);
    Seconds(0.5f);
    EXPECT_NEAR(yaw(), ahead, 1e-3);  // an inactive target is not steered to
    // The button is still held from before, so a press made while the target was inactive is not
    // used up and steers now.
    enemy.SetActive(true);
    Seconds(0.5f);
    const float steered = yaw();
    EXPECT_GT(steered, ahead + 0.1f);
    Seconds(0.5f);
    EXPECT_NEAR(yaw(), steered, 0.02f);  // 0.2 s of steering for each press
    // Let go, turned away, and aimed again: it steers again.
    app.Input().ReleaseButton("Aim", this);
    // A negative axis turns the view left, away from the enemy. It is set back to 0 before
    // measuring so that only the aim assist can turn the view afterwards.
    app.Input().SetAxis("Horizontal_R", -0.01f, this);
    Frames(10);
    app.Input().SetAxis("Horizontal_R", 0, this);
    Frames(3);
    const float away = yaw();
    // Unless the view is well off the enemy, the second steering would have nothing to correct.
    ASSERT_LT(away, steered - 0.3f);
    app.Input().PressButton("Aim", this);
    Seconds(0.3f);
    EXPECT_GT(yaw(), away + 0.2f);
}

TEST_F(ModesTest, AWaypointIsTheNearestSolidPointUnderTheMouse) {
    auto& still = AddMode<EmptyCameraMode, EmptyConfig>("Still");
    Start(&still);
    stack->SetPosition({0, 1, -10});
    stack->SetRotation(engine::kIdentity);
    engine::Object& wall = Box({0, 1, 5}, {4, 4, 1}, "Wall");
    Box({0, 1, 2}, {4, 4, 1}, "Glass").Tag = "CameraTransparent";
    Vec3 found{9, 9, 9};
    ASSERT_TRUE(GameInput::FindWaypointPosition({640, 360}, found));
    // The wall's centre is at z = 5 and it is 1 thick, so its near face is at 4.5. The glass in
    // front is hit first, at 1.5, but its tag makes the search go on.
    EXPECT_THAT(found, Near({0, 1, 4.5f}, 1e-2f));
    // Through the glass to nothing solid: found, but nowhere.
    wall.Destroy();
    Frames(1);
    // True with a zero position means that only transparent things were hit, so the return value
    // alone does not promise a usable waypoint.
    ASSERT_TRUE(GameInput::FindWaypointPosition({640, 360}, found));
    EXPECT_EQ(found, engine::kZero);
    // The sky: nothing at all.
    stack->SetRotation(engine::Euler(-80, 0, 0));
    EXPECT_FALSE(GameInput::FindWaypointPosition({640, 360}, found));
}

}  // namespace
}  // namespace game
