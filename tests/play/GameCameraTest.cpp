#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "engine/animation/Animator.h"
#include "engine/assets/Material.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layers.h"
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
#include "game/input/panels/ControlsPanelManager.h"
#include "support/PlayTest.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;

constexpr Vec3 kOpenStreet{11.2f, 0.1f, -160};  ///< on the avenue north of the start, the way ahead clear
constexpr Vec3 kQuay{115, 0.1f, -338};          ///< the port, where the hero comes back from the sea

/// The game scene: the rig follows the hero in the city, with the controls on the screen; the hero walks on his own
/// body and motor, and everything is done through the keys and the mouse.
class GameCameraTest : public support::PlayTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LaunchWithHero("Game"));
        Seconds(1.5f);
    }

    CameraManager& Director() const { return *CameraManager::Instance(); }
    MultiCamera& Camera() const { return *Director().CameraStack; }
    CameraMode& Mode() const { return *Director().GetCurrentCameraMode(); }
    Config& Table() const { return *Mode().Configuration(); }
    engine::Physics& Physics() const { return App().State<engine::Physics>(); }

    /// Puts the hero somewhere, facing `yaw` degrees, and lets the camera settle behind him.
    void Place(const Vec3& at, float yaw, float settle = 2) {
        hero->SetPose(at, engine::Euler(0, yaw, 0));
        hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
        Mode().Reset();
        Seconds(settle);
    }

    float CameraToHero() const { return engine::Distance(Camera().Position(), hero->Position()); }
    engine::Vec2 HeroOnScreen() const { return Vec3(Camera().WorldToScreenPoint(hero->Position() + engine::kUp)); }
    /// Whether any collider that stops the camera holds the point.
    bool InsideSolid(const Vec3& point) const { return !SolidAt(point).empty(); }
    /// The name of a collider that stops the camera and holds the point, or nothing.
    std::string SolidAt(const Vec3& point) const {
        for (engine::Collider* touching : Physics().OverlapSphere(point, 0.05f)) {
            if (CameraCollision::Instance()->GetCollisionClass(*touching) == CollisionClass::Collision) {
                return touching->Owner().Name;
            }
        }
        return {};
    }
    /// The nearest solid thing along a level ray at chest height, if one is that near.
    std::optional<engine::RaycastHit> Solid(const Vec3& from, const Vec3& direction, float within) const {
        const auto hit = Physics().Raycast({from + engine::kUp * 1.2f, direction}, within,
                                           {.Triggers = engine::QueryTriggers::Ignore});
        if (!hit || CameraCollision::Instance()->GetCollisionClass(*hit->Collider) != CollisionClass::Collision) {
            return std::nullopt;
        }
        return hit;
    }
    /// The share of the picture in which the first thing seen within `within` metres is a trunk or a post.
    float TrunkShare(float within) const {
        static const int slender = engine::LayerNamed("SimpleStaticObject");
        constexpr int kColumns = 32, kRows = 18;
        int trunk = 0;
        for (int column = 0; column < kColumns; ++column) {
            for (int row = 0; row < kRows; ++row) {
                const glm::vec2 pixel{(column + 0.5f) * ScreenSize.x / kColumns, (row + 0.5f) * ScreenSize.y / kRows};
                const auto hit = Physics().Raycast(Camera().ScreenPointToRay(pixel), within,
                                                   {.Triggers = engine::QueryTriggers::Ignore});
                if (hit && hit->Collider->Owner().Layer == slender) ++trunk;
            }
        }
        return static_cast<float>(trunk) / (kColumns * kRows);
    }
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
        MoveMouse({3, 0});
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

TEST_F(GameCameraTest, RunningDownTheStreetTheHeroGlidesOverTheScreenWithoutAJolt) {
    Place(kOpenStreet, 0);
    Press(Key::W);
    Seconds(1);
    float worst = 0;
    engine::Vec2 last = HeroOnScreen();
    std::optional<engine::Vec2> lastStep;
    const auto watch = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            Frames(1);
            const engine::Vec2 step = HeroOnScreen() - last;
            if (lastStep) worst = std::max(worst, engine::Distance(step, *lastStep));
            last += step;
            lastStep = step;
        }
    };
    watch(60);
    // And as the mouse swings the view, and him with it, towards the road.
    for (int frame = 0; frame < 40; ++frame) {
        MoveMouse({-2, 0});
        watch(1);
    }
    Screenshot("running");
    Release(Key::W);
    EXPECT_LT(worst, 1.5f) << "pixels by which the hero's movement on the screen changed from one frame to the next";
    EXPECT_GT(hero->Position().z, kOpenStreet.z + 6);  // he did run
}

TEST_F(GameCameraTest, AimingThePistolNarrowsTheViewOverTheShoulder) {
    Place(kOpenStreet, 0);
    EXPECT_FLOAT_EQ(Camera().fieldOfView(), 60);
    const float apart = CameraToHero();
    Tap(Key::Digit3);  // the starting pistol
    Seconds(0.5f);
    Press(Key::MouseRight);
    Seconds(0.6f);
    EXPECT_EQ(Table().GetCurrentMode(), "Aim");
    EXPECT_NEAR(Camera().fieldOfView(), 40, 0.5f);
    EXPECT_LT(CameraToHero(), apart - 0.8f);
    EXPECT_LT(HeroOnScreen().x, ScreenSize.x / 2 - 40);  // the view over his right shoulder
    Screenshot("aiming");
    Release(Key::MouseRight);
    Seconds(0.8f);
    EXPECT_EQ(Table().GetCurrentMode(), "Default");
    EXPECT_NEAR(Camera().fieldOfView(), 60, 0.5f);
}

TEST_F(GameCameraTest, BackedUpToAHouseTheViewPullsInAndNeverShowsTheInside) {
    // The house front across the avenue: the hero stands with his back to it.
    const auto wall = Solid(kOpenStreet + Vec3(0, 0, 10), {-1, 0, 0}, 40);
    ASSERT_TRUE(wall) << "no house west of the avenue";
    const Vec3 normal = engine::Normalized(engine::Flat(wall->Normal));
    ASSERT_GT(engine::Distance(wall->Point, kOpenStreet), 20) << "not the house across the road";
    const Vec3 stand = Vec3(wall->Point.x, kOpenStreet.y, wall->Point.z) + normal * 1.2f;
    const float facing = std::atan2(normal.x, normal.z) * engine::kRadToDeg;
    Place(stand, facing);
    const Vec3 eye = Camera().Position();
    EXPECT_GT(engine::Dot(eye - wall->Point, normal), Camera().nearClipPlane()) << "the camera is in the wall";
    EXPECT_FALSE(InsideSolid(eye));
    EXPECT_LT(CameraToHero(), 2.2f);
    Screenshot("against-the-wall");
    // Every frame of a turn along the wall keeps it out of the house.
    for (int frame = 0; frame < 60; ++frame) {
        MoveMouse({8, 0});
        Frames(1);
        EXPECT_EQ(SolidAt(Camera().Position()), "") << "frame " << frame << " at " << Camera().Position().x << ", "
                                                    << Camera().Position().y << ", " << Camera().Position().z;
    }
    // Walking away, it lets out again to its own distance.
    Place(stand + normal * 8.0f, facing, 1.5f);
    EXPECT_NEAR(CameraToHero(), 3.9f, 0.6f);
}

// Revived at either hospital, the view starts anew behind him as he faces its door, not turned the player's last way,
// and from the first frame it stands in the open: never in a wall or a street tree's trunk, none of them between it
// and his head, and far enough off him that he is seen whole.
TEST_F(GameCameraTest, RevivedAtAHospitalTheViewStartsBehindHimAndOutOfItsWallsAndTrees) {
    struct Case {
        const char* Place;
        Vec3 DiesAt;  ///< nearer this hospital than the other
    };
    const Case cases[] = {{"Places/Hospital", kOpenStreet}, {"Places/HospitalNorth", {198.5f, 0.1f, 121}}};
    constexpr float kArmsReach = 0.75f;
    const engine::Object* head = hero->Get<engine::Animator>()->Bone("head");
    ASSERT_NE(head, nullptr);
    for (const Case& test : cases) {
        // He dies with the view turned to his side; he comes back at the hospital's door, facing it.
        Place(test.DiesAt, 0);
        for (int frame = 0; frame < 20; ++frame) {
            MoveMouse({15, 0});
            Frames(1);
        }
        ASSERT_LT(engine::Dot(engine::Normalized(engine::Flat(Camera().Forward())), hero->Forward()), 0.5f);
        Tap(Key::KeypadMinus);
        Seconds(0.6f);
        ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 8)) << test.Place;
        engine::Object* hospital = World().Find(test.Place);
        ASSERT_NE(hospital, nullptr);
        ASSERT_TRUE(WaitFor([&] { return engine::Distance(hero->Position(), hospital->Position()) < 1; }, 2))
            << test.Place;
        std::string blocked;
        for (int frame = 0; frame < 90; ++frame) {
            Frames(1);
            const Vec3 eye = Camera().Position();
            ASSERT_LT(engine::Distance(eye, hero->Position()), 6)
                << test.Place << " frame " << frame << ": swept from where he died";
            // A lens within arm's reach of a trunk shows bark down a side of the picture.
            for (engine::Collider* near : Physics().OverlapSphere(eye, kArmsReach)) {
                if (CameraCollision::Instance()->GetCollisionClass(*near) == CollisionClass::Collision) {
                    blocked += fmt::format(" frame {}: at {};", frame, near->Owner().Name);
                    break;
                }
            }
            if (const auto between =
                    Physics().Linecast(eye, head->Position(), {.Triggers = engine::QueryTriggers::Ignore});
                between && &between->Collider->Owner() != hero && !between->Collider->Owner().IsChildOf(*hero) &&
                CameraCollision::Instance()->GetCollisionClass(*between->Collider) == CollisionClass::Collision) {
                blocked += fmt::format(" frame {}: {} hides him;", frame, between->Collider->Owner().Name);
            }
            if (TransparencyManager::GetAlpha(*hero) < 0.5f) blocked += fmt::format(" frame {}: a ghost;", frame);
            if (frame >= 15) {
                EXPECT_GT(engine::Dot(engine::Normalized(engine::Flat(Camera().Forward())), hero->Forward()), 0.97f)
                    << test.Place << " frame " << frame;
            }
            if (frame == 30) Screenshot(fmt::format("revived-{}", hospital->Name));
        }
        EXPECT_EQ(blocked, "") << test.Place;
        // The way to the door is open: no street tree stands a few steps off, filling a side of the picture.
        EXPECT_LT(TrunkShare(6), 0.02f) << test.Place << ": of the picture a trunk within 6 m covers";
    }
}

TEST_F(GameCameraTest, TheHedgeByTheStartFadesWhileItHidesTheHeroAndRecovers) {
    engine::Object* hedge = World().Find("StartHedge");
    ASSERT_NE(hedge, nullptr);
    const engine::Material& leaves = *hedge->Get<engine::MeshRenderer>()->Materials.front();
    // The alpha it is drawn with: the fade is the hedge's own, its material is left as it is.
    const auto alpha = [&] { return TransparencyManager::GetAlpha(*hedge); };
    ASSERT_FLOAT_EQ(alpha(), 1);
    // Just past the hedge, walking away from it: it lies between him and the camera.
    Place(hedge->Position() + Vec3(0, -hedge->Position().y + 0.1f, 1.6f), 0);
    EXPECT_NEAR(alpha(), 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(leaves.BaseColor.a, 1);
    EXPECT_GT(CameraToHero(), 3.3f);  // looked through, not pulled in
    Screenshot("through-the-hedge");
    Press(Key::W);
    Seconds(1.5f);
    Release(Key::W);
    EXPECT_TRUE(WaitFor([&] { return alpha() == 1; }, 3));
}

TEST_F(GameCameraTest, AHardLandingDipsTheView) {
    Seconds(4);  // landings as the city comes up do not shake the view
    // Dropped from a roof's height over the street: he lands at more than 10 m/s.
    Place(kOpenStreet + Vec3(0, 9, 0), 0, 0.0f);
    float lowest = 0;
    for (int frame = 0; frame < 150; ++frame) {
        Frames(1);
        // How far the camera stands below where its mode put it.
        const Vec3 placed = Mode().CameraTarget() - Camera().Forward() * Mode().TargetDistance();
        lowest = std::min(lowest, Camera().Position().y - placed.y);
    }
    EXPECT_LT(lowest, -0.2f);
    Screenshot("landed");
    const Vec3 placed = Mode().CameraTarget() - Camera().Forward() * Mode().TargetDistance();
    EXPECT_NEAR(Camera().Position().y, placed.y, 0.02f);  // and it came back
}

TEST_F(GameCameraTest, EscapePausesAndTheViewFreezesWhileTheHeroSprints) {
    Place(kOpenStreet, 0);
    Press(Key::W);
    Press(Key::Shift);
    Seconds(1);
    Tap(Key::Escape);
    Frames(1);
    const Vec3 at = Camera().Position();
    const engine::Quat turned = Camera().Rotation();
    for (int frame = 0; frame < 60; ++frame) {
        MoveMouse({5, 3});
        Frames(1);
    }
    EXPECT_EQ(Camera().Position(), at);
    EXPECT_EQ(Camera().Rotation(), turned);
    Screenshot("paused");
    Tap(Key::Escape);
    Seconds(0.5f);
    EXPECT_GT(engine::Distance(Camera().Position(), at), 1);
    Release(Key::Shift);
    Release(Key::W);
}

TEST_F(GameCameraTest, LookingUpWhileSwimmingTheViewGoesUnderAndTheFogTurnsToTheSeas) {
    engine::Atmosphere& air = App().State<engine::Rendering>().Atmosphere();
    const engine::Atmosphere clear = air;
    // Off the quay, in the sea.
    Vec3 sea = kQuay;
    while (Physics()
               .Raycast({sea + Vec3(0, 5, 0), engine::kDown}, 30, {.Triggers = engine::QueryTriggers::Ignore})
               ->Point.y > -4) {
        sea.z -= 2;
        ASSERT_GT(sea.z, kQuay.z - 60) << "no deep water south of the quay";
    }
    Place(sea + Vec3(0, -1.2f, -4), 180, 3);
    ASSERT_FALSE(UnderwaterEffect::Instance()->EffectEnabled());
    // The mouse pitches the view up from below him, and the camera dips under the surface.
    for (int frame = 0; frame < 40 && !UnderwaterEffect::Instance()->EffectEnabled(); ++frame) {
        MoveMouse({0, +14});
        Frames(1);
    }
    EXPECT_TRUE(UnderwaterEffect::Instance()->EffectEnabled());
    EXPECT_FLOAT_EQ(air.FogEnd, 22);
    EXPECT_EQ(Camera().clearFlags(), engine::ClearMode::Color);
    Screenshot("under-water");
    for (int frame = 0; frame < 40 && UnderwaterEffect::Instance()->EffectEnabled(); ++frame) {
        MoveMouse({0, -14});
        Frames(1);
    }
    EXPECT_FALSE(UnderwaterEffect::Instance()->EffectEnabled());
    EXPECT_FLOAT_EQ(air.FogEnd, clear.FogEnd);
    EXPECT_EQ(Camera().clearFlags(), engine::ClearMode::Sky);
}

}  // namespace
}  // namespace game
