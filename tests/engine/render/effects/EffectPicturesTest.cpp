/*
 * Draws effects offscreen in a small yard and compares the pixels with a picture of the same view
 * taken before the effect was there. The order is fixed: place the camera, run a frame, draw the
 * empty yard, add the effect, run frames and draw again. The camera must stay put between the two
 * pictures, or the whole yard would count as changed. One test runs for each row of a table of
 * effects, and another checks a rope and a trail at chosen points of the world.
 */
#include <cstdlib>

#include <gmock/gmock.h>

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/RenderStage.h"
#include "engine/render/effects/LineRenderer.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/render/effects/TrailRenderer.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Template.h"

namespace engine {
namespace {

// A sunny yard: paving, a cream wall to the left and behind, a pool to the right.
constexpr const char* kYard = R"(
settings:
  Atmosphere: {SunAngles: [42, 30, 0]}
objects:
  Eye:
    tag: MainCamera
    components: {Camera: {FieldOfView: 50}}
  Paving: {position: [0, 0, 5], scale: [4, 1, 4], components: {MeshRenderer: {Mesh: "builtin:Plane", Materials: [paving.yaml]}}}
  Wall: {position: [-3, 2, 8], scale: [6, 4, 0.4], components: {MeshRenderer: {Mesh: "builtin:Cube", Materials: [wall.yaml]}}}
  Pool: {position: [30, 0.02, 0], scale: [2, 1, 2], components: {MeshRenderer: {Mesh: "builtin:Plane", Materials: [water.yaml]}}}
  Barrel: {position: [-10.35, 1.3, 0], scale: [0.7, 0.09, 0.09], components: {MeshRenderer: {Mesh: "builtin:Cube", Materials: [gun.yaml]}}}
)";

// One row of the table below, filled in by position: a new field in the middle would shift the
// values after it. The last three may be left out and then take their defaults.
struct Shot {
    const char* Name;
    const char* Template;
    Vec3 Position;
    Vec3 Angles;  ///< of the effect, Euler degrees
    Vec3 Eye;     ///< where the camera stands; it looks at the effect
    // Turned into whole frames of 1/60 second, with at least one: 0.034 gives 2 frames and 0.09
    // gives 5.
    float Seconds;
    int Emitted = 0;       ///< for hit effects: how many each of its systems is told to emit at its place
    Vec3 Aim{0, 0.5f, 0};  ///< what the camera looks at, from the effect's place
    float Covers = 0.05f;  ///< the share of the middle of the picture that it changes, at least
};

const Shot kShots[] = {
    {"BloodSpurt",
     "effects/BloodSpurt.yaml",
     {0, 1.2f, 4},
     {-20, -70, 0},
     {-0.4f, 1.45f, 2.2f},
     0.2f,
     30,
     {-0.5f, -0.1f, 0}},
    {"Sparks", "effects/Sparks.yaml", {-1.5f, 1.2f, 7.79f}, {-15, 180, 0}, {-0.8f, 1.5f, 5}, 0.09f, 30, {0, 0, 0}},
    {"Dust", "effects/Dust.yaml", {0, 0, 4}, {0, 0, 0}, {0, 1.3f, 0.5f}, 0.35f},
    {"MuzzleFlash",
     "effects/MuzzleFlash.yaml",
     {-10, 1.3f, 0},
     {0, 90, 0},
     {-9.6f, 1.45f, -1.1f},
     0.034f,
     0,
     {-0.1f, 0, 0}},
    {"Smoke", "effects/Smoke.yaml", {0, 0.3f, 4}, {0, 0, 0}, {0, 1.6f, -1.5f}, 2, 0, {0, 1.2f, 0}},
    {"Fire", "effects/Fire.yaml", {0, 0, 4}, {0, 0, 0}, {0, 1.4f, 0}, 1, 0, {0, 0.8f, 0}},
    {"Explosion", "effects/Explosion.yaml", {0, 0, 6}, {0, 0, 0}, {0, 2.5f, -4}, 0.15f, 0, {0, 1.5f, 0}},
    {"WaterSplash", "effects/WaterSplash.yaml", {30, 0.02f, 0}, {0, 0, 0}, {30, 1.4f, -3.5f}, 0.3f, 0, {0, 0.6f, 0}},
    {"Tracer", "effects/Tracer.yaml", {-10, 1.3f, 0}, {0, 90, 0}, {-7, 1.5f, -3.5f}, 0.034f, 1, {3, 0, 0}, 0.01f},
    {"ShellCasings",
     "effects/ShellCasings.yaml",
     {-10, 1.3f, 0},
     {0, 90, 0},
     {-9.5f, 1.6f, -1.3f},
     0.2f,
     6,
     {0, 0, -0.3f},
     0.02f},
};

/// The yard drawn offscreen, as the game's camera would see it.
class YardTest : public RenderStage {
protected:
    // The materials are written before the scene is loaded, since it refers to them by file name.
    void SetUp() override {
        folder.Write("paving.yaml", "Color: '#b8b2a6'\n");
        folder.Write("wall.yaml", "Color: '#f1ead8'\n");
        folder.Write("water.yaml", "Shading: Water\nColor: '#2f7fa8'\nGloss: 0.6\n");
        folder.Write("gun.yaml", "Color: '#2d323b'\nGloss: 0.3\n");
        Load("Yard", kYard);
    }

    // The two points must differ, as their difference gives the direction of view.
    void LookFrom(const Vec3& eye, const Vec3& at) { Find("Eye").SetPose(eye, LookRotation(at - eye)); }
    std::shared_ptr<Texture> Draw() {
        app.State<Rendering>().Render(painter, {kWidth, kHeight});
        return painter.Capture();
    }
    // Saves the picture for a person to look at, such as Effect-Smoke.png, if UPDRAFT_SHOTS names
    // a folder; when it is unset or empty nothing is written. The local variable hides the
    // fixture's temporary folder of the same name.
    static void Keep(const Texture& picture, std::string_view name) {
        const char* folder = std::getenv("UPDRAFT_SHOTS");
        if (!folder || !*folder) return;
        std::filesystem::create_directories(folder);
        picture.SavePng(std::filesystem::path(folder) / fmt::format("Effect-{}.png", name));
    }
    /// Whether the two pictures differ at a point of the world.
    bool Differ(const Texture& a, const Texture& b, const Vec3& world) {
        const Vec3 screen = Find("Eye").Get<Camera>()->WorldToScreenPoint(world);
        // A point outside the picture is moved to the nearest edge pixel, so callers should pass
        // points in view.
        const int x = Clamp(static_cast<int>(screen.x), 0, kWidth - 1);
        // Screen heights count up from the bottom and picture rows down from the top: a height of
        // 0 is row 269.
        const int y = Clamp(kHeight - 1 - static_cast<int>(screen.y), 0, kHeight - 1);
        const Color one = a.GetPixel(x, y);
        const Color other = b.GetPixel(x, y);
        // The channel that differs most decides, and alpha is ignored. The margin of 0.08 is about
        // 20 steps of 255, so slight differences don't count.
        return std::max({std::abs(one.r - other.r), std::abs(one.g - other.g), std::abs(one.b - other.b)}) > 0.08f;
    }

    // Declared before the painter, so it is made first and destroyed last. The application belongs
    // to the base class and outlives both.
    OffscreenContext context;
    Painter painter;
};

/// Each default effect.
class EffectPicturesTest : public YardTest, public testing::WithParamInterface<Shot> {};

TEST_P(EffectPicturesTest, TheEffectShowsWhereItIs) {
    const Shot& shot = GetParam();
    Object& eye = Find("Eye");
    LookFrom(shot.Eye, shot.Position + shot.Aim);
    Frames(1);
    const auto empty = Draw();

    const auto original = app.Assets().Get<Template>(shot.Template);
    Object& effect = app.World().Instantiate(*original, shot.Position, Euler(shot.Angles));
    // Rows with no count rely on the effect to start by itself.
    if (shot.Emitted > 0) {
        for (ParticleSystem* system : effect.FindAllInChildren<ParticleSystem>()) {
            // The system on the effect's own object emits the full number and those below it a
            // quarter, but at least one: 30 gives 7, 6 gives 1, and the tracer's 1 gives 1 and not
            // 0.
            const int count = system == effect.Get<ParticleSystem>() ? shot.Emitted : std::max(1, shot.Emitted / 4);
            system->Emit({.Position = shot.Position, .Rotation = Euler(shot.Angles)}, count);
        }
    }
    const int frames = std::max(1, static_cast<int>(std::lround(shot.Seconds * 60)));
    Frames(frames);
    const auto shown = Draw();
    Keep(*shown, shot.Name);

    // Enough of the picture round the effect has changed.
    const Vec3 middle = eye.Get<Camera>()->WorldToScreenPoint(shot.Position + shot.Aim * 0.5f);
    int changed = 0;
    int looked = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Keeps a window of 80 pixels to either side and 45 up and down, about a ninth of the
            // picture. If it lies wholly in view it has some 14400 pixels, so a share of 0.05 asks
            // for about 720 changed ones.
            if (std::abs(static_cast<float>(x) - middle.x) > kWidth / 6.0f) continue;
            // The row is turned round as in Differ, because the middle is measured from the
            // bottom.
            if (std::abs(static_cast<float>(kHeight - 1 - y) - middle.y) > kHeight / 6.0f) continue;
            ++looked;
            const Color a = shown->GetPixel(x, y);
            const Color b = empty->GetPixel(x, y);
            changed += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 0.08f;
        }
    }
    // Multiplied rather than divided, so a window wholly off the picture gives 0 > 0 and fails
    // instead of dividing by zero.
    EXPECT_GT(static_cast<float>(changed), static_cast<float>(looked) * shot.Covers) << shot.Name;
}

// The row's name becomes part of the test's name, so names must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Defaults, EffectPicturesTest, testing::ValuesIn(kShots),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(YardTest, ARopeIsDrawnOutAlongItsLengthAndATrailFollowsWhatLeftIt) {
    folder.Write("rope.yaml", "Shading: Reveal\nColor: '#e8e2cf'\n");
    folder.Write("trail.yaml", "Shading: Unlit\nBlend: Blended\n");
    LookFrom({0, 1.5f, 0}, {0, 1.2f, 4});
    Frames(1);
    const auto empty = Draw();

    Object& hand = app.World().Create("Hand");
    // Turned to face +x, so the rope's local z axis runs along world x, across the view.
    hand.SetPose({-1.5f, 1.2f, 4}, LookRotation(kRight));
    auto& rope = hand.Add<LineRenderer>();
    rope.Materials = {app.Assets().Get<Material>("rope.yaml")};
    // The positions are then relative to the hand: local z from 0 to 3 becomes world x from -1.5
    // to 1.5.
    rope.UseWorldSpace = false;
    rope.Width = 0.06f;
    rope.CapVertices = 3;
    rope.SetPositions(std::vector<Vec3>{{0, 0, 0}, {0, 0, 1}, {0, 0.1f, 2}, {0, 0, 3}});
    // Shows the first half, which ends near x = 0 in the world.
    rope.Properties().SetFloat("_Progress", 0.5f);

    Object& bullet = app.World().Create("Bullet");
    bullet.SetPosition({-1.5f, 0.6f, 4});
    auto& trail = bullet.Add<TrailRenderer>();
    trail.Materials = {app.Assets().Get<Material>("trail.yaml")};
    // Longer than the flight below, which takes 12 frames or 0.2 seconds, so no part of the trail
    // has run out when the picture is drawn.
    trail.Time = 0.5f;
    trail.Width = 0.08f;
    trail.WidthCurve = Curve::Linear(1, 0);
    trail.Colors = {{{0, Color{1, 0.9f, 0.5f, 1}}, {1, Color{1, 0.5f, 0.2f, 0}}}};
    // Moves in small steps with a frame after each, so the trail can follow the places in between.
    // Twelve steps of 0.25 carry the bullet from x = -1.5 to 1.5.
    for (int i = 0; i < 12; ++i) {
        bullet.Translate({0.25f, 0, 0});
        Frames(1);
    }
    const auto drawn = Draw();
    Keep(*drawn, "RopeAndTrail");

    // Half the rope is shown, from the hand; the trail lies behind the bullet, and not ahead of it.
    EXPECT_TRUE(Differ(*drawn, *empty, {-1.2f, 1.2f, 4}));
    EXPECT_TRUE(Differ(*drawn, *empty, {-0.2f, 1.2f, 4}));
    EXPECT_FALSE(Differ(*drawn, *empty, {0.8f, 1.2f, 4}));
    // A point 0.2 behind the bullet; the next one is 0.5 ahead of it, where nothing may have been
    // drawn.
    EXPECT_TRUE(Differ(*drawn, *empty, {1.3f, 0.6f, 4}));
    EXPECT_FALSE(Differ(*drawn, *empty, {2, 0.6f, 4}));
}

}  // namespace
}  // namespace engine
