/*
 * Checks what the renderer gathers for a camera, without drawing a picture: which renderers are
 * kept, and with what bounds, materials, transforms and bones. Nearly all the tests write a small
 * scene and load it through the fixture, whose frames prepare the draw items. They then change
 * something, run another frame and read the items again. That frame matters, because the prepared
 * list describes the last frame and not the present state of the objects. The skinned tests share
 * a loaded person, and the settings and layer tests also check the message given for a misspelt
 * name.
 */
#include <gmock/gmock.h>

#include "engine/assets/Model.h"
#include "engine/render/RenderStage.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/Rendering.h"
#include "engine/render/scene/SkinnedMeshRenderer.h"
#include "engine/render/scene/SpriteRenderer.h"
#include "engine/scene/Template.h"
#include "support/Near.h"

namespace engine {
namespace {

using support::Near;

/// What a camera makes of a thing in the prepared frame.
enum class Sight { Missing, ShadowOnly, Seen };

// Finds the renderer's draw item by the centre of its bounds, to within 0.001, so two renderers
// with the same centre can't be told apart; scenes must place them at different points. The first
// match decides. A faded renderer has two items in one place, so this is no use for telling those
// apart.
Sight SightOf(const Rendering& rendering, const Camera& camera, const Renderer& renderer) {
    const Vec3 middle = renderer.WorldBounds().Center();
    for (const DrawItem& item : rendering.PreparedFor(camera)) {
        if (Distance(item.WorldBounds.Center(), middle) < 1e-3f)
            return item.ShadowOnly ? Sight::ShadowOnly : Sight::Seen;
    }
    return Sight::Missing;
}

class RenderingTest : public RenderStage {
protected:
    // Fetched anew at each call, so it needs no reset when a test loads another scene.
    Rendering& Drawing() { return app.State<Rendering>(); }
    // The scene must have an object named Eye at its root, with a Camera on it: a missing object
    // throws, but the component is not checked.
    Camera& Eye() { return *Find("Eye").Get<Camera>(); }
    Renderer& RendererOf(std::string_view path) { return *Find(path).Get<Renderer>(); }
};

TEST_F(RenderingTest, ACameraSeesWhatIsInItsViewOnItsLayersWithinTheirDistances) {
    // The eye looks along +z. The boxes stand at different points because SightOf knows them by
    // their centres, which is why BehindUnshadowed is at -12 and not at -10 with Behind.
    Load("Cull", R"(
objects:
  Eye:
    position: [0, 1, 0]
    components:
      Camera: {Far: 200, CullingMask: [Default, SmallDynamic]}
  Ahead: {position: [0, 1, 10], components: {MeshRenderer: {Mesh: "builtin:Cube"}}}
  Behind: {position: [0, 1, -10], components: {MeshRenderer: {Mesh: "builtin:Cube"}}}
  BehindUnshadowed: {position: [0, 1, -12], components: {MeshRenderer: {Mesh: "builtin:Cube", CastShadows: false}}}
  BeyondFar: {position: [0, 1, 260], components: {MeshRenderer: {Mesh: "builtin:Cube"}}}
  NearSmall: {position: [2, 1, 15], layer: SmallDynamic, components: {MeshRenderer: {Mesh: "builtin:Cube"}}}
  FarSmall: {position: [0, 1, 30], layer: SmallDynamic, components: {MeshRenderer: {Mesh: "builtin:Cube"}}}
  FarSmallBehind: {position: [0, 1, -30], layer: SmallDynamic, components: {MeshRenderer: {Mesh: "builtin:Cube"}}}
  OffMask: {position: [0, 1, 8], layer: Water, components: {MeshRenderer: {Mesh: "builtin:Cube"}}}
)");
    // A distance of 0 sets no limit of its own for the layer: Ahead, on the default layer and 10
    // away, is still expected to be seen.
    Eye().LayerCullDistances.assign(layers::kCount, 0);
    // NearSmall is about 15.1 away and stays; FarSmall at 30 goes, though the camera's Far is 200.
    // FarSmallBehind shows that the limit drops shadow casters as well.
    Eye().LayerCullDistances[layers::kSmallDynamic] = 20;
    // Load has already prepared frames without these distances, so one more is needed for them to
    // count.
    Frames(1);

    const std::pair<const char*, Sight> cases[] = {
        {"Ahead", Sight::Seen},
        {"Behind", Sight::ShadowOnly},  // it may still cast a shadow into the picture
        {"BehindUnshadowed", Sight::Missing},
        {"BeyondFar", Sight::Missing},
        {"NearSmall", Sight::Seen},
        {"FarSmall", Sight::Missing},
        {"FarSmallBehind", Sight::Missing},
        {"OffMask", Sight::Missing},
    };
    for (const auto& [name, expected] : cases) {
        const Renderer& renderer = RendererOf(name);
        EXPECT_EQ(SightOf(Drawing(), Eye(), renderer), expected) << name;
        // A renderer kept for its shadow alone does not count as visible, so Behind must answer
        // false here.
        EXPECT_EQ(renderer.IsVisible(), expected == Sight::Seen) << name;
    }
    // Ahead, NearSmall and the shadow of Behind. The total catches surplus items, which SightOf
    // would pass over once it has its first match.
    EXPECT_EQ(Drawing().PreparedFor(Eye()).size(), 3u);

    // Without the sun's shadows nothing out of sight is kept.
    Drawing().Atmosphere().Shadows = false;
    Frames(1);
    EXPECT_EQ(SightOf(Drawing(), Eye(), RendererOf("Behind")), Sight::Missing);
}

// The bounds of a renderer that stands still are kept from frame to frame: whatever moves or reshapes it must be seen.
TEST_F(RenderingTest, AMeshIsCulledWhereItIsAfterItsParentMovesItsMeshChangesOrIsSwapped) {
    // Box sits at its parent's origin and is never moved itself, so its place in the world changes
    // through Carrier alone.
    Load("Kept", R"(
objects:
  Eye:
    position: [0, 1, 0]
    components:
      Camera: {Far: 200}
  Carrier:
    position: [0, 1, 10]
    children:
      Box: {components: {MeshRenderer: {Mesh: "builtin:Cube"}}}
)");
    // With shadows on, a box behind the eye could stay in the list as a shadow caster, and the
    // check for an empty list would fail.
    Drawing().Atmosphere().Shadows = false;
    Frames(1);
    Renderer& box = RendererOf("Carrier/Box");
    // The cast is unchecked and relies on the scene above giving Box a MeshRenderer.
    auto& mesh = static_cast<MeshRenderer&>(box);
    ASSERT_EQ(SightOf(Drawing(), Eye(), box), Sight::Seen);

    // Carried behind the eye by its parent: out of sight.
    Find("Carrier").SetPosition({0, 1, -10});
    Frames(1);
    EXPECT_FALSE(box.IsVisible());
    EXPECT_TRUE(Drawing().PreparedFor(Eye()).empty());

    // Its own mesh, stretched to reach in front of the eye: seen again.
    Mesh& own = mesh.RuntimeMesh();
    // The box is now at z = -10, so the corner at local z = 30 reaches z = 20 in the world, well
    // in front of the eye at 0.
    own.Positions = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 30}};
    own.Indices = {0, 1, 2};
    own.Apply();
    Frames(1);
    EXPECT_TRUE(box.IsVisible());
    // The far corner now lies at z = -11, behind the eye again. The number of vertices is
    // unchanged, so the new bounds can't be noticed by a change of size.
    own.Positions = {{-1, 0, 0}, {1, 0, 0}, {0, 1, -1}};
    own.Apply();
    Frames(1);
    EXPECT_FALSE(box.IsVisible());

    // Another mesh in its place, as long as the first.
    auto swapped = std::make_shared<Mesh>();
    // Same vertex and index counts as the mesh it replaces, but reaching z = 20 again: bounds kept
    // from the old mesh would leave the box hidden.
    swapped->Positions = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 30}};
    swapped->Indices = {0, 1, 2};
    swapped->Apply();
    mesh.Mesh = swapped;
    Frames(1);
    EXPECT_TRUE(box.IsVisible());
}

TEST_F(RenderingTest, OnlyEnabledRenderersOfActiveObjectsAreGathered) {
    Load("Few", R"(
objects:
  Eye: {components: {Camera: {}}}
  Box: {position: [0, 0, 5], components: {MeshRenderer: {Mesh: "builtin:Cube"}}}
)");
    Renderer& box = RendererOf("Box");
    EXPECT_EQ(Drawing().PreparedFor(Eye()).size(), 1u);
    box.SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(Drawing().PreparedFor(Eye()).empty());
    EXPECT_FALSE(box.IsVisible());
    // Enabled again before its object is switched off, so that the inactive object is the one
    // reason left for the box to be missing.
    box.SetEnabled(true);
    box.Owner().SetActive(false);
    Frames(1);
    EXPECT_TRUE(Drawing().PreparedFor(Eye()).empty());
    box.Owner().SetActive(true);
    Frames(1);
    EXPECT_TRUE(box.IsVisible());

    // A camera that is switched off gets an empty list, and with no other camera in the scene the
    // box stops being visible too.
    Eye().SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(Drawing().PreparedFor(Eye()).empty());
    EXPECT_FALSE(box.IsVisible());
}

TEST_F(RenderingTest, AFadedRendererIsDrawnSeeThroughAndKeepsItsShadow) {
    Load("Fade", R"(
objects:
  Eye: {components: {Camera: {}}}
  Wall: {position: [0, 0, 5], components: {MeshRenderer: {Mesh: "builtin:Cube"}}}
)");
    auto& wall = dynamic_cast<MeshRenderer&>(RendererOf("Wall"));
    auto paint = std::make_shared<Material>();
    paint->BaseColor = {0.2f, 0.4f, 0.6f, 1};
    // The material is shared, and the test keeps its own pointer to see later whether fading has
    // altered it.
    wall.Materials = {paint};
    wall.SetAlpha(0.25f);
    Frames(1);

    const std::span<const DrawItem> items = Drawing().PreparedFor(Eye());
    // Fading splits the wall in two: a blended item that casts no shadow and a shadow item that
    // keeps the original material.
    ASSERT_EQ(items.size(), 2u);
    // The order of the two items is not promised, so they are told apart by their flag.
    const DrawItem& through = items[0].ShadowOnly ? items[1] : items[0];
    const DrawItem& shadow = items[0].ShadowOnly ? items[0] : items[1];
    EXPECT_FALSE(through.CastShadows);
    ASSERT_EQ(through.Materials.size(), 1u);
    EXPECT_EQ(through.Materials[0]->Blend, BlendMode::Blended);
    // The faded look must be a different material: the shared paint has to stay opaque, as checked
    // below, or other users of it would fade as well.
    EXPECT_EQ(through.Materials[0]->BaseColor, paint->BaseColor.WithAlpha(0.25f));
    EXPECT_TRUE(shadow.CastShadows);
    EXPECT_EQ(shadow.Materials[0], paint);
    EXPECT_EQ(paint->Blend, BlendMode::Opaque);

    // A colour of the renderer's own fades as well.
    wall.Properties().SetColor("_Color", {1, 0, 0, 0.8f});
    Frames(1);
    for (const DrawItem& item : Drawing().PreparedFor(Eye())) {
        const float alpha = item.Properties->FindColor("_Color")->a;
        // The alphas multiply: 0.8 * 0.25 = 0.2 for the see-through item, while the shadow item
        // keeps 0.8.
        EXPECT_FLOAT_EQ(alpha, item.ShadowOnly ? 0.8f : 0.2f);
    }

    wall.SetAlpha(1);
    Frames(1);
    ASSERT_EQ(Drawing().PreparedFor(Eye()).size(), 1u);
    // Back at full alpha the wall is one item again, with the very same material object and not a
    // faded copy.
    EXPECT_EQ(Drawing().PreparedFor(Eye())[0].Materials[0], paint);
}

TEST_F(RenderingTest, TheAtmosphereComesFromTheActiveScenesSettings) {
    // Room is only written here and is added later; its FogEnd of 20 and its lack of fog must not
    // replace the settings of Street.
    folder.Write("scenes/Room.yaml", "settings: {Atmosphere: {FogEnd: 20, Fog: false}}\n");
    Load("Street", "settings:\n  Atmosphere: {FogEnd: 300, SunAngles: [60, 20, 0], FogColor: '#808080'}\n");
    EXPECT_EQ(Drawing().Atmosphere().FogEnd, 300);
    EXPECT_EQ(Drawing().Atmosphere().SunAngles, Vec3(60, 20, 0));
    // Street doesn't mention Fog, so the field keeps its default.
    EXPECT_TRUE(Drawing().Atmosphere().Fog);

    app.World().LoadSceneAdditive("Room");
    Frames(1);
    EXPECT_EQ(Drawing().Atmosphere().FogEnd, 300);

    // A value set by code has to outlast the next frame, so the scene's settings may not be
    // applied afresh each time.
    Drawing().Atmosphere().FogColor = kBlack;
    Frames(1);
    EXPECT_EQ(Drawing().Atmosphere().FogColor, kBlack);
    Load("Plain", "objects: {}\n");
    // Plain has no settings. The expected value is that of a newly made Atmosphere, so neither
    // Street's 300 nor a change made by code may linger.
    EXPECT_EQ(Drawing().Atmosphere().FogEnd, Atmosphere().FogEnd);

    try {
        Load("Typo", "settings: {Atmosphere: {FogEd: 3}}\n");
        ADD_FAILURE() << "a misspelt field was taken";
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("Typo.yaml:1: unknown Atmosphere field 'FogEd'; did you mean"));
    }
}

TEST_F(RenderingTest, ALayerMaskNamesItsLayers) {
    Load("Masks", R"(
objects:
  Map: {components: {Camera: {CullingMask: [MiniMap, 3]}}}
)");
    // A mask may mix layer names and numbers; the 3 is the index of a layer and gives the bit
    // MaskOf(3), not the mask value 3.
    EXPECT_EQ(LayerMask(Find("Map").Get<Camera>()->CullingMask), MaskOf(layers::kMiniMap) | MaskOf(3));
    try {
        folder.Write("templates/bad.yaml", "components: {Camera: {CullingMask: [MiniMapp]}}\n");
        app.Assets().Get<Template>("templates/bad.yaml");
        ADD_FAILURE() << "a misspelt layer was taken";
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("did you mean 'MiniMap'?"));
    }
}

// Loads a model with a skeleton before each test and finds its skinned renderer.
class SkinnedTest : public RenderingTest {
protected:
    void SetUp() override {
        Load("Person", R"(
objects:
  Eye: {position: [0, 1, -4], components: {Camera: {}}}
  Person: {model: models/people/hero.glb}
)");
        body = Find("Person").FindInChildren<SkinnedMeshRenderer>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(body, nullptr);
    }

    SkinnedMeshRenderer* body = nullptr;
};

TEST_F(SkinnedTest, TheBonesOfAModelAreItsObjectsAndTheSkinFollowsThem) {
    // The loop below uses one index for the bones and for the mesh's names, so the lists must
    // match in length first.
    ASSERT_EQ(body->Bones.size(), body->Mesh->BindPoses.size());
    for (size_t i = 0; i < body->Bones.size(); ++i) {
        ASSERT_TRUE(body->Bones[i]);
        EXPECT_EQ(body->Bones[i]->Name, body->Mesh->BoneNames[i]);
        EXPECT_TRUE(body->Bones[i]->IsChildOf(Find("Person")));
    }
    // Standing on the ground, a person's height tall.
    const Bounds standing = body->WorldBounds();
    EXPECT_NEAR(standing.Min.y, 0, 0.05f);
    EXPECT_NEAR(standing.Max.y, 1.8f, 0.2f);

    Find("Person").SetPosition({5, 0, 0});
    // Read with no frame in between: the bounds follow the bones at once.
    EXPECT_THAT(body->WorldBounds().Center(), Near(standing.Center() + Vec3(5, 0, 0)));
    Object* arm = Find("Person").Find("metarig/hips/spine/chest/shoulder.R/upper_arm.R");
    ASSERT_NE(arm, nullptr);
    arm->SetLocalRotation(Euler(0, 0, -160));  // raised over the head
    EXPECT_GT(body->WorldBounds().Max.y, standing.Max.y + 0.15f);
    Frames(1);
    const std::span<const DrawItem> items = Drawing().PreparedFor(Eye());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_THAT(items[0].WorldBounds.Max, Near(body->WorldBounds().Max));
    // The item carries one skinning entry for each bone.
    EXPECT_EQ(items[0].Skin.size(), body->Bones.size());
}

TEST_F(SkinnedTest, AMeshPutOnLaterFindsItsBonesByName) {
    const Bounds before = body->WorldBounds();
    // The same body with its bones listed the other way round.
    auto worn = std::make_shared<Mesh>(*body->Mesh);
    const size_t count = worn->BindPoses.size();
    std::reverse(worn->BindPoses.begin(), worn->BindPoses.end());
    std::reverse(worn->BoneNames.begin(), worn->BoneNames.end());
    for (BoneWeights& weights : worn->Skin) {
        // Turns an index round to match the reversed lists: with 20 bones, 0 becomes 19 and 19
        // becomes 0. Bind poses, names and weights must all be reversed together, or vertices
        // would follow the wrong bones.
        for (uint16_t& bone : weights.Bones) bone = static_cast<uint16_t>(count - 1 - bone);
    }
    worn->Apply();
    body->Mesh = worn;
    Frames(1);

    for (size_t i = 0; i < count; ++i) EXPECT_EQ(body->Bones[i]->Name, worn->BoneNames[i]);
    // Equal bounds show that the bones were matched by name; keeping the old order would have
    // pulled the skin out of shape.
    EXPECT_THAT(body->WorldBounds().Min, Near(before.Min));
    EXPECT_THAT(body->WorldBounds().Max, Near(before.Max));

    // Clothes for another skeleton leave the bones they do not find empty, and draw those parts at rest.
    auto alien = std::make_shared<Mesh>(*worn);
    // The count stays the same, so that only the names fail to match.
    alien->BoneNames.assign(count, "tail");
    alien->Apply();
    body->Mesh = alien;
    Frames(1);
    EXPECT_FALSE(body->Bones[0]);
}

TEST_F(RenderingTest, ASpriteThatFacesTheCameraIsTurnedToEachOne) {
    // Side looks along +x and has the sign one unit off its middle, so turning the sign to the
    // camera's axes differs from turning it towards the camera's position.
    Load("Sign", R"(
objects:
  Eye: {position: [0, 0, -5], components: {Camera: {}}}
  Side: {position: [-5, 0, 0], rotation: [0, 90, 0], components: {Camera: {}}}
  Sign: {position: [0, 0, 1], components: {SpriteRenderer: {Size: [2, 1], FaceCamera: true}}}
)");
    for (const char* name : {"Eye", "Side"}) {
        const Camera& camera = *Find(name).Get<Camera>();
        const std::span<const DrawItem> items = Drawing().PreparedFor(camera);
        ASSERT_EQ(items.size(), 1u) << name;
        const Mat4& place = items[0].Transform;
        // The first column is the sprite's width axis, as long as its width of 2; the second is
        // its height axis, of length 1, and the last its place. Both cameras are read from the
        // same frame, so the transform has to be worked out per camera.
        EXPECT_THAT(Vec3(place[0]), Near(camera.Right() * 2.0f)) << name;
        EXPECT_THAT(Vec3(place[1]), Near(camera.Up())) << name;
        EXPECT_THAT(Vec3(place[3]), Near({0, 0, 1})) << name;
    }
}

}  // namespace
}  // namespace engine
