/*
 * Bakes a recipe into one model file: shapes become meshes, named entries become a tree of nodes,
 * and keys become evenly sampled clips. BakeModel reads the tree first, because ReadClips looks up
 * the keyed nodes in it and holds pointers to them while it works. The clips take two passes: one
 * reads and checks the keys of them all, the next samples them. Bad values are reported with Fail
 * on the entry that holds them.
 */
#include "bake/model/ModelRecipe.h"

#include <map>

#include "bake/mesh/GltfWriter.h"

namespace bake {
namespace {

using engine::Node;

constexpr int kDefaultSides = 12;
constexpr float kSamplesPerSecond = 30;

// `type_identity_t` keeps the fallback out of the deduction, so T comes from the member alone and
// a plain 0 can stand in for a float.
template <class T>
T Read(const Node& map, std::string_view key, T (Node::*as)() const, std::type_identity_t<T> fallback) {
    const Node* value = map.Find(key);
    return value ? (value->*as)() : fallback;
}

// Builds the shape around the origin, for AddShape to place. The first key found in the order box,
// sphere, cylinder, lathe decides the shape.
MeshBuilder ReadShape(const Node& shape, Color color) {
    const int sides = Read(shape, "sides", &Node::Int, kDefaultSides);
    // The default passes this check, so when it fails `sides` is there to point at.
    if (sides < 3) shape.At("sides").Fail("a shape needs at least 3 sides");
    const Shading shading = Read(shape, "flat", &Node::Bool, false) ? Shading::Flat : Shading::Smooth;
    MeshBuilder mesh;
    if (const Node* size = shape.Find("box")) {
        mesh.Box(engine::kZero, size->AsVec3(), color, Read(shape, "bevel", &Node::Float, 0),
                 Read(shape, "taper", &Node::AsVec2, Vec2(1)));
    } else if (const Node* radius = shape.Find("sphere")) {
        mesh.Sphere(radius->Float(), sides, color, shading);
    } else if (const Node* cylinder = shape.Find("cylinder")) {
        // Radius and height: halving the height centres the cylinder, so [0.5, 2] runs from y = -1
        // to y = 1.
        const Vec2 top = cylinder->AsVec2() * Vec2(1, 0.5f);
        mesh.Lathe(std::array{Vec2(top.x, -top.y), top}, sides, color, shading);
    } else if (const Node* points = shape.Find("lathe")) {
        std::vector<Vec2> profile;
        for (const Node& point : points->Items()) profile.push_back(point.AsVec2());
        mesh.Lathe(profile, sides, color, shading);
    }
    // Catches a missing shape as well as one without size, since Polygon adds nothing for faces
    // without area.
    if (mesh.Indices.empty()) shape.Fail("expected a box, sphere, cylinder or lathe with some size");
    return mesh;
}

void AddShape(MeshBuilder& mesh, const Node& shape, const Recipe& recipe) {
    shape.AllowKeys({"box", "sphere", "cylinder", "lathe", "color", "at", "turn", "scale", "mirror", "bevel", "taper",
                     "sides", "flat"});
    const Vec3 scale = Read(shape, "scale", &Node::AsVec3, engine::kOne);
    // Append inverts the transform for the normals, which a zero on any axis would make
    // impossible. Negative factors may pass, as Append keeps the faces outward.
    if (scale.x * scale.y * scale.z == 0) shape.At("scale").Fail("a scale cannot be zero");
    const Mat4 place = engine::Compose(Read(shape, "at", &Node::AsVec3, engine::kZero),
                                       Read(shape, "turn", &Node::AsRotation, engine::kIdentity), scale);
    const MeshBuilder part = ReadShape(shape, recipe.ColorOf(shape.At("color")));
    mesh.Append(part, place);
    if (Read(shape, "mirror", &Node::Bool, false)) {
        // The mirror acts after the placing, so the copy lies across the node's own x = 0 plane: a
        // part at x = 1 gets a twin at x = -1.
        mesh.Append(part, engine::Compose(engine::kZero, engine::kIdentity, {-1, 1, 1}) * place);
    }
}

ModelNode ReadNode(const std::string& name, const Node& source, const Recipe& recipe) {
    // The root is read here too, so the keys of a whole recipe, `kind` and `clips`, have to be
    // allowed.
    source.AllowKeys({"kind", "at", "turn", "roughness", "glass", "shapes", "nodes", "clips"});
    ModelNode node;
    node.Name = name;
    node.Position = Read(source, "at", &Node::AsVec3, engine::kZero);
    node.Rotation = Read(source, "turn", &Node::AsRotation, engine::kIdentity);
    node.Roughness = engine::Clamp01(Read(source, "roughness", &Node::Float, 1));
    node.Glass = Read(source, "glass", &Node::Bool, false);
    if (const Node* shapes = source.Find("shapes")) {
        for (const Node& shape : shapes->Items()) AddShape(node.Mesh, shape, recipe);
    }
    if (const Node* children = source.Find("nodes")) {
        for (const auto& child : children->Entries())
            node.Children.push_back(ReadNode(child.Name(), child.Value, recipe));
    }
    return node;
}

// Tries a node before its children and goes depth first; the first match wins. The pointer leads
// into the tree, so the tree must stay in place while it is used.
const ModelNode* FindNode(const ModelNode& node, std::string_view name) {
    if (node.Name == name) return &node;
    for (const ModelNode& child : node.Children) {
        if (const ModelNode* found = FindNode(child, name)) return found;
    }
    return nullptr;
}

/// One node's pose from its rest at a key: a turn, a shift of its place in its parent's axes, and a size.
struct Pose {
    Quat Turn = engine::kIdentity;
    Vec3 Shift = engine::kZero;
    // One factor for all three axes.
    float Size = 1;
};
using Poses = std::vector<std::pair<float, Pose>>;

/// The pose at `time`, eased in and out between the keys around it and held before the first and after the last.
Pose PoseAt(const Poses& keys, float time) {
    // `keys` must hold at least one key and be sorted by time.
    if (time <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (time > keys[i].first) continue;
        const float span = keys[i].first - keys[i - 1].first;
        const float t = span > 0 ? (time - keys[i - 1].first) / span : 1;
        // Slow at both ends: between keys at 0 and 2 seconds, time 0.5 gives t = 0.25 and eased =
        // 0.0625 * 2.5, about 0.156.
        const float eased = t * t * (3 - 2 * t);
        const Pose& from = keys[i - 1].second;
        const Pose& to = keys[i].second;
        return {glm::slerp(from.Turn, to.Turn, eased), glm::mix(from.Shift, to.Shift, eased),
                glm::mix(from.Size, to.Size, eased)};
    }
    return keys.back().second;
}

/// What the keys of a clip file change of a node besides its turn.
struct Changes {
    // One key in one clip is enough to set a flag, and nothing clears it. The flags decide whether
    // the node's tracks get positions and scales.
    bool Moves = false;
    bool Sizes = false;
};

/// The smallest size a key may give: a node shrunk away still has a shape the transforms can invert.
constexpr float kSmallestSize = 0.01f;

/// A key of one node: `[pitch, yaw, roll]`, or `{turn: [pitch, yaw, roll], move: [x, y, z], size: s}` to shift it
/// and scale it too.
Pose ReadPose(const Node& value, Changes& changes) {
    // The short form is a turn alone, so it leaves `changes` as it is.
    if (!value.IsMap()) return {engine::Euler(value.AsVec3()), engine::kZero};
    value.AllowKeys({"turn", "move", "size"});
    Pose pose;
    if (const Node* turn = value.Find("turn")) pose.Turn = engine::Euler(turn->AsVec3());
    if (const Node* move = value.Find("move")) {
        pose.Shift = move->AsVec3();
        changes.Moves = true;
    }
    if (const Node* size = value.Find("size")) {
        pose.Size = size->Float();
        if (pose.Size < kSmallestSize) size->Fail(fmt::format("a size must be at least {}", kSmallestSize));
        changes.Sizes = true;
    }
    return pose;
}

/// `clips`: each turns (and may shift) named nodes from their rest by keys; see docs/content/models.md.
std::vector<Clip> ReadClips(const Node& source, const ModelNode& root) {
    // A clip as read, before sampling. A node that it does not key has no entry in Keys.
    struct Written {
        std::string Name;
        float Seconds;
        bool Loop;
        std::map<std::string, Poses> Keys;
    };
    std::vector<Written> clips;
    std::map<std::string, const ModelNode*> moved;
    std::map<std::string, Changes> changed;  ///< what some key changes of a node besides its turn
    for (const Node::Entry& entry : source.Entries()) {
        const Node& clip = entry.Value;
        clip.AllowKeys({"seconds", "loop", "keys"});
        Written& read = clips.emplace_back(
            Written{entry.Name(), clip.At("seconds").Float(), Read(clip, "loop", &Node::Bool, false), {}});
        if (read.Seconds <= 0) clip.At("seconds").Fail("a clip must last longer than 0 seconds");
        // Below 0, so that a first key at 0 counts as later.
        float last = -1;
        for (const Node& key : clip.At("keys").Items()) {
            const float at = key.At("at").Float();
            // Strictly rising times also keep the spans between keys in PoseAt above zero.
            if (at <= last || at > read.Seconds) key.At("at").Fail("keys must come in order of time, within the clip");
            last = at;
            for (const Node::Entry& turn : key.Entries()) {
                if (turn.Name() == "at") continue;
                const ModelNode* node = FindNode(root, turn.Name());
                if (!node) turn.Key.Fail(fmt::format("the model has no node '{}'", turn.Name()));
                moved[turn.Name()] = node;
                Changes& changes = changed[turn.Name()];
                // A key need not name each node: one that is keyed at 0 and 2 but not at 1 eases
                // straight across from 0 to 2.
                read.Keys[turn.Name()].emplace_back(at, ReadPose(turn.Value, changes));
            }
        }
    }
    // Every clip moves every node that any of them moves, so that a clip leaves no part where the last one did.
    std::vector<Clip> baked;
    for (const Written& read : clips) {
        Clip& clip = baked.emplace_back(Clip{.Name = read.Name, .Seconds = read.Seconds, .Loop = read.Loop});
        // One sample more than there are steps: 0.5 seconds make 15 steps and 16 samples. Having
        // at least two keeps the division below from being by zero, and the last sample falls on
        // the clip's end.
        const int samples = std::max(2, static_cast<int>(std::ceil(read.Seconds * kSamplesPerSecond)) + 1);
        for (const auto& [name, node] : moved) {
            Track& track = clip.Tracks.emplace_back(Track{.Target = name});
            const auto keys = read.Keys.find(name);
            // Gathered over all clips, so a node that shifts in one clip gets positions in the
            // others too, which bring it back to its rest.
            const Changes changes = changed[name];
            for (int i = 0; i < samples; ++i) {
                const float time = read.Seconds * static_cast<float>(i) / static_cast<float>(samples - 1);
                // A node without keys in this clip holds its rest pose throughout.
                const Pose pose = keys == read.Keys.end() ? Pose{} : PoseAt(keys->second, time);
                // The turn stands on the right, so it happens in the node's own rest axes, before
                // the rest rotation.
                track.Rotations.push_back(glm::normalize(node->Rotation * pose.Turn));
                if (changes.Moves) track.Positions.push_back(node->Position + pose.Shift);
                // AddNode writes no scale, so a node's scale at rest is 1 and the size can be
                // written as it is.
                if (changes.Sizes) track.Scales.push_back(Vec3(pose.Size));
            }
        }
    }
    return baked;
}

}  // namespace

Outputs BakeModel(const Recipe& recipe) {
    // The root is named after the last part of the recipe's name: "props/crate" gives the root
    // "crate" in the file "props/crate.glb".
    const std::string name = std::filesystem::path(recipe.Name).filename().string();
    const ModelNode root = ReadNode(name, recipe.Root, recipe);
    const std::vector<Clip> clips =
        recipe.Root.Find("clips") ? ReadClips(recipe.Root.At("clips"), root) : std::vector<Clip>();
    return {{recipe.Name + ".glb", WriteGlb(root, clips)}};
}

}  // namespace bake
