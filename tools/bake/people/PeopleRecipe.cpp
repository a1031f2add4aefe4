#include "bake/people/PeopleRecipe.h"

#include "bake/people/Skeleton.h"

namespace bake {
namespace {

using engine::Node;

constexpr int kSides = 8;
/// How far either side of a joint the skin follows both bones, in metres.
constexpr float kBlendReach = 0.06f;

class Body {
public:
    Body(const Recipe& owner, const Node& person) : recipe(owner), look(person) {}

    MeshBuilder Build() {
        AddLimbs();
        MeshBuilder left = mesh;
        for (Vertex& vertex : left.Vertices) {
            for (uint8_t& joint : vertex.Joints) joint = static_cast<uint8_t>(joint + kLeftSide);
        }
        mesh.Append(left, engine::Compose(engine::kZero, engine::kIdentity, {-1, 1, 1}));
        AddTorso();
        AddHead();
        return mesh;
    }

private:
    Color Paint(const char* part, const char* otherwise = "skin") const {
        return recipe.ColorOf(look.At(look.Find(part) ? part : otherwise));
    }
    float Size(const char* key) const { return look.Find(key) ? look.At(key).Float() : 1; }

    /// A rounded section of (radius, height) points, `depth` times as deep as it is wide.
    void Tube(std::initializer_list<Vec2> profile, Vec3 at, float depth, Color color) {
        MeshBuilder part;
        part.Lathe(profile, kSides, color);
        mesh.Append(part, engine::Compose(at, engine::kIdentity, {1, 1, depth}));
    }

    /// Binds what was added since the last call to a chain of bones, by height.
    void Bind(Bone first, Bone last) {
        for (Vertex& vertex : std::span(mesh.Vertices).subspan(bound)) {
            vertex.Joints = {first, first};
            for (int bone = first + 1; bone <= last; ++bone) {
                const float joint = RestPosition(bone).y;
                const float past = (vertex.Position.y - joint) * engine::Sign(joint - RestPosition(bone - 1).y);
                if (past <= -kBlendReach) break;
                vertex.Joints = {static_cast<uint8_t>(bone - 1), static_cast<uint8_t>(bone)};
                vertex.Blend = engine::InverseLerp(-kBlendReach, kBlendReach, past);
            }
        }
        bound = mesh.Vertices.size();
    }

    void AddLimbs() {
        const float k = Size("limbs");
        const Vec3 arm = engine::Flat(RestPosition(UpperArm)), leg = engine::Flat(RestPosition(Thigh));
        Tube({{0.046f * k, 1.15f}, {0.054f * k, 1.24f}, {0.068f * k, 1.41f}, {0.035f, 1.475f}}, arm, 1, Paint("top"));
        Tube({{0.03f, 0.9f}, {0.047f * k, 1.08f}, {0.046f * k, 1.15f}}, arm, 1, Paint("sleeves"));
        Tube({{0.02f, 0.78f}, {0.032f, 0.85f}, {0.028f, 0.91f}}, arm, 1.5f, Paint("gloves"));
        mesh.Box(arm + Vec3(-0.012f, 0.85f, 0.05f), {0.022f, 0.055f, 0.025f}, Paint("gloves"));
        Bind(UpperArm, Hand);
        Tube({{0.06f * k, 0.51f}, {0.068f * k, 0.58f}, {0.09f * k, 0.84f}, {0.07f, 1}}, leg, 1.1f, Paint("legs"));
        Tube({{0.04f, 0.08f}, {0.066f * k, 0.4f}, {0.06f * k, 0.51f}}, leg, 1.1f, Paint("shins", "legs"));
        Bind(Thigh, Shin);
        mesh.Box(leg + Vec3(0, 0.05f, 0.05f), {0.11f, 0.1f, 0.27f}, Paint("shoes"), 0.025f, {0.85f, 0.7f});
        Bind(Foot, Foot);
    }

    void AddTorso() {
        const float waist = 0.15f * Size("waist"), chest = 0.185f * Size("chest");
        Tube({{0.1f, 0.85f}, {0.18f, 0.93f}, {waist, 1.02f}}, engine::kZero, 0.7f, Paint("legs"));
        Tube({{waist + 0.008f, 1.01f}, {waist + 0.006f, 1.05f}}, engine::kZero, 0.7f, Paint("belt", "shoes"));
        Tube({{waist, 1.04f}, {waist, 1.16f}, {chest, 1.33f}, {0.21f, 1.44f}, {0.06f, 1.51f}}, engine::kZero, 0.66f,
             Paint("top"));
        if (look.Find("emblem")) mesh.Box({0, 1.34f, chest * 0.6f}, {0.02f, 0.14f, 0.05f}, Paint("emblem"), 0, {8, 1});
        Bind(Hips, Chest);
        Tube({{0.055f, 1.47f}, {0.048f, 1.6f}}, engine::kZero, 1, Paint("skin"));
        Bind(Neck, Neck);
    }

    void AddHead() {
        const Color hair = Paint(look.Find("cap") ? "cap" : "hair");
        Tube({{0.05f, 1.55f}, {0.088f, 1.62f}, {0.098f, 1.71f}, {0.06f, 1.79f}}, {0, 0, 0.01f}, 1.1f, Paint("skin"));
        Tube({{0.108f, 1.725f}, {0.092f, 1.785f}, {0.04f, 1.815f}}, engine::kZero, 1.15f, hair);
        Tube({{0.07f, 1.72f - 0.1f * Size("hairLength")}, {0.1f, 1.73f}}, {0, 0, -0.045f}, 0.8f, Paint("hair"));
        mesh.Box({0, 1.655f, 0.113f}, {0.028f, 0.04f, 0.03f}, Paint("skin"), 0, Vec2(0.5f));
        mesh.Box({0, 1.612f, 0.095f}, {0.04f, 0.008f, 0.016f}, Paint("skin") * 0.6f);
        for (const float x : {-0.04f, 0.04f}) mesh.Box({x, 1.688f, 0.098f}, {0.02f, 0.02f, 0.016f}, engine::kBlack);
        if (look.Find("visor")) Tube({{0.106f, 1.668f}, {0.11f, 1.712f}}, {0, 0, 0.016f}, 1.05f, Paint("visor"));
        if (look.Find("cap")) mesh.Box({0, 1.732f, 0.13f}, {0.14f, 0.012f, 0.11f}, hair);
        Bind(Head, Head);
    }

    const Recipe& recipe;
    const Node& look;
    MeshBuilder mesh;
    size_t bound = 0;
};

}  // namespace

Outputs BakePeople(const Recipe& recipe) {
    Outputs outputs;
    for (const auto& person : recipe.Root.At("people").Entries()) {
        person.Value.AllowKeys({"skin", "hair", "top", "sleeves", "gloves", "legs", "shins", "shoes", "belt", "emblem",
                                "visor", "cap", "limbs", "waist", "chest", "hairLength"});
        ModelNode body;
        body.Name = "Body";
        body.Mesh = Body(recipe, person.Value).Build();
        for (int bone = 0; bone < kBoneCount; ++bone) body.Joints.push_back(BoneName(bone));
        // The skeleton is a top node, so that the clips' paths fit every body.
        const std::array roots{Skeleton(), body};
        outputs[std::filesystem::path(recipe.Name).replace_filename(person.Name() + ".glb").generic_string()] =
            WriteGlb(roots);
    }
    return outputs;
}

}  // namespace bake
