#include <gmock/gmock.h>

#include "engine/assets/Mesh.h"
#include "engine/render/RenderStage.h"
#include "engine/render/effects/Effects.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Rendering.h"

namespace engine {
namespace {

// Five particles that stay still where they are born, drawn with a material given by the entry.
constexpr const char* kScene = R"(
objects:
  Eye:
    tag: MainCamera
    components: {Camera: {}}
  SparksA: {position: [-2, 0, 10], extends: effect.yaml}
  SparksB: {position: [2, 0, 10], extends: effect.yaml}
  Glow: {position: [0, 2, 10], extends: effect.yaml, components: {ParticleSystem: {Materials: [b.yaml]}}}
  Idle: {position: [0, -2, 10], extends: effect.yaml, components: {ParticleSystem: {PlayOnEnable: false}}}
  Behind: {position: [0, 0, -10], extends: effect.yaml}
)";

class EffectsDrawTest : public RenderStage {
protected:
    void SetUp() override {
        folder.Write("a.yaml", "Shading: Unlit\nBlend: Additive\n");
        folder.Write("b.yaml", "Shading: Unlit\nBlend: Blended\n");
        folder.Write("effect.yaml", R"(
components:
  ParticleSystem:
    Materials: [a.yaml]
    Looping: false
    StartSpeed: 0
    StartLifetime: 10
    StartSize: [0.2, 0.4]
    Shape: {Kind: Sphere, Radius: 0.5}
    Emission: {RateOverTime: 0, Bursts: [{Count: 5}]}
)");
        Load("Sparks", kScene);
    }

    /// The effect meshes the camera draws, by the name of their material.
    std::map<std::string, const DrawItem*> Drawn() {
        std::map<std::string, const DrawItem*> drawn;
        for (const DrawItem& item : app.State<Rendering>().PreparedFor(*Find("Eye").Get<Camera>())) {
            if (item.Shape->Name == "Effects") drawn[item.Materials[0]->Name] = &item;
        }
        return drawn;
    }
    ParticleSystem& System(std::string_view name) { return *Find(name).Get<ParticleSystem>(); }
};

TEST_F(EffectsDrawTest, EffectsThatShareAMaterialAreDrawnAsOneMeshAndIdleOnesCostNothing) {
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    // Two quads for each particle in sight: the idle system has none and the one behind the camera is left out.
    EXPECT_EQ(drawn.at("a")->Shape->Indices.size() / 3, 2u * 10);
    EXPECT_EQ(drawn.at("b")->Shape->Indices.size() / 3, 2u * 5);
    const Effects& effects = app.State<Effects>();
    EXPECT_EQ(effects.MeshesBuilt(), 2);
    EXPECT_EQ(effects.TrianglesBuilt(), 30u);
    EXPECT_EQ(effects.LiveCount(), 4u);
    EXPECT_TRUE(drawn.at("a")->WorldBounds.Contains({-2, 0, 10}));
    EXPECT_TRUE(drawn.at("a")->WorldBounds.Contains({2, 0, 10}));

    // One with a look of its own goes alone.
    Find("SparksB").Get<ParticleSystem>()->SetAlpha(0.5f);
    Frames(1);
    EXPECT_EQ(app.State<Effects>().MeshesBuilt(), 3);

    for (const char* name : {"SparksA", "SparksB", "Glow", "Behind"}) System(name).Stop(true);
    Frames(1);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(app.State<Effects>().MeshesBuilt(), 0);
    EXPECT_EQ(app.State<Effects>().LiveCount(), 0u);
}

TEST_F(EffectsDrawTest, BillboardsTurnToTheCameraAndStreaksTrailBackNoFurtherThanTheyHaveFlown) {
    Object& eye = Find("Eye");
    eye.SetPose({3, 4, 0}, Euler(20, 10, 0));
    ParticleSystem& sparks = System("SparksA");
    Frames(1);
    const Mesh& quads = *Drawn().at("a")->Shape;
    const Vec3 forward = eye.Forward();
    for (size_t i = 0; i < quads.Positions.size(); i += 4) {
        // Each quad lies across the line of sight.
        EXPECT_NEAR(Dot(quads.Positions[i + 1] - quads.Positions[i], forward), 0, 1e-4f);
        EXPECT_NEAR(Dot(quads.Positions[i + 3] - quads.Positions[i], forward), 0, 1e-4f);
    }

    for (const char* name : {"SparksB", "Glow", "Behind"}) System(name).Stop(true);
    sparks.Stop(true);
    sparks.Look = ParticleLook::Stretched;
    sparks.LengthScale = 50;
    sparks.Space = SimulationSpace::World;
    sparks.Shape.Kind = ShapeKind::Point;
    sparks.Emit({.Position = Vec3(0, 0, 10), .Velocity = Vec3(4, 0, 0), .Size = 0.1f}, 1);
    Frames(15);
    const Mesh& streak = *Drawn().at("a")->Shape;
    ASSERT_EQ(streak.Positions.size(), 4u);
    Bounds covered;
    for (const Vec3& corner : streak.Positions) covered.Add(corner);
    // Born at x = 0, it has flown a metre in a quarter of a second; its head is where it is.
    const float head = sparks.Particles()[0].Position.x;
    EXPECT_NEAR(head, 1, 0.02f);
    EXPECT_NEAR(covered.Max.x, head, 0.06f);
    EXPECT_NEAR(covered.Min.x, -0.1f, 0.06f);
}

}  // namespace
}  // namespace engine
