/*
 * Checks how points map between world, viewport and screen, first on bare views and then through
 * cameras in a world. Viewport points run from 0 to 1 from the bottom left and screen points count
 * pixels; in both, z is the signed distance ahead of the eye. The expected numbers are worked out
 * by hand from a right angle of view, or taken from the projection matrix.
 */
#include <gmock/gmock.h>

#include "engine/assets/Texture.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "support/Near.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

using support::Near;

constexpr float kTolerance = 1e-5f;

// At depth z the perspective view reaches z up and 2z sideways, and the parallel one 5 up and 10
// sideways at any depth.
View Looking(bool orthographic = false) {
    return {.FieldOfView = 90, .Orthographic = orthographic, .OrthographicSize = 5, .Aspect = 2, .Near = 0.5f};
}

TEST(ViewportTest, PointsMapAcrossTheViewUnclampedWithSignedDepth) {
    struct Case {
        bool Orthographic;
        Vec3 World;
        Vec3 Viewport;
    };
    // For {-40, -5, 10}, x is -40 / 20 = -2 half widths, which gives (-2 + 1) / 2 = -0.5, and y is
    // -5 / 10 = -0.5, which gives 0.25.
    const Case cases[] = {
        {false, {0, 0, 10}, {0.5f, 0.5f, 10}},
        {false, {20, 10, 10}, {1, 1, 10}},           // the top right corner: tan 45 is 1, twice as wide as high
        {false, {-40, -5, 10}, {-0.5f, 0.25f, 10}},  // beyond the left edge, not clamped to it
        {false, {10, 5, -5}, {0, 0, -5}},            // behind the eye: mirrored through the middle
        {true, {10, 5, 3}, {1, 1, 3}},               // a parallel view 10 m high and 20 m wide
        {true, {0, 0, -2}, {0.5f, 0.5f, -2}},
    };
    for (const Case& given : cases) {
        const View view = Looking(given.Orthographic);
        EXPECT_THAT(WorldToViewport(view, given.World), Near(given.Viewport, kTolerance))
            << given.World.x << ", " << given.World.y << ", " << given.World.z;
        EXPECT_THAT(ViewportToWorld(view, given.Viewport), Near(given.World, kTolerance * 10));
    }
}

TEST(ViewportTest, AgreesWithThePaintersProjection) {
    View view = Looking();
    view.Position = {3, -2, 7};
    view.Rotation = Euler(20, -130, 5);
    view.Far = 300;
    const Mat4 toClip = view.Projection() * view.WorldToView();
    for (const Vec3& offset : {Vec3(1, 2, 30), Vec3(-40, 3, 90), Vec3(0.2f, -0.3f, 1), Vec3(5, 5, 250)}) {
        // The offset is in the view's own axes, so its z is the depth expected below.
        const Vec3 world = view.Position + view.Rotation * offset;
        const Vec4 clip = toClip * Vec4(world, 1);
        // After division by w the view runs from -1 to 1; adding 1 and halving brings it to 0 to
        // 1.
        const Vec2 expected = (Vec2(clip) / clip.w + 1.0f) / 2.0f;
        EXPECT_THAT(WorldToViewport(view, world), Near({expected, offset.z}, 1e-4f));
    }
}

TEST(ViewportTest, RaysLeaveTheNearPlaneThroughThePoint) {
    View view = Looking();
    view.Position = {1, 2, 3};
    view.Rotation = Euler(0, 90, 0);  // looking along +x
    const Ray middle = ViewportToRay(view, {0.5f, 0.5f});
    // The eye is at x = 1 and the near plane 0.5 ahead of it.
    EXPECT_THAT(middle.Origin, Near({1.5f, 2, 3}, kTolerance));
    EXPECT_THAT(middle.Direction, Near(kRight, kTolerance));

    const Ray corner = ViewportToRay(view, {0, 0});
    EXPECT_THAT(corner.Direction, Near(view.Rotation * Normalized(Vec3(-2, -1, 1)), kTolerance));
    // The ray starts at depth 0.5, so depth 10 is 9.5 further on. For each metre of depth the
    // corner ray covers the length of {-2, -1, 1}.
    EXPECT_THAT(corner.At(Length(Vec3(-2, -1, 1)) * 9.5f), Near(ViewportToWorld(view, {0, 0, 10}), 1e-4f));

    view.Orthographic = true;
    const Ray parallel = ViewportToRay(view, {1, 0});
    // Turned by 90 degrees, the view's right is -z. The right edge is 10 m that way and the bottom
    // 5 m down, so y is 2 - 5 = -3.
    EXPECT_THAT(parallel.Origin, Near({1.5f, -3, 3 - 10}, kTolerance));
    EXPECT_THAT(parallel.Direction, Near(kRight, kTolerance));
}

class CameraTest : public testing::Test {
protected:
    Camera& MakeCamera(const char* name, const char* tag = "") {
        Object& object = app.World().Create(name);
        object.Tag = tag;
        return object.Add<Camera>();
    }

    // Declared before the application, which takes its path, and so removed after it.
    support::TempFolder folder;
    Application app{{{folder.Path()}}};
};

TEST_F(CameraTest, ScreenPointsCountFromTheBottomLeftOfTheScreenAcrossTheCamerasRectangle) {
    app.Input().SetScreenSize({1280, 720});
    Camera& camera = MakeCamera("right half");
    camera.Rect = {0.5f, 0, 0.5f, 1};
    camera.FieldOfView = 90;
    camera.Owner().SetPosition({0, 1, 0});

    EXPECT_NEAR(camera.GetView().Aspect, 640.0f / 720, kTolerance);
    // The rectangle starts at pixel 640 and is 640 wide, so its middle is 640 + 320 = 960.
    EXPECT_THAT(camera.WorldToScreenPoint({0, 1, 4}), Near({960, 360, 4}, 1e-3f));
    // The top right corner of the screen, 2 m ahead: half as wide as high.
    const float halfWidth = 2 * 640.0f / 720;
    EXPECT_THAT(camera.WorldToScreenPoint({halfWidth, 3, 2}), Near({1280, 720, 2}, 1e-2f));
    EXPECT_THAT(camera.ScreenToWorldPoint({640, 0, 2}), Near({-halfWidth, -1, 2}, 1e-4f));
    // Pixel 640 is the rectangle's left edge and so 0 here; z passes through unchanged.
    EXPECT_THAT(camera.ScreenToViewportPoint({640, 0, 7}), Near({0, 0, 7}, kTolerance));

    const Ray ray = camera.ScreenPointToRay({1280, 720});
    // The ray starts on the near plane, not at the eye.
    EXPECT_THAT(ray.Origin, Near(camera.ScreenToWorldPoint({1280, 720, camera.Near}), 1e-4f));
    EXPECT_THAT(ray.At(Distance(ray.Origin, {halfWidth, 3, 2})), Near({halfWidth, 3, 2}, 1e-4f));
}

TEST_F(CameraTest, ATargetTextureSetsTheSizeOfScreenPoints) {
    Camera& camera = MakeCamera("map");
    camera.Target = std::make_shared<Texture>(256, 128, TextureFormat::RenderTarget);
    camera.Orthographic = true;
    camera.OrthographicSize = 10;
    EXPECT_NEAR(camera.GetView().Aspect, 2, kTolerance);
    // The view reaches 10 m up and down and, with an aspect of 2, 20 m sideways, so this is the
    // bottom right corner of the texture.
    EXPECT_THAT(camera.WorldToScreenPoint({20, -10, 1}), Near({256, 0, 1}, 1e-3f));
}

TEST_F(CameraTest, TheMainCameraIsTheEnabledOneTaggedSoOfLowestDepth) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // The lowest depth of all, but without the tag it must not be chosen.
    MakeCamera("untagged").Depth = -5;
    Camera& later = MakeCamera("later", "MainCamera");
    later.Depth = 3;
    Camera& off = MakeCamera("off", "MainCamera");
    off.Depth = 1;
    off.SetEnabled(false);
    Camera& main = MakeCamera("main", "MainCamera");
    main.Depth = 2;
    EXPECT_EQ(Camera::Main(), &main);
    // An inactive object rules its camera out just as a disabled component does.
    main.Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), &later);
    off.SetEnabled(true);
    EXPECT_EQ(Camera::Main(), &off);
}

}  // namespace
}  // namespace engine
