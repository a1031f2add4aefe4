#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "CameraRig.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "game/camera/CameraManager.h"
#include "game/camera/collision/TransparencyManager.h"
#include "game/camera/modes/DeadCameraMode.h"
#include "game/camera/modes/ShopCameraMode.h"
#include "game/camera/modes/ThirdPersonCameraMode.h"
#include "support/Near.h"

namespace game {
namespace {

using engine::Vec3;

/// The rig with a camera that holds still, asked about a view along +z from a look-at point at head height at the
/// origin; what stands at z < 0 is behind that point. The hero's camera waits for the test that wants it.
class CollisionTest : public CameraRig {
protected:
    void SetUp() override {
        third = &AddMode<ThirdPersonCameraMode, ThirdPersonConfig>("ThirdPerson");
        AddMode<DeadCameraMode, DeadConfig>("Dead");
        Start(&AddMode<ShopCameraMode>("Still"));
        Frames(1);
    }

    /// A wall across the view whose near face is `behind` metres behind the look-at point.
    engine::Object& WallBehind(float behind, const std::string& name = "Wall") {
        return Box({0, kHead.y, -behind - 0.25f}, {10, 5, 0.5f}, name);
    }
    float ViewDistance(float wanted = 4) {
        float allowed = 0, distance = 0;
        collision->ProcessCollision(kHead, kHead, engine::kForward, wanted, allowed, distance);
        return distance;
    }
    void Algorithm(const char* name) {
        collision->Table()->SetSelection("Default", "CollisionAlgorithm", std::string_view(name));
    }
    /// The hero's camera, looking over his right shoulder from 3.6 m, settled behind him.
    void OverTheShoulder() {
        director->SetMode(third, true);
        third->Configuration()->SetVector3("Default", "TargetOffset", {0.5f, 1.45f, 0});
        third->Configuration()->SetFloat("Default", "Distance", 3.6f);
        Seconds(1.2f);
    }

    static constexpr Vec3 kHead{0, 1.6f, 0};
    ThirdPersonCameraMode* third = nullptr;
};

TEST_F(CollisionTest, NothingInTheWayGivesTheWantedDistanceAndNeverLessThanTheLeast) {
    for (const char* algorithm : {"Simple", "Spherical", "Volumetric"}) {
        Algorithm(algorithm);
        EXPECT_FLOAT_EQ(ViewDistance(4), 4) << algorithm;
        EXPECT_FLOAT_EQ(ViewDistance(0.2f), 0.5f) << algorithm;  // "MinDistance" above the wanted distance
    }
}

TEST_F(CollisionTest, EachTestStopsShortOfAWallBehind) {
    WallBehind(3);
    Algorithm("Simple");
    EXPECT_NEAR(ViewDistance(), 3 - 0.5f, 1e-3);  // less "RaycastTolerance"
    Algorithm("Spherical");
    EXPECT_NEAR(ViewDistance(), 3 - 0.5f, 1e-3);  // the sphere starts a radius ahead and stops a radius short
    Algorithm("Volumetric");
    const float cone = ViewDistance();
    EXPECT_LT(cone, 2.5f);
    EXPECT_GE(cone, 0.5f);
    WallBehind(0.3f, "Close");
    Algorithm("Simple");
    EXPECT_FLOAT_EQ(ViewDistance(), 0.5f);
}

TEST_F(CollisionTest, ALookAtPointInsideSomethingBringsTheSpheresViewInAndOneBesideAWallAheadDoesNot) {
    Algorithm("Spherical");
    // The game's sphere: a quarter of a metre round, so the ray that looks where it cannot start begins half a metre
    // ahead of the look-at point.
    collision->Table()->SetFloat("Default", "SphereCastRadius", 0.25f);
    Seconds(0.5f);
    struct Case {
        const char* Name;
        Vec3 Centre, Size;
        float Distance;
    };
    const Case cases[] = {
        // Clinging to a wall: its face a tenth of a metre ahead of the look-at point, nothing behind.
        {"clung", {0, kHead.y, 0.1f + 0.25f}, {10, 5, 0.5f}, 4},
        // Along a shop front, the view leaning into its window: the thin pane stands just ahead of the point, where
        // the sphere touches it and the ray back starts behind the glass.
        {"pane", {0, kHead.y, 0.3f + 0.025f}, {10, 5, 0.05f}, 4},
        // Deep in a tree's crown, which goes on two metres behind him: every place back there is in the leaves.
        {"deep crown", {0, kHead.y, -0.5f}, {3, 3, 3}, 0.5f},
        // At the front of a crown that goes on past where the camera would stand.
        {"crown's edge", {0, kHead.y, 0.2f - 4}, {8, 8, 8}, 0.5f},
    };
    for (const Case& test : cases) {
        engine::Object& box = Box(test.Centre, test.Size, test.Name);
        EXPECT_FLOAT_EQ(ViewDistance(), test.Distance) << test.Name;
        box.Destroy();
        Frames(1);
    }
}

// "MinDistance" keeps the camera that far from the head. From a look-at point at the head that is as far behind it;
// from one over his shoulder the camera may come right up to a wall behind him instead of standing in it.
// A thin sheet on the layer only the camera meets, an awning's end, just over the line back from the look-at point:
// the sweep's sphere brushes its underside with its side while the view runs clear under it, and the camera stands
// back as far as it wants. The same sheet across the line stops the view, and one running on over the place the
// camera would take keeps it short. A house's face brushed so stays in the way: its inside is no place for the lens.
TEST_F(CollisionTest, TheSpheresViewPassesUnderAnAwningItOnlyBrushesAndStopsAtOneAcrossIt) {
    engine::NameLayer(18, "CameraObstacle");
    Algorithm("Spherical");
    const float radius = collision->Table()->GetFloat("SphereCastRadius");
    const float over = kHead.y + radius * 0.7f;
    struct Case {
        const char* Name;
        std::vector<Vec3> Corners;
        int Layer;
        float Low, High;  ///< the view distance allowed, of 4 wanted
    };
    const Case cases[] = {
        {"over the line, ending short of the camera",
         {{-2, over, -1}, {2, over, -1}, {2, over, -2}, {-2, over, -2}},
         18,
         3.99f,
         4},
        {"over the line and over the camera", {{-2, over, -1}, {2, over, -1}, {2, over, -6}, {-2, over, -6}}, 18, 0, 1},
        {"across the line", {{-2, 0, -2}, {2, 0, -2}, {2, 3, -2}, {-2, 3, -2}}, 18, 1, 2},
        {"a house's, over the line", {{-2, over, -1}, {2, over, -1}, {2, over, -2}, {-2, over, -2}}, 0, 0, 1},
    };
    for (const Case& test : cases) {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->Positions = test.Corners;
        // Both faces: a ray is stopped by a sheet's front alone.
        mesh->Indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
        mesh->Apply();
        engine::Object& sheet = app.World().Create(test.Name);
        sheet.Layer = test.Layer;
        sheet.Add<engine::MeshCollider>().SetMesh(mesh);
        Frames(1);
        const float distance = ViewDistance(4);
        EXPECT_GE(distance, test.Low) << test.Name;
        EXPECT_LE(distance, test.High) << test.Name;
        sheet.Destroy();
        Frames(1);
    }
}

TEST_F(CollisionTest, TheLeastDistanceIsTheCamerasFromTheHead) {
    Algorithm("Simple");
    WallBehind(0.3f);
    struct Case {
        float Across;  ///< metres from the head to the look-at point, to his right
        float Distance;
    };
    const Case cases[] = {
        {0, 0.5f},                         // behind his head: held off it, as ever
        {0.2f, std::sqrt(0.25f - 0.04f)},  // as far back as keeps half a metre from it
        {0.5f, 0},                         // over the shoulder: at the wall, in front of it
    };
    for (const Case& test : cases) {
        float allowed = 0, distance = 0;
        collision->ProcessCollision(kHead + Vec3(test.Across, 0, 0), kHead, engine::kForward, 4, allowed, distance);
        EXPECT_NEAR(distance, test.Distance, 1e-3) << test.Across;
    }
}

// Seen over his shoulder, a trunk right behind his head is not on the line back from the look-at point, yet it would
// stand between the camera and him.
TEST_F(CollisionTest, WhatStandsRightBehindTheHeadBringsTheCameraInBeforeIt) {
    Algorithm("Simple");
    const Vec3 shoulder = kHead + Vec3(0.5f, 0, 0);
    struct Case {
        const char* Name;
        float Across;  ///< the post's middle, metres to the right of the head
        float Distance;
    };
    const Case cases[] = {
        {"behind the head", 0, 1.5f - 0.5f},
        {"behind the shoulder", 0.5f, 1.5f - 0.5f},
        {"a metre to his left", -1, 4},
    };
    for (const Case& test : cases) {
        engine::Object& post = Box({test.Across, kHead.y, -1.5f - 0.1f}, {0.2f, 4, 0.2f}, test.Name);
        float allowed = 0, distance = 0;
        collision->ProcessCollision(shoulder, kHead, engine::kForward, 4, allowed, distance);
        EXPECT_NEAR(distance, test.Distance, 1e-3) << test.Name;
        post.Destroy();
        Frames(1);
    }
}

TEST_F(CollisionTest, WhatTheCameraIgnoresNeverPullsItIn) {
    struct Case {
        const char* Name;
        bool Pulls;
    };
    const Case cases[] = {
        {"Player", false}, {"Trigger", false}, {"Marked", false}, {"OtherModes", true}, {"Glass", false}};
    for (const Case& test : cases) {
        engine::Object& wall = WallBehind(2, test.Name);
        const std::string name = test.Name;
        if (name == "Player") wall.Tag = "Player";
        if (name == "Trigger") wall.Get<engine::BoxCollider>()->SetIsTrigger(true);
        if (name == "Marked") wall.Add<IgnoreCollision>();
        if (name == "OtherModes") wall.Add<IgnoreCollision>().NeededCameraMods = {Type::Dead, Type::Fly};
        if (name == "Glass") wall.Tag = "CameraTransparent";
        EXPECT_EQ(ViewDistance() < 4, test.Pulls) << test.Name;
        wall.Destroy();
        Frames(1);
    }
}

TEST_F(CollisionTest, TheLookAtPointStaysOutOfWhatStandsBesideTheHead) {
    // The look-at point a metre from the head, a wall 0.8 m from the head on that line: (0.8 - 0.5) / 1.
    const Vec3 head{0, 1.6f, 0};
    const Vec3 lookAt{1, 1.6f, 0};
    Box({0.8f + 0.25f, 1.6f, 0}, {0.5f, 4, 4}, "Near");
    float allowed = 0, distance = 0;
    collision->ProcessCollision(lookAt, head, engine::kForward, 3, allowed, distance);
    EXPECT_NEAR(allowed, 0.3f, 1e-3);
    // A wall more than a radius and a metre away is beyond the short ray.
    const Vec3 far{3, 1.6f, 5};
    Box({0, 1.6f, 5 + 1.6f + 0.25f}, {4, 4, 0.5f}, "Far");
    collision->ProcessCollision(far, {0, 1.6f, 5}, engine::kForward, 3, allowed, distance);
    EXPECT_FLOAT_EQ(allowed, 1);
}

// Flown fast, the chase point trails him by more than the short ray from his head reaches; what stands between his
// head and it, a trunk just passed, draws it in as a near one does, and it keeps a radius from what is just beyond it.
TEST_F(CollisionTest, ALookAtPointTrailingFarBehindStaysOutOfWhatStandsBetweenTheHeadAndIt) {
    struct Case {
        const char* Name;
        float Behind;  ///< metres the look-at point trails behind the head, 0.6 m to his right
        float Wall;    ///< metres behind the head of the near face of a wall across the view
        float Allowed;
    };
    const auto along = [](float behind, float wall) {
        const float span = std::hypot(0.6f, behind);
        return (wall * span / behind - 0.5f) / span;  // where the line meets the wall, less the radius
    };
    const Case cases[] = {
        {"a wall between", 2, 1.6f, along(2, 1.6f)},
        {"a wall just beyond it", 2, 2.2f, along(2, 2.2f)},
        {"a wall well beyond it", 2, 2.8f, 1},
        {"near, a wall beyond the short ray", 1.2f, 1.6f, 1},
    };
    for (const Case& test : cases) {
        engine::Object& wall = Box({0, kHead.y, -test.Wall - 0.1f}, {4, 4, 0.2f}, test.Name);
        float allowed = 0, distance = 0;
        collision->ProcessCollision(kHead + Vec3(0.6f, 0, -test.Behind), kHead, engine::kForward, 3, allowed, distance);
        EXPECT_NEAR(allowed, test.Allowed, 1e-3) << test.Name;
        wall.Destroy();
        Frames(1);
    }
}

// A post that comes between his head and the look-at point over his shoulder, as a trunk flown past does: the point
// is drawn out of it from the next step, not eased out over a tenth of a second, and the camera that stands back from
// it sees it past nothing.
TEST_F(CollisionTest, WhatComesBetweenTheHeadAndTheLookAtPointDrawsThePointOutOfItAtOnce) {
    OverTheShoulder();
    ASSERT_NEAR(third->CameraTarget().x, 0.5f, 0.01f);
    Box({0.35f, kHead.y, 0}, {0.1f, 4, 0.4f}, "Post");
    Frames(2);
    EXPECT_LT(third->CameraTarget().x, 0.3f) << "in the post or beyond it";
    EXPECT_FALSE(app.State<engine::Physics>().Linecast(stack->Position(), third->CameraTarget()))
        << "the post between the camera and the point it looks at";
}

TEST_F(CollisionTest, TheNearPlaneComesInCloseToWallsAndWithCollisionOff) {
    ASSERT_FLOAT_EQ(stack->nearClipPlane(), 0.01f);  // "NearClipPlane"
    collision->ControllCameraNearClipPlanes(1.9f);
    EXPECT_FLOAT_EQ(stack->nearClipPlane(), 0.07f);
    collision->ControllCameraNearClipPlanes(2);
    EXPECT_FLOAT_EQ(stack->nearClipPlane(), 0.01f);
    // Laying the far distance out again, as the quality settings do, puts the stack's own near plane back; the next
    // answer takes the collision's again, or a camera close to a wall would cut into it.
    stack->SetCameraFarClipPlan(300);
    collision->ControllCameraNearClipPlanes(2);
    EXPECT_FLOAT_EQ(stack->nearClipPlane(), 0.01f);

    WallBehind(1);
    collision->Enable(false);
    float allowed = 0, distance = 0;
    collision->ProcessCollision(kHead, kHead, engine::kForward, 1.5f, allowed, distance);
    EXPECT_FLOAT_EQ(allowed, 1);
    EXPECT_FLOAT_EQ(distance, 1.5f);
    EXPECT_FLOAT_EQ(stack->nearClipPlane(), 0.07f);
}

TEST_F(CollisionTest, TheHerosCameraComesInBeforeAWallAndItsLookAtPointSlidesTowardsTheHead) {
    // The camera behind the hero (looking +z) would stand 2 m back; a wall 1.5 m back leaves it half of that.
    director->SetMode(third, true);
    Seconds(1.2f);
    WallBehind(1.5f);
    Seconds(2);
    EXPECT_LE(third->Collision().collisionTargetDist, 0.5f);
    EXPECT_LT(third->TargetDistance(), 1.1f);
    // It looks at a point between the chase point and the head, and the camera stands in front of the wall.
    EXPECT_GT(third->CameraTarget().y, target->Position().y);
    EXPECT_GT(stack->Position().z, -1.5f);
}

// A post that comes in behind him as he flies past it: the camera stands before it from the next step, not eased in
// over a third of a second in which it would see the post from behind and him not at all.
TEST_F(CollisionTest, WhatComesInBehindHimBringsTheCameraInBeforeItAtOnce) {
    director->SetMode(third, true);
    Seconds(1.2f);
    ASSERT_LT(stack->Position().z, -1.8f);
    Box({0, kHead.y, -1.0f - 0.1f}, {0.2f, 5, 0.2f}, "Post");
    Frames(2);
    EXPECT_GT(stack->Position().z, -1.0f) << "behind the post";
    EXPECT_GT(third->TargetDistance(), 0.3f) << "in farther than the post asks";
}

// With the look-at point over his right shoulder, a wall a little over a metre behind him brings the camera in to it,
// lifting the point to the head's height but not drawing it across onto the head: the line of sight passes his head
// by.
TEST_F(CollisionTest, PulledInTheHerosCameraStaysOverHisShoulder) {
    OverTheShoulder();
    const Vec3 head = target->Position() + Vec3(0, 1.6f, 0);
    EXPECT_NEAR(engine::Distance(stack->Position(), head), 3.63f, 0.05f);
    WallBehind(1.3f);
    Seconds(2);
    EXPECT_NEAR(third->CameraTarget().x, 0.5f, 0.01f) << "drawn across towards the head";
    EXPECT_GT(third->CameraTarget().y, 1.45f + 0.1f) << "not lifted towards the head's height";
    const Vec3 eye = stack->Position();
    EXPECT_GT(eye.z, -1.3f + 0.1f) << "in the wall";
    EXPECT_LT(eye.z, -0.3f) << "not as far back as the wall allows";
    // The line of sight from the camera passes his head by half a metre.
    const Vec3 sight = stack->Forward();
    const Vec3 toHead = head - eye;
    EXPECT_GT(engine::Length(toHead - sight * engine::Dot(toHead, sight)), 0.45f);
}

// Up from a fall facing a wall, the view that watched his body looks away from it, the wall holding the camera close
// to his head: it is reset behind him, where it stands off him. With room where it looks, it stays the player's.
TEST_F(CollisionTest, GotUpFacingAWallThatHoldsTheViewInTheViewIsResetBehindHim) {
    struct Case {
        const char* Name;
        bool Wall;    ///< a wall right behind the camera's place
        float Sight;  ///< the view's forward along z once reset or not
    };
    const Case cases[] = {{"held in by a wall", true, -1}, {"with room", false, 1}};
    for (const Case& test : cases) {
        target->SetRotation(engine::kIdentity);
        director->SetMode(third, true);
        Seconds(1.2f);
        ASSERT_GT(stack->Forward().z, 0.9f) << test.Name;
        engine::Object* wall = test.Wall ? &WallBehind(1.6f) : nullptr;
        target->SetRotation(engine::Euler(0, 180, 0));
        Seconds(1.2f);
        ASSERT_GT(stack->Forward().z, 0.9f) << test.Name << ": turned by itself";
        third->ResetWhenHeldIn();
        Seconds(0.5f);
        EXPECT_NEAR(stack->Forward().z, test.Sight, 0.2f) << test.Name;
        EXPECT_GT(engine::Distance(stack->Position(), target->Position() + Vec3(0, 1.6f, 0)), 1.5f) << test.Name;
        if (wall) wall->Destroy();
        director->SetMode(nullptr, true);
        Frames(1);
    }
}

// His back to a wide wall with no room between, the camera turns aside along it until it can stand off him and see
// him; still looking away from the wall. The turn is the wall's, not the player's: once the wall goes, the view comes
// back by itself, smoothly, to the one the player had.
TEST_F(CollisionTest, WithNoRoomBehindHimTheViewTurnsAsideAlongTheWall) {
    OverTheShoulder();
    const Vec3 head = target->Position() + Vec3(0, 1.6f, 0);
    engine::Object& wall = WallBehind(0.3f);
    Seconds(2);
    const Vec3 eye = stack->Position();
    EXPECT_GT(eye.z, -0.3f) << "in the wall";
    EXPECT_GE(engine::Distance(eye, head), RoomToSeeHim::kLeast - 0.05f) << "too close to see him";
    EXPECT_GT(stack->Forward().z, 0.1f) << "turned to face the wall";
    EXPECT_LT(stack->Forward().z, 0.9f) << "not turned aside";
    EXPECT_GT(engine::Dot(head - eye, stack->Forward()), 0.3f) << "he is not before the camera";
    EXPECT_NEAR(third->RotX(), 0, 1e-3) << "the player's own view was turned";
    // He walks and flies by the player's view: steered by the turned one he would go along the wall.
    const Vec3 steered = CameraManager::PlayerView(stack->Rotation()) * engine::kForward;
    EXPECT_NEAR(std::atan2(steered.x, steered.z), 0, 1e-3) << "steered by the view turned aside";
    wall.SetActive(false);
    float widest = 0;
    Vec3 last = stack->Forward();
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        widest = std::max(widest, std::acos(std::min(1.0f, engine::Dot(last, stack->Forward()))));
        last = stack->Forward();
    }
    EXPECT_NEAR(stack->Forward().x, 0, 0.02f) << "still turned aside";
    EXPECT_LT(widest * engine::kRadToDeg, 8) << "degrees in one frame of the way back";
}

// A car going by right behind him moves on: it brings the camera in before it, but the view stays the player's,
// where turned aside it would turn the way he walks and punches with it. A car parked there stays: the camera turns
// aside from it as from a wall, not held in against his head. A person there, standing still as an officer does or
// walking by, is looked through: the view neither turns from him nor comes into the hero's head before him.
TEST_F(CollisionTest, WhatGoesByRightBehindHimBringsTheCameraInAndWhatStandsThereTurnsTheView) {
    OverTheShoulder();
    const Vec3 head = target->Position() + Vec3(0, 1.6f, 0);
    struct Case {
        const char* Name;
        Vec3 Velocity;  ///< metres per second
        bool Asleep;
        bool Turns;
        bool Person = false;  ///< built as the city's people are, on a body of their own
    };
    const Case cases[] = {
        {"walking by", {1.2f, 0, 0}, false, false},
        {"creeping by", {0.35f, 0, 0}, false, false},
        {"standing", {0, 0, 0}, false, true},
        {"shuffling", {0.2f, 0, 0}, false, true},
        {"parked, asleep", {0, 0, 0}, true, true},
        {"a person standing at his shoulder", {0, 0, 0}, false, false, true},
        {"a person asleep at his shoulder", {0, 0, 0}, true, false, true},
        {"a person walking by", {1.2f, 0, 0}, false, false, true},
    };
    for (const Case& test : cases) {
        engine::Object* passer = nullptr;
        if (test.Person) {
            // 0.6 m behind his right shoulder, where the view over it passes.
            passer = &app.World().Create(test.Name);
            passer->Layer = engine::layers::kCharacter;
            passer->SetPosition({0.3f, 0, -0.6f});
            auto& capsule = passer->Add<engine::CapsuleCollider>();
            capsule.SetRadius(0.3f);
            capsule.SetHeight(1.8f);
            capsule.SetCenter({0, 0.9f, 0});
            passer->Add<TransparentCollision>();
        } else {
            // Wide enough to stay behind him for the second it is watched.
            passer = &Box({0, 1, -0.3f - 0.25f}, {6, 2, 0.5f}, test.Name);
        }
        engine::Rigidbody& body = passer->Add<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.Drag = 0;
        Frames(1);
        body.SetVelocity(test.Velocity);
        if (test.Asleep) body.Sleep();
        bool turned = false;
        float nearest = engine::kInfinity;
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            if (!test.Asleep) body.SetVelocity(test.Velocity);
            turned = turned || stack->Forward().z < 0.99f;
            nearest = std::min(nearest, engine::Distance(stack->Position(), head));
        }
        ASSERT_EQ(body.IsSleeping(), test.Asleep) << test.Name;
        EXPECT_EQ(turned, test.Turns) << test.Name;
        if (test.Person) {
            EXPECT_GT(nearest, 3.4f) << test.Name << ": came in before him";
            EXPECT_TRUE(TransparencyManager::Instance().IsFading(*passer)) << test.Name << ": not looked through";
        } else {
            EXPECT_GT(stack->Position().z, -0.3f) << "in it, " << test.Name;
        }
        if (test.Turns) {
            EXPECT_GE(engine::Distance(stack->Position(), head), RoomToSeeHim::kLeast - 0.05f)
                << test.Name << ": held in against his head";
        }
        passer->Destroy();
        Seconds(1);
    }
}

// A mode weighing other views asks about what stays alone: a passer-by or a car going by there lets the view through,
// a wall or a parked car does not, and the very next query, the one that places the camera, is stopped by all again.
TEST_F(CollisionTest, AViewWeighedOnWhatStaysLetsWhatGoesByThroughAndLeavesTheNextQueryWhole) {
    struct Case {
        const char* Name;
        std::optional<Vec3> Velocity;  ///< on a body, metres per second; none for a wall
        bool FixedWorldOnly;
        bool Pulls;
    };
    const Case cases[] = {
        {"car going by, walls alone", Vec3(2, 0, 0), true, false},
        {"car going by, everything", Vec3(2, 0, 0), false, true},
        {"parked car, walls alone", Vec3(0, 0, 0), true, true},
        {"wall, walls alone", std::nullopt, true, true},
        {"wall, everything", std::nullopt, false, true},
    };
    for (const char* algorithm : {"Simple", "Spherical", "Volumetric"}) {
        Algorithm(algorithm);
        for (const Case& test : cases) {
            engine::Object& wall = WallBehind(2, test.Name);
            engine::Rigidbody* body = test.Velocity ? &wall.Add<engine::Rigidbody>() : nullptr;
            if (body) {
                body->SetUseGravity(false);
                body->Drag = 0;
            }
            Frames(1);
            if (body) body->SetVelocity(*test.Velocity);
            const Vec3 camera = collision->AllowedCamera(kHead, kHead, engine::kForward, 4, test.FixedWorldOnly);
            EXPECT_EQ(camera.z > -4 + 1e-3f, test.Pulls) << algorithm << ", " << test.Name << ": z " << camera.z;
            EXPECT_LT(ViewDistance(), 4) << algorithm << ", " << test.Name << ": the query after it";
            wall.Destroy();
            Frames(1);
        }
    }
}

/// A see-through box of its own material, between the camera and its look-at point.
class TransparencyTest : public CollisionTest {
protected:
    engine::Object& Glass(const std::string& name, std::shared_ptr<engine::Material> material) {
        engine::Object& glass = WallBehind(2, name);
        glass.Tag = "CameraTransparent";
        glass.Add<engine::MeshRenderer>().Materials = {std::move(material)};
        return glass;
    }
    std::shared_ptr<engine::Material> Paint(float alpha = 1) {
        auto material = std::make_shared<engine::Material>();
        material->BaseColor.a = alpha;
        return material;
    }
    /// Looks through the glass for a while, as a mode does each step.
    void Cross(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            ViewDistance();
            Frames(1);
        }
    }
    TransparencyManager& Manager() { return TransparencyManager::Instance(); }
};

/// The alpha an object is drawn with.
float Drawn(const engine::Object& obj) {
    return TransparencyManager::GetAlpha(obj);
}

TEST_F(TransparencyTest, ACrossedObjectFadesAndComesBackOnceLeftAlone) {
    const auto paint = Paint(0.9f);
    engine::Object& glass = Glass("Glass", paint);
    Cross(0.5f);
    EXPECT_NEAR(Drawn(glass), 0.5f, 0.01f);
    EXPECT_TRUE(Manager().IsFading(glass));
    Seconds(0.1f);
    EXPECT_LT(Drawn(glass), 0.55f);  // a moment without crossing before it turns back
    Seconds(3);
    EXPECT_FLOAT_EQ(Drawn(glass), 0.9f);
    EXPECT_FLOAT_EQ(glass.Get<engine::MeshRenderer>()->Alpha(), 1);
    EXPECT_EQ(Manager().Count(), 0u);
    // Its material, which others may share, was never touched.
    EXPECT_FLOAT_EQ(paint->BaseColor.a, 0.9f);
    EXPECT_EQ(paint->Blend, engine::BlendMode::Opaque);
}

// Materials are shared: the hero's paint is also that of a gang member's pistol. Only what is crossed fades; the
// other keeps its alpha, drawn whole, the while.
TEST_F(TransparencyTest, AnObjectSharingTheMaterialOfACrossedOneKeepsItsAlpha) {
    const auto shared = Paint();
    engine::Object& crossed = Glass("Crossed", shared);
    engine::Object& beside = Box({4, 1, 3}, {0.5f, 0.5f, 0.5f}, "Beside");
    auto& besideRenderer = beside.Add<engine::MeshRenderer>();
    besideRenderer.Materials = {shared};
    for (const float alpha : {0.5f, 0.0f}) {
        for (int frame = 0; frame < 30; ++frame) {
            // Looked through as glass is, then faded out whole as the hero is.
            if (alpha == 0) {
                Manager().UpdateObject(crossed, 0);
            } else {
                ViewDistance();
            }
            Frames(1);
        }
        EXPECT_NEAR(Drawn(crossed), alpha, 0.01f);
        EXPECT_FLOAT_EQ(Drawn(beside), 1) << "faded with the crossed one to " << alpha;
        EXPECT_FLOAT_EQ(besideRenderer.Alpha(), 1);
        EXPECT_FLOAT_EQ(shared->BaseColor.a, 1);
    }
    Seconds(3);
    EXPECT_FLOAT_EQ(Drawn(crossed), 1);
    EXPECT_EQ(Manager().Count(), 0u);
}

// A crossed object and one below it are crossed both, the second while the first has faded their renderer: it must
// not take the faded alpha for the renderer's own, or the renderer would stay see-through.
TEST_F(TransparencyTest, ObjectsThatHoldOneRendererGiveBackItsOwnAlpha) {
    engine::Object& outer = Glass("Outer", Paint());
    engine::Object& inner = Glass("Inner", Paint());
    inner.SetParent(&outer);
    inner.SetPosition(outer.Position() - engine::Vec3(0, 0, 1));
    outer.Get<engine::Collider>()->SetEnabled(false);
    for (int frame = 0; frame < 30; ++frame) {
        Manager().UpdateObject(outer);
        Frames(1);
    }
    ASSERT_NEAR(Drawn(inner), 0.5f, 0.01f);
    Cross(0.2f);
    EXPECT_TRUE(Manager().IsFading(outer));
    EXPECT_TRUE(Manager().IsFading(inner));
    Seconds(4);
    EXPECT_EQ(Manager().Count(), 0u);
    EXPECT_FLOAT_EQ(inner.Get<engine::MeshRenderer>()->Alpha(), 1);
    EXPECT_FLOAT_EQ(outer.Get<engine::MeshRenderer>()->Alpha(), 1);
}

// What he picks up while faded fades with him; what he lets go of is drawn whole at once, wherever it falls.
TEST_F(TransparencyTest, ARendererThatComesUnderAFadedObjectFadesAndOneThatLeavesItIsGivenBack) {
    engine::Object& hero = Box({3, 1, 0}, {0.5f, 2, 0.5f}, "Hero");
    hero.Add<engine::MeshRenderer>().Materials = {Paint()};
    engine::Object& pistol = Box({5, 1, 0}, {0.2f, 0.2f, 0.2f}, "Pistol");
    auto& gun = pistol.Add<engine::MeshRenderer>();
    gun.Materials = {Paint()};
    const auto fade = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            Manager().UpdateObject(hero, 0);
            Frames(1);
        }
    };
    fade(30);
    ASSERT_NEAR(Drawn(hero), 0, 0.01f);
    EXPECT_FLOAT_EQ(gun.Alpha(), 1);
    pistol.SetParent(&hero);
    fade(2);
    EXPECT_NEAR(gun.Alpha(), 0, 0.01f) << "picked up";
    pistol.SetParent(nullptr);
    fade(1);
    EXPECT_FLOAT_EQ(gun.Alpha(), 1) << "dropped";
    EXPECT_NEAR(Drawn(hero), 0, 0.01f);
    pistol.SetParent(&hero);
    fade(2);
    pistol.Destroy();
    Seconds(3);
    EXPECT_EQ(Manager().Count(), 0u);
    EXPECT_FLOAT_EQ(Drawn(hero), 1);
}

TEST_F(TransparencyTest, LeavingTheWorldGivesTheRendererBack) {
    engine::Object& glass = Glass("Glass", Paint());
    Cross(0.3f);
    ASSERT_LT(Drawn(glass), 0.8f);
    engine::Object& pane = Glass("Pane", Paint());
    pane.SetParent(&glass);
    Cross(0.1f);
    ASSERT_LT(Drawn(pane), 0.9f);
    pane.SetParent(nullptr);
    glass.Destroy();
    Frames(2);
    EXPECT_EQ(Manager().Count(), 1u) << "the pane, crossed by itself";
    Seconds(3);
    EXPECT_FLOAT_EQ(Drawn(pane), 1);

    engine::Object& other = Glass("Other", Paint());
    Cross(0.3f);
    ASSERT_LT(Drawn(other), 0.8f);
    Manager().Owner().Destroy();
    Frames(1);
    EXPECT_FLOAT_EQ(Drawn(other), 1);
}

TEST_F(TransparencyTest, AnObjectWithoutAMaterialReadsOpaqueAndIsLeftAlone) {
    engine::Object& bare = WallBehind(2, "Bare");
    bare.Tag = "CameraTransparent";
    EXPECT_FLOAT_EQ(TransparencyManager::GetAlpha(bare), 1);
    Cross(0.3f);
    EXPECT_TRUE(Manager().IsFading(bare));
    EXPECT_FLOAT_EQ(TransparencyManager::GetAlpha(bare), 1);
}

// Held in close to the hero, the camera would sit in his head and back: he fades while it is that near, half at
// 1.2 m off his head and out whole by 0.8 m, where his back would fill half the picture; he is drawn whole again once
// it stands back.
TEST_F(TransparencyTest, TheHeroFadesTheMoreTheCloserTheCameraIsHeldToHisHead) {
    const auto suit = Paint();
    target->Add<engine::MeshRenderer>().Materials = {suit};
    director->SetMode(third, true);
    // Over his shoulder, so that the distance back brings the camera that near his head.
    third->Configuration()->SetVector3("Default", "TargetOffset", {0.5f, 1.45f, 0});
    const Vec3 head = target->Position() + Vec3(0, 1.6f, 0);
    struct Case {
        float Back;     ///< the distance asked for
        float Alpha;    ///< his alpha once settled
        float OffHead;  ///< metres from the camera to his head, about
    };
    const Case cases[] = {
        {3.6f, 1, 3.64f},                            // well off: whole
        {1.0f, 0.41f, 1.13f}, {0.85f, 0.25f, 1.0f},  // halfway between the two
        {0.4f, 0, 0.66f},                            // nearer than 0.8 m: gone
        {3.6f, 1, 3.64f},                            // and back
    };
    for (const Case& test : cases) {
        third->Configuration()->SetFloat("Default", "Distance", test.Back);
        Seconds(3);
        const float off = engine::Distance(stack->Position(), head);
        ASSERT_NEAR(off, test.OffHead, 0.02f) << test.Back;
        EXPECT_EQ(Manager().IsFading(*target), test.Alpha < 1) << test.Back << " m back, " << off << " m off his head";
        EXPECT_NEAR(Drawn(*target), test.Alpha, 0.02f) << test.Back << " m back, " << off << " m off his head";
    }
}

// A window crossed while the hero is out of sight fades to its own half, and he stays out: each fades to its own
// alpha and at its own pace, and neither drags the other along.
TEST_F(TransparencyTest, ObjectsFadingToTheirOwnAlphasKeepToThem) {
    const auto suit = Paint();
    engine::Object& hero = Box({3, 1, 0}, {0.5f, 2, 0.5f}, "Hero");
    hero.Add<engine::MeshRenderer>().Materials = {suit};
    const auto paint = Paint(0.9f);
    const engine::Object& glass = Glass("Glass", paint);
    float lowest = 1;
    for (int frame = 0; frame < 60; ++frame) {
        Manager().UpdateObject(hero, 0);
        ViewDistance();
        Frames(1);
        if (frame > 30) lowest = std::min(lowest, Drawn(glass));
    }
    EXPECT_NEAR(Drawn(hero), 0, 0.01f);
    EXPECT_NEAR(Drawn(glass), 0.5f, 0.01f);
    EXPECT_GT(lowest, 0.49f) << "the glass dragged below its half";
    // The hero left alone comes back whole while the glass is still crossed, and the glass stays at its half.
    for (int frame = 0; frame < 120; ++frame) {
        ViewDistance();
        Frames(1);
        lowest = std::min(lowest, Drawn(glass));
    }
    EXPECT_FLOAT_EQ(Drawn(hero), 1);
    EXPECT_FALSE(Manager().IsFading(hero));
    EXPECT_NEAR(Drawn(glass), 0.5f, 0.01f);
    EXPECT_GT(lowest, 0.49f) << "the glass dragged below its half";
}

}  // namespace
}  // namespace game
