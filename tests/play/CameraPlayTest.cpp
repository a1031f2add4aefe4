#include <algorithm>
#include <cmath>
#include <string>

#include <gmock/gmock.h>

#include "StandIn.h"
#include "engine/assets/Material.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/UnderwaterEffect.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/collision/TransparencyManager.h"
#include "game/camera/config/Config.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/effects/Effects.h"
#include "game/camera/modes/ThirdPersonCameraMode.h"
#include "game/foundation/app/GameplayUtils.h"
#include "support/PlayTest.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;

/// The playground with the stand-in walking for the hero, seen through the camera rig. The tests that look at the
/// picture draw it (`CameraPictureTest`); the others only play.
class CameraPlayTest : public support::PlayTest {
protected:
    virtual bool Pictures() const { return false; }

    void SetUp() override {
        Launch("Playground", Pictures());
        standIn = &World().Find("StandIn")->Add<StandIn>();
        Seconds(1.5f);
    }

    engine::Object& Hero() const { return standIn->Owner(); }
    CameraManager& Director() const { return *CameraManager::Instance(); }
    MultiCamera& Camera() const { return *Director().CameraStack; }
    ThirdPersonCameraMode& ThirdPerson() const {
        return dynamic_cast<ThirdPersonCameraMode&>(*Director().GetCurrentCameraMode());
    }
    Config& Table() const { return *ThirdPerson().Configuration(); }

    /// Puts the stand-in somewhere, facing `yaw` degrees, and lets the camera settle behind it.
    void Place(const Vec3& at, float yaw, float settle = 2) {
        Hero().SetPose(at, engine::Euler(0, yaw, 0));
        Hero().Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
        Tap(Key::Space);  // nothing: a jump needs the ground, and presses the director's view behind
        Director().GetCurrentCameraMode()->Reset();
        Seconds(settle);
    }

    float CameraToHero() const { return engine::Distance(Camera().Position(), Hero().Position()); }
    /// Where the hero's chest is drawn on the screen, in pixels.
    engine::Vec2 HeroOnScreen() const { return Vec3(Camera().WorldToScreenPoint(Hero().Position() + engine::kUp)); }
    /// Whether any collider that stops the camera holds the point.
    bool InsideSolid(const Vec3& point) const {
        for (engine::Collider* touching : App().State<engine::Physics>().OverlapSphere(point, 0.05f)) {
            if (CameraCollision::Instance()->GetCollisionClass(*touching) == CollisionClass::Collision) return true;
        }
        return false;
    }
    engine::Object& Hedge() const { return *World().Find("HedgeA"); }
    engine::Material& HedgeMaterial() const { return *Hedge().Get<engine::MeshRenderer>()->Materials.front(); }
    /// The alpha it is drawn with.
    float HedgeAlpha() const { return TransparencyManager::GetAlpha(Hedge()); }

    StandIn* standIn = nullptr;
};

class CameraPictureTest : public CameraPlayTest {
protected:
    bool Pictures() const override { return true; }
};

TEST_F(CameraPictureTest, TheViewFollowsBehindWithoutJitter) {
    EXPECT_NEAR(CameraToHero(), 3.9f, 0.6f);
    // Walking on across the yard, and then aslant, the hero glides over the screen without a jolt from frame to
    // frame, though the physics steps and the frames do not keep time together.
    Place({0, 0, 0}, 180);
    Press(Key::W);
    Seconds(1.5f);
    float worst = 0;
    const auto watch = [&](int frames) {
        engine::Vec2 last = HeroOnScreen();
        engine::Vec2 lastStep{0, 0};
        for (int frame = 0; frame < frames; ++frame) {
            Frames(1);
            const engine::Vec2 step = HeroOnScreen() - last;
            if (frame > 0) worst = std::max(worst, engine::Distance(step, lastStep));
            last += step;
            lastStep = step;
        }
    };
    watch(60);
    Press(Key::D);
    Seconds(1);
    watch(60);
    Screenshot("walking");
    EXPECT_LT(worst, 1) << "pixels by which the hero's movement on the screen changed from one frame to the next";
    EXPECT_LT(Hero().Position().z, -9);  // it did walk
    Release(Key::D);
    Release(Key::W);
}

// The view the mouse turns holds where it was left, the hero standing: it does not swing back behind him by itself.
TEST_F(CameraPlayTest, TheMouseTurnsTheViewAndItHoldsThere) {
    const float yaw = ThirdPerson().RotX();
    for (int i = 0; i < 10; ++i) {
        MoveMouse({32, 0});
        Frames(1);
    }
    const float turned = ThirdPerson().RotX() - yaw;
    EXPECT_NEAR(turned, 10 * 8 * 32.0f / 1280, 0.05f);  // "RotationSpeedX" radians a screen's width
    Seconds(0.5f);
    EXPECT_NEAR(ThirdPerson().RotX() - yaw, turned, 0.02f);
    Seconds(3);
    EXPECT_NEAR(ThirdPerson().RotX() - yaw, turned, 0.02f) << "swung back";
}

TEST_F(CameraPictureTest, AimingNarrowsTheViewAndComesOverTheShoulder) {
    EXPECT_FLOAT_EQ(Camera().fieldOfView(), 60);
    const float apart = CameraToHero();
    Press(Key::MouseRight);
    Frames(2);
    EXPECT_EQ(Table().GetCurrentMode(), "Aim");
    Seconds(0.5f);
    EXPECT_NEAR(Camera().fieldOfView(), 40, 0.01f);
    EXPECT_LT(CameraToHero(), apart - 0.8f);
    // The hero stands left of the middle of the screen, the view over his right shoulder.
    EXPECT_LT(HeroOnScreen().x, 1280 / 2 - 40);
    Screenshot("aiming");
    Release(Key::MouseRight);
    Seconds(0.5f);
    EXPECT_NEAR(Camera().fieldOfView(), 60, 0.01f);
}

TEST_F(CameraPictureTest, AgainstAWallTheViewPullsInAndNeverShowsTheInside) {
    // Backed up to the house's south wall (z = 7), facing away from it: the camera would stand inside the house.
    Place({0, 0, 5.6f}, 180);
    const Vec3 eye = Camera().Position();
    EXPECT_LT(eye.z, 7 - Camera().nearClipPlane());
    EXPECT_GT(eye.z, Hero().Position().z);
    EXPECT_FALSE(InsideSolid(eye));
    EXPECT_LT(CameraToHero(), 2.6f);
    Screenshot("against-the-wall");
    // Walking away, it lets out again to its own distance.
    Press(Key::W);
    Seconds(1.5f);
    Release(Key::W);
    Seconds(1);
    EXPECT_NEAR(CameraToHero(), 3.9f, 0.6f);
    EXPECT_FALSE(InsideSolid(Camera().Position()));
}

// It fades alone: the other hedge, of the same material, stays whole.
TEST_F(CameraPictureTest, ASeeThroughHedgeFadesInsteadOfPullingTheCameraInAndRecovers) {
    ASSERT_FLOAT_EQ(HedgeAlpha(), 1);
    Place({10, 0, -3.5f}, 0);  // the hedge lies between the hero and the camera
    EXPECT_NEAR(HedgeAlpha(), 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(HedgeMaterial().BaseColor.a, 1);
    EXPECT_EQ(HedgeMaterial().Blend, engine::BlendMode::Opaque);
    EXPECT_FLOAT_EQ(TransparencyManager::GetAlpha(*World().Find("HedgeB")), 1) << "the other hedge of its material";
    EXPECT_GT(CameraToHero(), 3.3f);
    Screenshot("through-the-hedge");
    Place({10, 0, 3}, 0, 1);
    EXPECT_NEAR(HedgeAlpha(), 1, 0.01f);
    // Once all the way back it is let go, drawn as it was.
    EXPECT_TRUE(WaitFor([&] { return TransparencyManager::Find()->Count() == 0; }, 5));
    EXPECT_EQ(HedgeAlpha(), 1);
    EXPECT_EQ(Hedge().Get<engine::MeshRenderer>()->Alpha(), 1);
}

TEST_F(CameraPlayTest, AHardLandingDipsTheView) {
    Place({24, 8.05f, 14}, 90, 1.5f);  // on top of the tower, facing east over its edge
    const auto above = [&] { return Camera().Position().y - Hero().Position().y; };
    const float steady = above();
    Press(Key::W);
    ASSERT_TRUE(WaitFor([&] { return standIn->LastImpact() > 0; }, 3));
    Release(Key::W);
    EXPECT_GT(standIn->LastImpact(), 10);
    float lowest = steady;
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        lowest = std::min(lowest, above());
    }
    EXPECT_LT(lowest, steady - 0.2f);
    Seconds(1.5f);
    EXPECT_NEAR(above(), steady, 0.1f);
}

TEST_F(CameraPlayTest, APauseFreezesTheView) {
    Place({0, 0, 0}, 180);
    Press(Key::W);
    Press(Key::Shift);
    Seconds(1);
    GameplayUtils::PauseGame();
    Frames(1);
    const Vec3 at = Camera().Position();
    const engine::Quat turned = Camera().Rotation();
    Frames(60);
    EXPECT_EQ(Camera().Position(), at);
    EXPECT_EQ(Camera().Rotation(), turned);
    GameplayUtils::ResumeGame();
    Seconds(0.5f);
    EXPECT_GT(engine::Distance(Camera().Position(), at), 1);
    Release(Key::Shift);
    Release(Key::W);
}

TEST_F(CameraPictureTest, UnderWaterTheFogTurnsToTheWatersAndBack) {
    engine::Atmosphere& air = App().State<engine::Rendering>().Atmosphere();
    const float clearEnd = air.FogEnd;
    ASSERT_FALSE(UnderwaterEffect::Instance()->EffectEnabled());
    Place({-24, 0.2f, 0}, 0, 3);  // over the pool: it sinks to the bottom, and the camera with it
    EXPECT_LT(Camera().Position().y, -0.5f);
    EXPECT_TRUE(UnderwaterEffect::Instance()->EffectEnabled());
    EXPECT_FLOAT_EQ(air.FogEnd, 22);
    EXPECT_EQ(Camera().clearFlags(), engine::ClearMode::Color);
    Screenshot("under-water");
    Place({-10, 0, 0}, 0, 1);
    EXPECT_FALSE(UnderwaterEffect::Instance()->EffectEnabled());
    EXPECT_FLOAT_EQ(air.FogEnd, clearEnd);
    EXPECT_EQ(Camera().clearFlags(), engine::ClearMode::Sky);
}

/// Where the view's sprint is played: the playground's stand-in, which only the test moves, shows the camera rig's own
/// shake; the hero in the city shows it with his own sprint and the game's rig.
struct SprintStage {
    const char* scene;
    const char* body;
    bool standIn;  ///< the body is walked by the stand-in
    bool draw;
    Vec3 at;
    float yaw;
};

class SprintShakeTest : public support::PlayTest, public testing::WithParamInterface<SprintStage> {};

TEST_P(SprintShakeTest, SprintingShakesTheViewAndStoppingStillsIt) {
    const SprintStage& stage = GetParam();
    Launch(stage.scene, stage.draw);
    engine::Object* body = World().Find(stage.body);
    ASSERT_NE(body, nullptr);
    if (stage.standIn) body->Add<StandIn>();
    Seconds(1.5f);
    CameraManager& director = *CameraManager::Instance();
    const auto roll = [&] {
        const float z = engine::EulerAngles(director.CameraStack->Rotation()).z;
        return z > 180 ? z - 360 : z;
    };
    // Set down still, with the view settled behind.
    body->SetPose(stage.at, engine::Euler(0, stage.yaw, 0));
    body->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    if (stage.standIn) Tap(Key::Space);  // nothing: a jump needs the ground, and presses the director's view behind
    director.GetCurrentCameraMode()->Reset();
    Seconds(2);
    EXPECT_NEAR(roll(), 0, 1e-3);
    Press(Key::W);
    Press(Key::Shift);
    Seconds(0.5f);
    float most = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        most = std::max(most, std::abs(roll()));
    }
    EXPECT_EQ(director.GetCurrentCameraMode()->Configuration()->GetCurrentMode(), "Sprint");
    EXPECT_GT(most, 0.2f) << "degrees of roll";
    EXPECT_LT(most, 5);
    Release(Key::Shift);
    Release(Key::W);
    Seconds(0.5f);
    EXPECT_NEAR(roll(), 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Stages, SprintShakeTest,
                         testing::Values(SprintStage{"Playground", "StandIn", true, false, {0, 0, 0}, 180},
                                         SprintStage{
                                             "Game", "Hero", false, true, {11.2f, 0.1f, -160}, 0}),  // up the avenue
                         [](const testing::TestParamInfo<SprintStage>& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace game
