/*
 * Draws small scenes offscreen and judges the pictures by their pixels. A test loads a scene from
 * text, runs a frame, draws it, and asks a camera where a world point falls on the screen to know
 * which pixel to read. Screen points count from the bottom left but picture rows from the top, so
 * y is flipped wherever the two meet. Many tests draw again after changing one thing and compare
 * the two pictures, which ties a difference to that change.
 */
#include <algorithm>
#include <cstdlib>
#include <map>

#include <gmock/gmock.h>

#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/physics/Collider.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderStage.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/Rendering.h"
#include "engine/render/scene/SkinnedMeshRenderer.h"
#include "engine/render/scene/SpriteRenderer.h"
#include "support/ExpectedLog.h"

namespace engine {
namespace {

/// How bright a colour looks, 0 to 1.
float Luma(Color color) {
    // The weights add up to 1, so white gives 1.
    return 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
}

// The largest gap in a single channel, leaving alpha out: {1, 0, 0} against {0.9, 0.2, 0} gives
// 0.2.
float Difference(Color a, Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

/// Draws the world's prepared frames offscreen, with Mesa's software rasteriser.
class DrawingTest : public RenderStage {
protected:
    Rendering& Drawing() { return app.State<Rendering>(); }

    /// Runs a frame and draws it.
    std::shared_ptr<Texture> Draw() {
        // Must come before Render, which draws what the frame prepared; a change to the scene
        // shows only after another frame.
        Frames(1);
        Drawing().Render(painter, {kWidth, kHeight});
        return painter.Capture();
    }
    /// Writes the picture to "<UPDRAFT_SHOTS>/<test>-<name>.png" when UPDRAFT_SHOTS names a folder.
    static void Keep(const Texture& picture, std::string_view name) {
        const char* folder = std::getenv("UPDRAFT_SHOTS");
        if (!folder || !*folder) return;
        std::filesystem::create_directories(folder);
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        picture.SavePng(std::filesystem::path(folder) / fmt::format("{}-{}.png", test->name(), name));
    }
    /// The pixel at a screen point, which counts from the bottom left.
    static Color At(const Texture& picture, Vec2 screen) {
        // Clamped, as a point on the right or top edge would fall one pixel outside the picture.
        const int x = Clamp(static_cast<int>(screen.x), 0, picture.Width() - 1);
        // With a height of 100, y = 0 reads row 99, the lowest one.
        const int y = Clamp(picture.Height() - 1 - static_cast<int>(screen.y), 0, picture.Height() - 1);
        return picture.GetPixel(x, y);
    }

    // Declared before the painter, so the context exists when the painter is made and is still
    // there when it is destroyed.
    OffscreenContext context;
    Painter painter;
};

// A person on a grey floor, lit from the front left so that the shadow falls to the right.
constexpr const char* kYard = R"(
settings:
  Atmosphere: {SunAngles: [40, 60, 0]}
objects:
  Eye:
    position: [0, 1.2, -4.5]
    rotation: [6, 0, 0]
    components: {Camera: {FieldOfView: 40}}
  Floor:
    scale: [4, 1, 4]
    components: {MeshRenderer: {Mesh: "builtin:Plane", Materials: [materials/floor.yaml]}}
  Person: {model: models/people/hero.glb, rotation: [0, 180, 0]}
)";

class PersonTest : public DrawingTest {
protected:
    void SetUp() override {
        // Written before the scene is loaded, because the scene names this file.
        folder.Write("materials/floor.yaml", "Color: [0.62, 0.62, 0.6]\n");
        Load("Yard", kYard);
        eye = Find("Eye").Get<Camera>();
        person = &Find("Person");
    }

    Camera* eye = nullptr;
    Object* person = nullptr;
};

// Takes three pictures: with shadows, without them, and without the person as well. The last two
// give the person's outline, the first two the shadow.
TEST_F(PersonTest, APersonStandsOnTheFloorInTheMiddleAndShadesIt) {
    const auto shown = Draw();
    Keep(*shown, "lit");
    Drawing().Atmosphere().Shadows = false;
    const auto unshadowed = Draw();
    person->SetActive(false);
    const auto empty = Draw();
    Keep(*empty, "empty");

    // Where the person is drawn: the pixels that differ from the empty floor while there are no shadows.
    int lowest = kHeight;
    // The ranges start the wrong way round, so the first pixel that differs sets both of their
    // ends.
    int highest = -1;
    int left = kWidth;
    int right = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (Difference(unshadowed->GetPixel(x, y), empty->GetPixel(x, y)) < 0.05f) continue;
            // Counts rows from the bottom, to match the screen points they are compared with.
            lowest = std::min(lowest, kHeight - 1 - y);
            highest = std::max(highest, kHeight - 1 - y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // The toes touch the floor, and the head is a person's height above it.
    const float toes = person->FindInChildren<SkinnedMeshRenderer>(true)->WorldBounds().Min.z;
    // The person is turned to face the camera, which looks along +z from in front, so the toes are
    // at the smallest z of the bounds.
    EXPECT_NEAR(lowest, eye->WorldToScreenPoint({0, 0, toes}).y, 2);
    EXPECT_NEAR(highest, eye->WorldToScreenPoint({0, 1.8f, 0}).y, 5);
    EXPECT_NEAR((left + right) / 2.0f, kWidth / 2.0f, 4);

    // The torso's shadow lies on the floor to the right, away from the sun.
    const Vec3 light = Euler(Vec3(40, 60, 0)) * kForward;
    const Vec3 torso(0, 1.1f, 0);
    // Follows the light from the torso to the floor. As light.y is about -0.64, y falls from 1.1
    // to 0 after some 1.7 m along the light, which lands about 1.1 m to the right.
    const Vec2 shade(eye->WorldToScreenPoint(torso + light * (torso.y / -light.y)));
    EXPECT_LT(Luma(At(*shown, shade)), 0.8f * Luma(At(*unshadowed, shade)));
    // A spot on the other side of the person, out of the shadow, must be equally bright in both
    // pictures.
    const Vec2 open(eye->WorldToScreenPoint({-1.5f, 0, 0}));
    EXPECT_NEAR(Luma(At(*shown, open)), Luma(At(*unshadowed, open)), 0.02f);
}

// Timing the passes waits between them for the pixels; the picture must not change, and only a timed frame has times.
TEST_F(PersonTest, TimedPassesDrawTheSamePictureAndEachShadedPassHasATime) {
    const auto plain = Draw();
    for (const double seconds : painter.Statistics().PassSeconds) EXPECT_EQ(seconds, 0);

    painter.TimePasses(true);
    const auto timed = Draw();
    const auto& passes = painter.Statistics().PassSeconds;
    // Only these three must take time in this scene; a pass with nothing to draw may stay at 0.
    for (const DrawPass pass : {DrawPass::Shadows, DrawPass::Solid, DrawPass::Sky})
        EXPECT_GT(passes[static_cast<size_t>(pass)], 0) << static_cast<int>(pass);
    for (const double seconds : passes) EXPECT_GE(seconds, 0);
    EXPECT_EQ(plain->Pixels().size(), timed->Pixels().size());
    // Compares exactly, without a tolerance, since nothing in the scene changes between the two
    // drawings.
    EXPECT_TRUE(std::ranges::equal(plain->Pixels(), timed->Pixels()));

    painter.TimePasses(false);
    // The statistics tell of the last drawing, so the old times go only once another frame is
    // drawn.
    Draw();
    for (const double seconds : painter.Statistics().PassSeconds) EXPECT_EQ(seconds, 0);
}

TEST_F(PersonTest, TheSkinFollowsTheBones) {
    // Shadows would change pixels beside the person, and the comparison with the empty picture
    // would count them.
    Drawing().Atmosphere().Shadows = false;
    person->SetActive(false);
    const auto empty = Draw();
    person->SetActive(true);
    const auto resting = Draw();
    Object* arm = person->Find("metarig/hips/spine/chest/shoulder.R/upper_arm.R");
    // Ends the test here if the model has no such bone, as the next line uses the pointer.
    ASSERT_NE(arm, nullptr);
    arm->SetLocalRotation(Euler(0, 0, -160));
    const auto raised = Draw();
    Keep(*raised, "raised");

    // What is drawn above the head, and on which side of the middle.
    const auto above = [&](const Texture& picture) {
        // The row at 1.9 m, just over the head. Rows above it have smaller numbers, so the loop
        // runs from 0 up to it.
        const int top = kHeight - 1 - static_cast<int>(eye->WorldToScreenPoint({0, 1.9f, 0}).y);
        // Holds the number of changed pixels and the sum of their columns, which the division
        // below turns into their mean column.
        std::pair<int, float> found{0, 0.0f};
        for (int y = 0; y < top; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (Difference(picture.GetPixel(x, y), empty->GetPixel(x, y)) < 0.05f) continue;
                ++found.first;
                found.second += static_cast<float>(x);
            }
        }
        // With nothing found the mean stays 0 and there is no division by zero.
        if (found.first > 0) found.second /= static_cast<float>(found.first);
        return found;
    };
    // Shows that the resting person does not reach these rows, so what is counted next is the
    // raised arm.
    EXPECT_EQ(above(*resting).first, 0);
    const auto [count, middle] = above(*raised);
    EXPECT_GT(count, 60);
    // Facing the camera, a person's right hand is on the left of the picture.
    EXPECT_LT(middle, kWidth / 2.0f);
}

class LayeredTest : public DrawingTest {
protected:
    // Unlit and free of fog, the two materials keep their exact colours, so a pixel tells which
    // object is drawn there.
    void SetUp() override {
        folder.Write("materials/red.yaml", "{Shading: Unlit, Color: [1, 0, 0], Fog: false}\n");
        folder.Write("materials/green.yaml", "{Shading: Unlit, Color: [0, 1, 0], Fog: false}\n");
    }

    // Passes if the channels are each less than 0.1 off; a failure names the point and the colour
    // found there.
    static void ExpectColor(const Texture& picture, Vec2 screen, Color expected, const char* what) {
        EXPECT_LT(Difference(At(picture, screen), expected), 0.1f)
            << what << " at " << screen.x << ", " << screen.y << " is " << At(picture, screen).Hex();
    }
};

// Main draws the red wall, Front adds only what is on the Character layer, and Corner, which shows
// no layer, just clears its own rectangle to blue.
TEST_F(LayeredTest, CamerasDrawInDepthOrderWithTheirOwnLayersRectanglesAndClearing) {
    Load("Stack", R"(
objects:
  Main:
    position: [0, 0, -5]
    components: {Camera: {Clear: Color, Background: [0.1, 0.1, 0.1], CullingMask: [Default]}}
  Front:
    position: [0, 0, -5]
    components: {Camera: {Depth: 1, Clear: Depth, CullingMask: [Character]}}
  Corner:
    components: {Camera: {Depth: 2, Clear: Color, Background: [0, 0, 1], CullingMask: [], Rect: [0.75, 0.75, 0.25, 0.25]}}
  Wall: {position: [0, 0, 5], scale: [40, 40, 1], components: {MeshRenderer: {Mesh: "builtin:Cube", Materials: [materials/red.yaml]}}}
  Ball: {position: [0, 0, 8], layer: Character, components: {MeshRenderer: {Mesh: "builtin:Sphere", Materials: [materials/green.yaml]}}}
)");
    const Vec2 middle(kWidth / 2.0f, kHeight / 2.0f);
    const Vec2 side(kWidth / 4.0f, kHeight / 2.0f);
    // The corner rectangle begins at 0.75 both ways, so 0.9 up lies within it and 0.7 up, in the
    // next line, just below it.
    const Vec2 corner(kWidth * 0.9f, kHeight * 0.9f);
    const Vec2 belowCorner(kWidth * 0.9f, kHeight * 0.7f);

    // The ball lies behind the wall, but the front camera forgets the depth of what came before.
    const auto stacked = Draw();
    Keep(*stacked, "stacked");
    ExpectColor(*stacked, middle, kGreen, "the ball");
    ExpectColor(*stacked, side, kRed, "the wall");
    ExpectColor(*stacked, corner, {0, 0, 1}, "the corner camera's background");
    ExpectColor(*stacked, belowCorner, kRed, "the wall beside the corner");

    // The depth that Main left now stays, so the wall at z = 5 hides the ball at z = 8.
    Find("Front").Get<Camera>()->Clear = ClearMode::Nothing;
    ExpectColor(*Draw(), middle, kRed, "the wall in front of the ball");
    // No other camera shows the Character layer, so the ball must stay away even once the wall is
    // gone.
    Find("Front").Get<Camera>()->SetEnabled(false);
    Find("Wall").SetActive(false);
    ExpectColor(*Draw(), middle, {0.1f, 0.1f, 0.1f}, "the main camera's background, without the ball");
}

TEST_F(LayeredTest, ACameraDrawsIntoATextureThatAnotherShows) {
    folder.Write("textures/view.yaml", "Size: [64, 64]\n");
    folder.Write("materials/screen.yaml", "{Shading: Unlit, Texture: textures/view.yaml, Fog: false}\n");
    Load("Monitor", R"(
objects:
  Eye: {position: [0, 0, -3], components: {Camera: {Far: 50, Clear: Color}}}
  Screen: {scale: [2, 2, 1], components: {MeshRenderer: {Mesh: "builtin:Quad", Materials: [materials/screen.yaml]}}}
  Picture:
    position: [100, 0, -3]
    components: {Camera: {Depth: 5, Target: textures/view.yaml, Clear: Color, Background: [0, 0, 1]}}
  Subject: {position: [100, 0, 0], components: {MeshRenderer: {Mesh: "builtin:Cube", Materials: [materials/red.yaml]}}}
  Above: {position: [100, 1.2, 0], scale: 0.5, components: {MeshRenderer: {Mesh: "builtin:Cube", Materials: [materials/green.yaml]}}}
)");
    // One drawing must be enough. Picture has a depth of 5 and Eye is given none, yet the texture
    // has to be filled before Eye shows it.
    const auto shown = Draw();
    Keep(*shown, "monitor");
    const Camera& eye = *Find("Eye").Get<Camera>();
    const Camera& picture = *Find("Picture").Get<Camera>();
    // Each point of the texture shows on the screen where the quad has it: the right way up.
    const auto onScreen = [&](const Vec3& seen) {
        const Vec3 share = picture.WorldToViewportPoint(seen);
        // The quad is 2 m wide around the origin, so a share of 0.5 goes to 0, its middle, and a
        // share of 1 to 1, its right or top edge.
        return Vec2(eye.WorldToScreenPoint({2 * share.x - 1, 2 * share.y - 1, 0}));
    };
    ExpectColor(*shown, onScreen({100, 0, 0}), kRed, "the subject");
    ExpectColor(*shown, onScreen({100, 1.2f, 0}), kGreen, "what is above it");
    ExpectColor(*shown, onScreen({101.5f, -1, 0}), {0, 0, 1}, "the picture's background");
    // The subject is 100 m away from the screen and outside Eye's view, so Eye can show it only by
    // way of the texture.
    EXPECT_TRUE(eye.Frustum().Intersects(Bounds::Around({0, 0, 0}, kOne)));
    EXPECT_FALSE(eye.Frustum().Intersects(Bounds::Around({100, 0, 0}, kOne)));
}

TEST_F(LayeredTest, AParallelViewShowsThingsAtTheirSize) {
    Load("Map", R"(
objects:
  Top:
    position: [0, 10, 0]
    rotation: [90, 0, 0]
    components: {Camera: {Orthographic: true, OrthographicSize: 4, Clear: Color}}
  Tile: {scale: [2, 1, 2], components: {MeshRenderer: {Mesh: "builtin:Cube", Materials: [materials/red.yaml]}}}
)");
    const auto map = Draw();
    Keep(*map, "map");
    int red = 0;
    // A true comparison adds 1, so this counts the red pixels of the middle column.
    for (int y = 0; y < kHeight; ++y) red += Difference(map->GetPixel(kWidth / 2, y), kRed) < 0.1f;
    // The view is 8 m high, 4 m each way, so the 2 m tile takes up two eighths of the column.
    EXPECT_NEAR(red, 2 * kHeight / 8.0f, 1);
    const Camera& top = *Find("Top").Get<Camera>();
    // The cube is 1 m high around y = 0, which puts the corner of its top at 0.5.
    const Vec2 corner(top.WorldToScreenPoint({1, 0.5f, 1}));
    // Steps 1.5 pixels in and then out on both axes, so that rounding does not decide which side
    // is read.
    ExpectColor(*map, corner - 1.5f, kRed, "inside the corner");
    ExpectColor(*map, corner + 1.5f, kBlack, "outside the corner");
}

TEST_F(LayeredTest, SpritesAndMeshesMadeAtRunTimeAreDrawn) {
    Load("Route", R"(
objects:
  Eye: {position: [0, 0, -5], components: {Camera: {Clear: Color}}}
  Icon: {position: [-1.5, 0, 0], rotation: [0, 80, 0], components: {SpriteRenderer: {Tint: [0, 1, 0], FaceCamera: true}}}
  Route: {components: {MeshRenderer: {Materials: [materials/red.yaml]}}}
)");
    Mesh& route = Find("Route").Get<MeshRenderer>()->RuntimeMesh();
    // Lays a strip 1.5 m long and 0.4 m high, centred on the given height.
    const auto lay = [&](float height) {
        // Emptied first, so that the second strip replaces the first and does not add to it.
        route.Clear();
        route.Positions = {
            {0.5f, height - 0.2f, 0}, {0.5f, height + 0.2f, 0}, {2, height + 0.2f, 0}, {2, height - 0.2f, 0}};
        route.AddQuad(0, 1, 2, 3);
        route.RecalculateNormals();
        // Comes last, when positions, indices and normals belong together.
        route.Apply();
    };
    lay(0);
    const Camera& eye = *Find("Eye").Get<Camera>();
    const auto first = Draw();
    Keep(*first, "first");
    ExpectColor(*first, Vec2(eye.WorldToScreenPoint({1.25f, 0, 0})), kRed, "the route");
    // Turned by 80 degrees, the icon would show only about a sixth of its width if it did not face
    // the camera. The point read is 0.4 m beside its middle.
    ExpectColor(*first, Vec2(eye.WorldToScreenPoint({-1.1f, 0, 0})), kGreen, "the icon, turned to the camera");
    lay(1);
    const auto moved = Draw();
    // The old strip must be gone, not only the new one be there.
    ExpectColor(*moved, Vec2(eye.WorldToScreenPoint({1.25f, 0, 0})), kBlack, "where the route was");
    ExpectColor(*moved, Vec2(eye.WorldToScreenPoint({1.25f, 1, 0})), kRed, "where it went");
}

TEST_F(LayeredTest, ARendererDestroyedAsTheFrameEndsIsStillInThatFrame) {
    Load("Last", R"(
objects:
  Eye: {position: [0, 0, -5], components: {Camera: {Clear: Color}}}
  Box: {components: {MeshRenderer: {Mesh: "builtin:Cube"}}}
)");
    auto paint = std::make_shared<Material>();
    paint->Shading = ShadingMode::Unlit;
    paint->BaseColor = kGreen;
    // Watches the material without keeping it alive.
    const std::weak_ptr<Material> held = paint;
    // Moved in, so that the test itself holds no share in the material.
    Find("Box").Get<MeshRenderer>()->Materials = {std::move(paint)};
    // Ends the box with the next frame, which still prepares it. The drawing comes after that
    // frame, so it must not depend on the object or its renderer still being there.
    Find("Box").Destroy();
    const Vec2 middle(kWidth / 2.0f, kHeight / 2.0f);
    ExpectColor(*Draw(), middle, kGreen, "the box in its last frame");
    EXPECT_EQ(app.World().Find("Box"), nullptr);
    ExpectColor(*Draw(), middle, kBlack, "the box once it is gone");
    // The next frame replaced the one that held the box, so nothing may keep its material any
    // longer.
    EXPECT_TRUE(held.expired());
}

TEST_F(LayeredTest, FogFollowsTheAtmosphereAndTheFarthestCamera) {
    folder.Write("materials/dark.yaml", "{Shading: Unlit, Color: [0, 0, 0]}\n");
    // Slice starts disabled, shows no layer and clears nothing, so once enabled it can change the
    // picture only through its Far of 400.
    Load("Haze", R"(
settings: {Atmosphere: {FogStart: 40, FogEnd: 450, FogColor: [1, 1, 1]}}
objects:
  Near: {components: {Camera: {Far: 60, Clear: Color}}}
  Wall: {position: [0, 0, 55], scale: [300, 300, 1], components: {MeshRenderer: {Mesh: "builtin:Cube", Materials: [materials/dark.yaml]}}}
  Slice: {components: {Camera: {Enabled: false, Depth: -1, Far: 400, CullingMask: [], Clear: Nothing}}}
)");
    const Vec2 middle(kWidth / 2.0f, kHeight / 2.0f);
    // Seen by a camera whose world ends at 60 m, the wall at 55 m is deep in the haze.
    EXPECT_GT(Luma(At(*Draw(), middle)), 0.7f);
    // Another camera sees on to 400 m, so both must haze as if the world ended there.
    Find("Slice").Get<Camera>()->SetEnabled(true);
    EXPECT_LT(Luma(At(*Draw(), middle)), 0.15f);

    Atmosphere& air = Drawing().Atmosphere();
    air.Fog = false;
    ExpectColor(*Draw(), middle, kBlack, "the wall without fog");
    // Replaces the whole atmosphere: fields not named here go back to their defaults.
    air = {.Fog = true, .FogColor = {0, 0, 1}, .FogStart = 5, .FogEnd = 20};
    // The wall at 55 m is well past FogEnd at 20, so nothing but the fog's colour is left of it.
    ExpectColor(*Draw(), middle, {0, 0, 1}, "the wall under water");
}

// Looking down into a harbour: one red box just under the surface, one deep down, over a grey sea bed.
TEST_F(LayeredTest, WaterShowsWhatIsJustUnderItAndHidesWhatIsDeep) {
    // With an alpha of 0.5 the surface alone does not cover what is under it, which the last check
    // relies on.
    folder.Write("materials/water.yaml",
                 "{Shading: Water, Blend: Blended, Color: [0.2, 0.55, 0.7, 0.5], Fog: false}\n");
    folder.Write("materials/paint.yaml", "{Shading: Lit, Color: [0.9, 0.1, 0.1], Fog: false}\n");
    folder.Write("materials/bed.yaml", "{Shading: Lit, Color: [0.6, 0.6, 0.55], Fog: false}\n");
    Load("Harbour", R"(
settings: {Atmosphere: {Water: true, WaterLevel: 0, WaterColor: [0.05, 0.25, 0.35], WaterClearness: 2}}
objects:
  Eye: {position: [0, 5, -7], rotation: [35, 0, 0], components: {Camera: {Clear: Color}}}
  Sea: {scale: [10, 1, 10], components: {MeshRenderer: {Mesh: "builtin:Plane", Materials: [materials/water.yaml]}}}
  Shallow: {position: [-1.5, -0.8, 0], components: {MeshRenderer: {Mesh: "builtin:Cube", Materials: [materials/paint.yaml]}}}
  Deep: {position: [1.5, -7, 0], components: {MeshRenderer: {Mesh: "builtin:Cube", Materials: [materials/paint.yaml]}}}
  Bed: {position: [0, -9, 0], scale: [10, 1, 10], components: {MeshRenderer: {Mesh: "builtin:Plane", Materials: [materials/bed.yaml]}}}
)");
    const Camera& eye = *Find("Eye").Get<Camera>();
    const auto onScreen = [&](Vec3 world) { return Vec2(eye.WorldToScreenPoint(world)); };
    // Each box's top is compared with the open water in its own row, where the eye looks as steeply into it.
    const Vec2 shallow = onScreen({-1.5f, -0.3f, 0}), deep = onScreen({1.5f, -6.5f, 0}), aside(60, 0);
    const auto shown = Draw();
    Keep(*shown, "water");
    const Color near = At(*shown, shallow), far = At(*shown, deep);
    // Steps 60 pixels outward, to the left of the left box and to the right of the right one, so
    // that neither point meets the other box.
    const Color nearWater = At(*shown, shallow - aside), farWater = At(*shown, deep + aside);
    // Red tells the two apart: the paint has 0.9 of it, the water's surface 0.2 and its depth
    // 0.05.
    EXPECT_GT(near.r - nearWater.r, 0.15f)
        << "the box just under is not seen: " << near.Hex() << " in " << nearWater.Hex();
    EXPECT_LT(Difference(far, farWater), 0.05f)
        << "the deep box still shows: " << far.Hex() << " in " << farWater.Hex();
    // It is the depth that hides the deep box, not the surface: with the water's haze off it shows through.
    Drawing().Atmosphere().Water = false;
    const auto clear = Draw();
    // Compared in the same picture again, as the water around the box changes too when the haze
    // goes.
    EXPECT_GT(At(*clear, deep).r - At(*clear, deep + aside).r, 0.1f) << "the surface alone hides the deep box";
}

TEST_F(LayeredTest, ReflectionsAreLeftOutBelowTheirShaderDetail) {
    folder.Write("materials/glass.yaml", "{Shading: Lit, Color: [0.2, 0.3, 0.4], Gloss: 1, Fog: false}\n");
    Load("Window", R"(
objects:
  Eye: {position: [0, 2, -5], rotation: [20, 0, 0], components: {Camera: {Clear: Color}}}
  Pane: {scale: [40, 0.1, 40], components: {MeshRenderer: {Mesh: "builtin:Cube", Materials: [materials/glass.yaml]}}}
)");
    // A third of the way up, and the camera looks down, so the point is on the pane and not in the
    // sky.
    const Vec2 ahead(kWidth / 2.0f, kHeight / 3.0f);
    // Drawn before a detail level is set; both levels below are measured against this colour.
    const Color mirrored = At(*Draw(), ahead);
    Drawing().SetShaderDetail(ShaderDetail::kMirrors);
    EXPECT_LT(Difference(At(*Draw(), ahead), mirrored), 0.02f) << "a reflection is allowed from its own level";
    Drawing().SetShaderDetail(ShaderDetail::kPlain);
    const Color plain = At(*Draw(), ahead);
    EXPECT_GT(Difference(plain, mirrored), 0.05f) << "the sky still mirrored at " << plain.Hex();
    auto& materials = Find("Pane").Get<MeshRenderer>()->Materials;
    // A copy, so that the material loaded from the file keeps its gloss for whoever else uses it.
    auto matte = std::make_shared<Material>(*materials.at(0));
    matte->Gloss = 0;
    materials = {std::move(matte)};
    EXPECT_LT(Difference(At(*Draw(), ahead), plain), 0.02f) << "glass below its detail is drawn as matte paint";
}

TEST_F(LayeredTest, ManySmallThingsOfOneLookAreDrawnInAFewCalls) {
    std::string crates = "objects:\n  Eye: {position: [0, 0, -12], components: {Camera: {Clear: Color}}}\n";
    constexpr int kSide = 12;
    for (int x = 0; x < kSide; ++x) {
        for (int y = 0; y < kSide; ++y) {
            // Doubled braces come out as single ones. The crates stand 1 m apart from -6 to 5 and
            // are scaled to 0.4, so they do not touch, and the two colours alternate like a
            // chessboard.
            crates += fmt::format(
                "  Crate{}_{}: {{position: [{}, {}, 0], scale: 0.4, components: {{MeshRenderer: {{Mesh: "
                "\"builtin:Cube\", "
                "Materials: [materials/{}.yaml]}}}}}}\n",
                x, y, x - kSide / 2, y - kSide / 2, (x + y) % 2 ? "red" : "green");
        }
    }
    Load("Yard", crates);
    const auto picture = Draw();
    Keep(*picture, "crates");
    const Camera& eye = *Find("Eye").Get<Camera>();
    // This is x = 0, y = 0, an even sum and so green; the one at 5, -6 is x = 11, y = 0, an odd
    // sum and so red.
    ExpectColor(*picture, Vec2(eye.WorldToScreenPoint({-6, -6, 0})), kGreen, "the first crate");
    ExpectColor(*picture, Vec2(eye.WorldToScreenPoint({5, -6, 0})), kRed, "a crate of the other colour");
    // Colour is carried by the vertices, so both colours share one look.
    EXPECT_LE(painter.Statistics().DrawCalls, 4) << "for " << kSide * kSide << " crates";
}

TEST_F(LayeredTest, TheOverlayIsDrawnOverTheCamerasAndEmptiedEachFrame) {
    Load("Plain", R"(
objects:
  Eye: {components: {Camera: {Clear: Color}}}
)");
    // Draws without running a frame, so that what the test put into the frame's overlay is still
    // there.
    const auto drawOver = [&](const Overlay& interface) {
        Drawing().Render(painter, {kWidth, kHeight}, interface);
        return painter.Capture();
    };
    Overlay interface;
    // Green covers 50 to 150 and red 0 to 100 both ways, so the point at 75, 75 is in both and
    // shows which is drawn last.
    interface.AddRectangle({}, {50, 50}, {150, 150}, kGreen);
    Drawing().Overlay().AddRectangle({}, {0, 0}, {100, 100}, kRed);
    const auto both = drawOver(interface);
    Keep(*both, "both");
    ExpectColor(*both, {25, 25}, kRed, "the overlay");
    ExpectColor(*both, {75, 75}, kGreen, "what is drawn over it");
    ExpectColor(*both, {125, 125}, kGreen, "what is drawn over it, beyond the overlay");
    ExpectColor(*both, {200, 200}, kBlack, "the camera's picture");

    // Empties the overlay that belongs to the drawing; the one the test passes in is its own and
    // keeps its rectangle. The point at 25, 25 was covered only by the former.
    Frames(1);
    ExpectColor(*drawOver(interface), {25, 25}, kBlack, "the overlay of the frame before");
}

TEST_F(DrawingTest, TheHeroStandsInTheCity) {
    Load("City", R"(
objects:
  Eye:
    tag: MainCamera
    position: [11.2, 2.3, -180.2]
    rotation: [10, 0, 0]
    components: {Camera: {FieldOfView: 55, Far: 350}}
  City: {model: world/city.glb}
  Hero: {model: models/people/hero.glb, position: [11.2, 0.1, -176]}
)");
    Drawing().SetQualityLevel(7);
    const auto street = Draw();
    Keep(*street, "street");
    Find("Hero").SetActive(false);
    const auto without = Draw();

    const Camera& eye = *Camera::Main();
    // Looks at three heights, so a hero drawn only in part, or sunk into the street, is noticed.
    for (const float height : {0.9f, 1.3f, 1.7f}) {
        const Vec2 body(eye.WorldToScreenPoint({11.2f, height, -176}));
        EXPECT_GT(Difference(At(*street, body), At(*without, body)), 0.1f) << "the hero at " << height << " m";
    }
    // A camera inside a wall or under the street would see one colour nearly everywhere.
    std::map<uint32_t, int> shades;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color pixel = street->GetPixel(x, y);
            // Rounds each channel to one of 8 steps and packs the three into one number, so near
            // shades count as one: {1, 0, 1} gives 7 * 64 + 0 * 8 + 7 = 455.
            ++shades[RoundToInt(pixel.r * 7) * 64 + RoundToInt(pixel.g * 7) * 8 + RoundToInt(pixel.b * 7)];
        }
    }
    int commonest = 0;
    for (const auto& [shade, count] : shades) commonest = std::max(commonest, count);
    // No single shade may fill a quarter of the picture, and more than 40 of the 512 possible ones
    // must occur.
    EXPECT_LT(commonest, kWidth * kHeight / 4);
    EXPECT_GT(shades.size(), 40u);
}

TEST_F(DrawingTest, AModelsLargeMeshesGiveUpTheirVerticesToTheGpuAndDrawTheSame) {
    Load("City", R"(
objects:
  Eye:
    position: [11.2, 2.3, -180.2]
    rotation: [10, 0, 0]
    components: {Camera: {FieldOfView: 55, Far: 350}}
  City: {model: world/city.glb}
)");
    std::vector<std::shared_ptr<Mesh>> large;
    for (MeshRenderer* renderer : Find("City").FindAllInChildren<MeshRenderer>()) {
        // Collected before the first drawing, while the meshes still have their vertices.
        if (renderer->Mesh->VertexCount() > 4096) large.push_back(renderer->Mesh);
    }
    // Ends the test if nothing is found, as the first entry is read next.
    ASSERT_FALSE(large.empty());
    // Kept for later: the count must stay right even when Positions has been emptied.
    const size_t vertices = large[0]->VertexCount();
    const auto before = Draw();

    std::vector<std::shared_ptr<Mesh>> released;
    // Asked only now, because drawing is what makes a mesh give up its vertices. Large meshes
    // outside the view may still have theirs.
    std::ranges::copy_if(large, std::back_inserter(released), [](const auto& mesh) { return mesh->Released(); });
    ASSERT_FALSE(released.empty()) << "the ones in view";
    for (const auto& mesh : released) {
        EXPECT_TRUE(mesh->Positions.empty() && mesh->Normals.empty() && mesh->Uvs.empty()) << mesh->Name;
        // Neither of the two may be empty: indices and bounds have to stay behind when the
        // vertices go.
        EXPECT_FALSE(mesh->Indices.empty() || mesh->LocalBounds().Empty()) << mesh->Name;
    }
    EXPECT_EQ(large[0]->VertexCount(), vertices);
    const auto after = Draw();
    int differ = 0;
    // Counts the pixels that are more than 0.1 off; fewer than one in a hundred may be.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) differ += Difference(before->GetPixel(x, y), after->GetPixel(x, y)) > 0.1f;
    }
    EXPECT_LT(differ, kWidth * kHeight / 100) << "the second frame, drawn from the GPU's copies alone";

    // A collider cannot be made of what the GPU alone holds; it says so rather than collide with nothing.
    const support::ExpectedLog refused("gave up its vertices once drawn");
    app.World().Create("Wall").Add<MeshCollider>().SetMesh(released[0]);
    // Run while the expected log is still in scope, as the refusal may come only during a frame.
    Frames(2);
}

// Near sees as far as 135 m and Far from 130 to 450, so their ranges overlap by 5 m. The saving is
// measured in draw calls, not in pixels.
TEST_F(DrawingTest, ANearAndAFarCameraShareTheWideShadowsOnceTheyAreDrawn) {
    Load("City", R"(
objects:
  Rig:
    position: [11.2, 30, -180.2]
    rotation: [20, 30, 0]
    children:
      Near: {components: {Camera: {FieldOfView: 55, Near: 0.3, Far: 135}}}
      Far: {components: {Camera: {Depth: -1, FieldOfView: 55, Near: 130, Far: 450, Clear: Depth}}}
  City: {model: world/city.glb}
)");
    Drawing().SetQualityLevel(9);
    std::vector<int> calls;
    // The first two frames are given to settle in, and the last two must then agree.
    for (int i = 0; i < 4; ++i) {
        const auto picture = Draw();
        if (i == 3) Keep(*picture, "settled");
        calls.push_back(painter.Statistics().DrawCalls);
    }
    // The first frames draw the wide square for each camera's reach; then the near one takes the far one's.
    EXPECT_LT(calls[2], calls[0] - 50);
    // An equal count shows that the sharing lasts and the wide shadows are not drawn again every
    // other frame.
    EXPECT_EQ(calls[3], calls[2]);
}

}  // namespace
}  // namespace engine
