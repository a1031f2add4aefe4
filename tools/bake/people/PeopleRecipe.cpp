/*
 * Bakes each person of a recipe, and each garment, into a skinned .glb made of tubes and boxes.
 * BakePeople checks the keys, has a Body build the mesh and writes it beside the shared skeleton.
 * Body adds shapes to one mesh in groups and calls Bind after each group, which skins whatever has
 * come since the last call, so a shape must be added before the Bind meant for it. Right limbs
 * come first, to be copied and mirrored while the mesh holds nothing else. Shape heights are model
 * heights and have to agree with RestPosition.
 */
#include "bake/people/PeopleRecipe.h"

#include "bake/people/Skeleton.h"

namespace bake {
namespace {

using engine::Node;

// Facets round each tube. Body and garment share the count, so their facets line up and the gap
// between them stays even all the way round.
constexpr int kSides = 8;
/// How far either side of a joint the skin follows both bones, in metres.
constexpr float kBlendReach = 0.06f;

// Good for one mesh: `mesh` and `bound` are not reset, so call either Build or BuildGarment, once.
// It keeps references to the recipe and the person's node, which have to outlive it.
class Body {
public:
    Body(const Recipe& owner, const Node& person) : recipe(owner), look(person) {}

    MeshBuilder Build() {
        AddLimbs();
        // Only right limbs are in the mesh here, so each joint has a left twin kLeftSide further
        // on: UpperArm 6 becomes 13, Foot 11 becomes 18. With the torso already in, its vertices
        // would be doubled and moved to wrong bones.
        MeshBuilder left = mesh;
        for (Vertex& vertex : left.Vertices) {
            for (uint8_t& joint : vertex.Joints) joint = static_cast<uint8_t>(joint + kLeftSide);
        }
        mesh.Append(left, engine::Compose(engine::kZero, engine::kIdentity, {-1, 1, 1}));
        bound = mesh.Vertices.size();  // the left side comes bound to its own bones
        AddTorso();
        AddHead();
        return mesh;
    }

    /// A garment worn over a body of the same build: a shell a little outside its torso and arms, skinned to the
    /// same bones, so that a body's slot renderer can take it.
    MeshBuilder BuildGarment() {
        const float k = Size("limbs");
        const Vec3 arm = engine::Flat(RestPosition(UpperArm));
        const Color cloth = Paint("color");
        const Color cuffs = Paint("cuffs", "color");
        const float cuff = Has("long") ? 0.86f : 0.9f;  // a long sleeve comes down over the wrist
        // Each radius is a little more than the arm's in AddLimbs, 0.06 against 0.054 at height
        // 1.24, and grows with the same `limbs`. A change to the arm's profile needs the same
        // change here, or skin may show through the sleeve.
        Tube({{0.05f * k, 1.13f}, {0.06f * k, 1.24f}, {0.075f * k, 1.41f}, {0.045f, 1.48f}}, arm, 1, cloth);
        Tube({{0.034f, cuff}, {0.054f * k, 1.08f}, {0.053f * k, 1.15f}}, arm, 1, cloth);
        Tube({{0.04f, cuff - 0.005f}, {0.041f, cuff + 0.04f}}, arm, 1, cuffs);
        Bind(UpperArm, Hand);
        // Copied while the mesh holds the sleeves alone, for the same reason as in Build.
        MeshBuilder left = mesh;
        for (Vertex& vertex : left.Vertices) {
            for (uint8_t& joint : vertex.Joints) joint = static_cast<uint8_t>(joint + kLeftSide);
        }
        mesh.Append(left, engine::Compose(engine::kZero, engine::kIdentity, {-1, 1, 1}));
        bound = mesh.Vertices.size();  // the left side comes bound to its own bones

        // The same sums as in AddTorso plus 18 mm, so a garment fits a body whose `waist` and
        // `chest` are the same as its own.
        const float waist = 0.15f * Size("waist") + 0.018f, chest = 0.185f * Size("chest") + 0.018f;
        Tube({{waist + 0.004f, 0.97f},
              {waist, 1.04f},
              {waist, 1.16f},
              {chest, 1.33f},
              {0.228f, 1.445f},
              {0.07f, 1.515f}},
             engine::kZero, 0.78f, cloth);  // deep enough to cover an emblem on the chest
        Tube({{waist + 0.01f, 0.965f}, {waist + 0.01f, 1.0f}}, engine::kZero, 0.8f, cuffs);
        // The strip's centre lies 4 mm inside the shell's depth at the chest and the strip is 10
        // mm deep, so its face stands 1 mm proud.
        if (Has("zip")) mesh.Box({0, 1.22f, chest * 0.78f - 0.004f}, {0.012f, 0.5f, 0.01f}, Paint("zip"));
        if (Has("pocket")) mesh.Box({0, 1.09f, waist * 0.78f}, {0.2f, 0.1f, 0.02f}, cloth * 0.85f, 0.01f);
        // Closes the torso's group before the hood and collar, which are to follow the chest
        // rigidly instead of being blended by height.
        Bind(Hips, Chest);
        if (Has("hood")) {
            // Down behind the neck, a rounded fold with its rim.
            mesh.Box({0, 1.5f, -0.1f}, {0.24f, 0.12f, 0.12f}, cloth * 0.9f, 0.04f);
            mesh.Box({0, 1.53f, -0.035f}, {0.2f, 0.04f, 0.05f}, cuffs, 0.015f);
        }
        if (Has("collar")) {
            for (const float x : {-0.07f, 0.07f})
                mesh.Box({x, 1.5f, 0.03f}, {0.09f, 0.07f, 0.14f}, Paint("collar", "color"), 0.01f);
        }
        Bind(Chest, Chest);
        return mesh;
    }

private:
    // The colour under `part`, or under `otherwise` when the person has no such key. With no
    // `gloves` the hands come out in the colour of `skin`, and with no `shins` the lower legs take
    // that of `legs`.
    Color Paint(const char* part, const char* otherwise = "skin") const {
        return recipe.ColorOf(look.At(look.Find(part) ? part : otherwise));
    }
    // A factor on the standard build: a key left out counts as 1, so `waist: 1.2` turns a radius
    // of 0.15 into 0.18.
    float Size(const char* key) const { return look.Find(key) ? look.At(key).Float() : 1; }

    /// A rounded section of (radius, height) points, `depth` times as deep as it is wide.
    void Tube(std::initializer_list<Vec2> profile, Vec3 at, float depth, Color color) {
        // The callers pass an `at` of height 0, so the heights in a profile are heights above the
        // ground. Two points at one height make a flat ring or disc, as under a skirt or on top of
        // a brim.
        MeshBuilder part;
        part.Lathe(profile, kSides, color);
        mesh.Append(part, engine::Compose(at, engine::kIdentity, {1, 1, depth}));
    }

    /// Binds what was added since the last call to a chain of bones, by height.
    void Bind(Bone first, Bone last) {
        // The bones from `first` to `last` must be neighbours in the enum, each the parent of the
        // next, since the bone before is taken as `bone - 1`. With `first` equal to `last` the
        // loop does not run and the whole group is rigid.
        for (Vertex& vertex : std::span(mesh.Vertices).subspan(bound)) {
            // Both joints are the same bone, so Blend makes no difference until a later joint is
            // reached.
            vertex.Joints = {first, first};
            for (int bone = first + 1; bone <= last; ++bone) {
                const float joint = RestPosition(bone).y;
                // How far the vertex lies beyond the joint along the chain. The sign lets one sum
                // serve the spine, which runs up, and the limbs, which run down.
                const float past = (vertex.Position.y - joint) * engine::Sign(joint - RestPosition(bone - 1).y);
                if (past <= -kBlendReach) break;
                // Each joint reached replaces the pair before it, so a vertex ends up with the
                // last joint whose reach it is in or past.
                vertex.Joints = {static_cast<uint8_t>(bone - 1), static_cast<uint8_t>(bone)};
                // The share of the second bone, one half at the joint itself. At height 1.12,
                // below the elbow at 1.15, `past` is 0.03 and the forearm gets 0.09 / 0.12 = 0.75.
                vertex.Blend = engine::InverseLerp(-kBlendReach, kBlendReach, past);
            }
        }
        // The next call starts here; without this it would bind finished parts again to the wrong
        // chain.
        bound = mesh.Vertices.size();
    }

    // Tells only whether the key is there, not what it says: `boots: false` still puts boots on.
    bool Has(const char* key) const { return look.Find(key) != nullptr; }

    void AddLimbs() {
        const float k = Size("limbs");
        const Vec3 arm = engine::Flat(RestPosition(UpperArm)), leg = engine::Flat(RestPosition(Thigh));
        const char* torso = Has("coat") ? "coat" : "top";
        Tube({{0.046f * k, 1.15f}, {0.054f * k, 1.24f}, {0.068f * k, 1.41f}, {0.035f, 1.475f}}, arm, 1, Paint(torso));
        // A coat colours the whole arm. Without one, a missing `sleeves` leaves the forearm bare
        // while the upper arm keeps the top's colour.
        Tube({{0.03f, 0.9f}, {0.047f * k, 1.08f}, {0.046f * k, 1.15f}}, arm, 1,
             Paint(Has("coat") ? "coat" : "sleeves"));
        Tube({{0.02f, 0.78f}, {0.032f, 0.85f}, {0.028f, 0.91f}}, arm, 1.5f, Paint("gloves"));
        mesh.Box(arm + Vec3(-0.012f, 0.85f, 0.05f), {0.022f, 0.055f, 0.025f}, Paint("gloves"));
        if (Has("pads"))
            mesh.Box(arm + Vec3(0.01f, 1.43f, 0), {0.15f, 0.07f, 0.17f}, Paint("pads"), 0.025f, {0.7f, 0.8f});
        // The pads are bound with the arm, so they move with the upper arm and not with the chest.
        Bind(UpperArm, Hand);
        Tube({{0.06f * k, 0.51f}, {0.068f * k, 0.58f}, {0.09f * k, 0.84f}, {0.07f, 1}}, leg, 1.1f, Paint("legs"));
        Tube({{0.04f, 0.08f}, {0.066f * k, 0.4f}, {0.06f * k, 0.51f}}, leg, 1.1f, Paint("shins", "legs"));
        // Drawn just outside the shin's tube, 0.068 against about 0.06 at height 0.3, so that the
        // shin does not come through.
        if (Has("boots")) Tube({{0.062f, 0.08f}, {0.068f * k, 0.3f}, {0.066f * k, 0.33f}}, leg, 1.15f, Paint("shoes"));
        Bind(Thigh, Shin);
        mesh.Box(leg + Vec3(0, 0.05f, 0.05f), {0.11f, 0.1f, 0.27f}, Paint("shoes"), 0.025f, {0.85f, 0.7f});
        // The sole is 5 mm wider and longer than the shoe and reaches down to height 0, so at rest
        // the body stands on the ground.
        mesh.Box(leg + Vec3(0, 0.008f, 0.05f), {0.115f, 0.016f, 0.275f}, Paint("soles", "shoes") * 0.7f);
        Bind(Foot, Foot);
    }

    void AddTorso() {
        const float waist = 0.15f * Size("waist"), chest = 0.185f * Size("chest");
        const char* torso = Has("coat") ? "coat" : "top";
        Tube({{0.1f, 0.85f}, {0.18f, 0.93f}, {waist, 1.02f}}, engine::kZero, 0.7f, Paint("legs"));
        // The belt covers the seam where the legs' tube ends at 1.02 and the top's begins at 1.04.
        Tube({{waist + 0.008f, 1.01f}, {waist + 0.006f, 1.05f}}, engine::kZero, 0.7f, Paint("belt", "shoes"));
        Tube({{waist, 1.04f}, {waist, 1.16f}, {chest, 1.33f}, {0.21f, 1.44f}, {0.06f, 1.51f}}, engine::kZero, 0.66f,
             Paint(torso));
        if (Has("skirt"))
            Tube({{0.04f, 0.56f}, {0.25f, 0.56f}, {0.21f, 0.8f}, {waist + 0.012f, 1.04f}}, engine::kZero, 0.8f,
                 Paint("skirt"));
        // The coat's skirt, like a plain skirt, lies mostly lower than 0.06 under the spine's
        // joint at 1.1. Bind leaves that part to the hips alone, so it does not follow the thighs.
        if (Has("coat")) {
            Tube({{0.05f, 0.6f}, {0.24f, 0.6f}, {0.215f, 0.85f}, {waist + 0.012f, 1.06f}}, engine::kZero, 0.78f,
                 Paint("coat"));
            mesh.Box({0, 1.36f, chest * 0.64f}, {0.1f, 0.2f, 0.02f}, Paint("top"), 0, {2.2f, 1});
        }
        if (Has("vest"))
            Tube({{waist + 0.02f, 1.05f}, {chest + 0.02f, 1.3f}, {0.19f, 1.43f}, {0.08f, 1.47f}}, engine::kZero, 0.7f,
                 Paint("vest"));
        if (Has("emblem")) mesh.Box({0, 1.34f, chest * 0.6f}, {0.02f, 0.14f, 0.05f}, Paint("emblem"), 0, {8, 1});
        if (Has("bag")) {
            mesh.Box({0, 1.27f, -0.2f}, {0.3f, 0.36f, 0.14f}, Paint("bag"), 0.03f);
            mesh.Box({0, 1.2f, -0.28f}, {0.22f, 0.14f, 0.04f}, Paint("bag") * 0.8f, 0.01f);
            for (const float x : {-0.09f, 0.09f})
                mesh.Box({x, 1.35f, 0.02f}, {0.035f, 0.22f, 0.27f}, Paint("bag") * 0.7f);
        }
        // The bag and its straps are in this group too, so they bend with the back.
        Bind(Hips, Chest);
        Tube({{0.055f, 1.47f}, {0.048f, 1.6f}}, engine::kZero, 1, Paint("skin"));
        Bind(Neck, Neck);
    }

    void AddHead() {
        const Color skin = Paint("skin");
        // The brows use this as well: on a person without hair they are a darker shade of the
        // skin.
        const Color hair = Paint(Has("hair") ? "hair" : "skin");
        Tube({{0.05f, 1.55f}, {0.088f, 1.62f}, {0.098f, 1.71f}, {0.06f, 1.79f}}, {0, 0, 0.01f}, 1.1f, skin);
        // The face: a nose, eyes that catch the light, brows and a mouth; a machine has a plate instead.
        if (Has("face") && !look.At("face").Bool()) {
            mesh.Box({0, 1.62f, 0.092f}, {0.13f, 0.07f, 0.04f}, skin * 0.75f, 0.01f);
            for (const float y : {1.605f, 1.625f, 1.645f})
                mesh.Box({0, y, 0.112f}, {0.09f, 0.006f, 0.006f}, skin * 0.45f);
        } else {
            mesh.Box({0, 1.655f, 0.113f}, {0.028f, 0.04f, 0.03f}, skin, 0, Vec2(0.5f));
            mesh.Box({0, 1.612f, 0.1f}, {0.038f, 0.009f, 0.016f}, Color{0.55f, 0.27f, 0.25f, 1} * 0.5f + skin * 0.5f);
            for (const float x : {-0.038f, 0.038f}) {
                mesh.Box({x, 1.688f, 0.097f}, {0.026f, 0.018f, 0.014f}, Color{0.95f, 0.95f, 0.92f, 1});
                mesh.Box({x, 1.688f, 0.104f}, {0.013f, 0.016f, 0.004f}, Color{0.1f, 0.08f, 0.07f, 1});
                mesh.Box({x, 1.712f, 0.1f}, {0.032f, 0.007f, 0.012f}, hair * 0.8f);
            }
        }
        if (Has("beard"))
            Tube({{0.02f, 1.575f}, {0.07f, 1.585f}, {0.092f, 1.63f}, {0.094f, 1.66f}}, {0, 0, 0.018f}, 1.12f,
                 Paint("beard"));
        if (Has("glasses")) {
            for (const float x : {-0.038f, 0.038f})
                mesh.Box({x, 1.688f, 0.108f}, {0.036f, 0.026f, 0.006f}, Paint("glasses"));
            mesh.Box({0, 1.69f, 0.108f}, {0.04f, 0.006f, 0.006f}, Paint("glasses"));
            for (const float x : {-0.096f, 0.096f})
                mesh.Box({x, 1.69f, 0.055f}, {0.006f, 0.006f, 0.09f}, Paint("glasses"));
        }
        if (Has("visor")) Tube({{0.106f, 1.668f}, {0.11f, 1.712f}}, {0, 0, 0.016f}, 1.05f, Paint("visor"));
        AddHair(hair);
        AddHat();
        // Comes after the hair and hat, so that everything on the head turns with it as one rigid
        // piece.
        Bind(Head, Head);
    }

    void AddHair(Color hair) {
        if (!Has("hair")) return;
        const bool hatted = Has("cap") || Has("beanie") || Has("helmet") || Has("brim");
        // The crown starts at the same radius and height as a cap, 0.108 at 1.725, so under a hat
        // it is left out; the hair at the back stays.
        if (!hatted) Tube({{0.108f, 1.725f}, {0.092f, 1.785f}, {0.04f, 1.815f}}, engine::kZero, 1.15f, hair);
        // `hairLength` lowers the bottom edge by 0.1 m for each 1: it is at 1.62 by default and at
        // 1.52 for 2.
        Tube({{0.07f, 1.72f - 0.1f * Size("hairLength")}, {0.1f, 1.73f}}, {0, 0, -0.045f}, 0.8f, hair);
        if (Has("bun")) {
            MeshBuilder bun;
            bun.Sphere(0.055f, 8, hair);
            mesh.Append(bun, engine::Compose({0, 1.79f, -0.07f}, engine::kIdentity, engine::kOne));
        }
    }

    // The hats are independent of each other: a person with two of these keys wears both.
    void AddHat() {
        if (Has("cap")) {
            Tube({{0.108f, 1.725f}, {0.094f, 1.79f}, {0.04f, 1.82f}}, engine::kZero, 1.15f, Paint("cap"));
            mesh.Box({0, 1.732f, 0.13f}, {0.14f, 0.012f, 0.11f}, Paint("cap"));
        }
        if (Has("beanie"))
            Tube({{0.112f, 1.71f}, {0.112f, 1.75f}, {0.095f, 1.81f}, {0.05f, 1.845f}}, engine::kZero, 1.15f,
                 Paint("beanie"));
        if (Has("helmet")) {
            Tube({{0.122f, 1.7f}, {0.125f, 1.76f}, {0.1f, 1.82f}, {0.03f, 1.85f}}, engine::kZero, 1.12f,
                 Paint("helmet"));
            Tube({{0.138f, 1.7f}, {0.0f, 1.7f}}, {0, 0, 0.005f}, 1.1f, Paint("helmet") * 0.85f);
        }
        if (Has("brim")) {
            Tube({{0.2f, 1.73f}, {0.19f, 1.745f}, {0.0f, 1.745f}}, engine::kZero, 1.05f, Paint("brim"));
            Tube({{0.11f, 1.74f}, {0.1f, 1.83f}, {0.0f, 1.84f}}, engine::kZero, 1.1f, Paint("brim"));
            Tube({{0.112f, 1.745f}, {0.108f, 1.77f}}, engine::kZero, 1.1f, Paint("band", "brim") * 0.6f);
        }
        if (Has("antenna")) {
            mesh.Box({0.1f, 1.8f, -0.02f}, {0.012f, 0.16f, 0.012f}, Paint("antenna"));
            mesh.Box({0.1f, 1.885f, -0.02f}, {0.03f, 0.03f, 0.03f}, Paint("visor", "antenna"));
        }
    }

    const Recipe& recipe;
    const Node& look;
    MeshBuilder mesh;
    // The first vertex that Bind has not yet given to a bone.
    size_t bound = 0;
};

}  // namespace

// People and garments share one folder and one set of names, so a garment named like a person
// would take the place of that person's file.
Outputs BakePeople(const Recipe& recipe) {
    Outputs outputs;
    for (const auto& person : recipe.Root.At("people").Entries()) {
        person.Value.AllowKeys({"skin",   "hair",  "top",  "sleeves", "gloves", "legs",    "shins", "shoes",
                                "soles",  "boots", "belt", "emblem",  "visor",  "face",    "cap",   "beanie",
                                "helmet", "brim",  "band", "bun",     "beard",  "glasses", "skirt", "coat",
                                "vest",   "bag",   "pads", "antenna", "limbs",  "waist",   "chest", "hairLength"});
        ModelNode body;
        body.Name = "Body";
        body.Mesh = Body(recipe, person.Value).Build();
        // Vertices refer to bones by their place in this list, so it must follow the order of the
        // Bone enum.
        for (int bone = 0; bone < kBoneCount; ++bone) body.Joints.push_back(BoneName(bone));
        // The skeleton is a top node, so that the clips' paths fit every body.
        const std::array roots{Skeleton(), body};
        // Only the last part of the recipe's path changes: a person `ann` in
        // `models/people/x.yaml` goes to `models/people/ann.glb`.
        outputs[std::filesystem::path(recipe.Name).replace_filename(person.Name() + ".glb").generic_string()] =
            WriteGlb(roots);
    }
    // Garments for a body's slot renderers: each bakes to models/people/<name>.glb, its mesh named after it.
    if (const Node* garments = recipe.Root.Find("garments")) {
        for (const auto& garment : garments->Entries()) {
            garment.Value.AllowKeys(
                {"color", "cuffs", "long", "hood", "collar", "zip", "pocket", "limbs", "waist", "chest"});
            ModelNode worn;
            worn.Name = garment.Name();
            worn.Mesh = Body(recipe, garment.Value).BuildGarment();
            for (int bone = 0; bone < kBoneCount; ++bone) worn.Joints.push_back(BoneName(bone));
            const std::array roots{Skeleton(), worn};
            outputs[std::filesystem::path(recipe.Name).replace_filename(garment.Name() + ".glb").generic_string()] =
                WriteGlb(roots);
        }
    }
    return outputs;
}

}  // namespace bake
