#include <gmock/gmock.h>

#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/modes/ThirdPersonCameraMode.h"
#include "game/input/panels/ControlsPanelManager.h"
#include "support/PlayTest.h"

namespace game {
namespace {

using engine::Key;

/// The game scene: the rig follows the hero in the city, with the controls on the screen; the hero walks on his own
/// body and motor.
class GameCameraTest : public support::PlayTest {
protected:
    void SetUp() override {
        Launch("Game");
        hero = World().Find("Hero");
        Seconds(1.5f);
    }

    engine::Object* hero = nullptr;
};

TEST_F(GameCameraTest, TheCameraFollowsTheHeroThroughTheCityWithKeysAndMouse) {
    CameraManager* director = CameraManager::Instance();
    ASSERT_NE(director, nullptr);
    ASSERT_EQ(director->CameraTarget.Get(), hero);
    MultiCamera& camera = *director->CameraStack;
    EXPECT_EQ(director->GetCurrentCameraMode()->Type(), Type::ThirdPerson);
    EXPECT_NE(ControlsPanelManager::Instance(), nullptr);
    EXPECT_NEAR(engine::Distance(camera.Position(), hero->Position()), 3.9f, 0.6f);
    Screenshot("street");

    const engine::Vec3 start = hero->Position();
    Press(Key::W);
    for (int frame = 0; frame < 30; ++frame) {
        MoveMouse({6, 0});
        Frames(1);
    }
    Seconds(1.5f);
    Release(Key::W);
    Seconds(0.5f);
    // He walked, turning as the view turned, and the camera stayed behind him.
    EXPECT_GT(engine::Distance(hero->Position(), start), 5);
    const engine::Vec3 toHero = engine::Normalized(engine::Flat(hero->Position() - camera.Position()));
    EXPECT_GT(engine::Dot(toHero, engine::Normalized(engine::Flat(camera.Forward()))), 0.95f);
    EXPECT_NEAR(engine::Distance(camera.Position(), hero->Position()), 3.9f, 0.6f);
    Screenshot("walked");
}

}  // namespace
}  // namespace game
