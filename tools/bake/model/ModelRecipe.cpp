#include "bake/model/ModelRecipe.h"

#include "bake/mesh/GltfWriter.h"

namespace bake {
namespace {

using engine::Node;

constexpr int kDefaultSides = 12;

template <class T>
T Read(const Node& map, std::string_view key, T (Node::*as)() const, std::type_identity_t<T> fallback) {
    const Node* value = map.Find(key);
    return value ? (value->*as)() : fallback;
}

MeshBuilder ReadShape(const Node& shape, Color color) {
    const int sides = Read(shape, "sides", &Node::Int, kDefaultSides);
    if (sides < 3) shape.At("sides").Fail("a shape needs at least 3 sides");
    const Shading shading = Read(shape, "flat", &Node::Bool, false) ? Shading::Flat : Shading::Smooth;
    MeshBuilder mesh;
    if (const Node* size = shape.Find("box")) {
        mesh.Box(engine::kZero, size->AsVec3(), color, Read(shape, "bevel", &Node::Float, 0),
                 Read(shape, "taper", &Node::AsVec2, Vec2(1)));
    } else if (const Node* radius = shape.Find("sphere")) {
        mesh.Sphere(radius->Float(), sides, color, shading);
    } else if (const Node* cylinder = shape.Find("cylinder")) {
        const Vec2 top = cylinder->AsVec2() * Vec2(1, 0.5f);
        mesh.Lathe(std::array{Vec2(top.x, -top.y), top}, sides, color, shading);
    } else if (const Node* points = shape.Find("lathe")) {
        std::vector<Vec2> profile;
        for (const Node& point : points->Items()) profile.push_back(point.AsVec2());
        mesh.Lathe(profile, sides, color, shading);
    }
    if (mesh.Indices.empty()) shape.Fail("expected a box, sphere, cylinder or lathe with some size");
    return mesh;
}

void AddShape(MeshBuilder& mesh, const Node& shape, const Recipe& recipe) {
    shape.AllowKeys({"box", "sphere", "cylinder", "lathe", "color", "at", "turn", "scale", "mirror", "bevel", "taper",
                     "sides", "flat"});
    const Vec3 scale = Read(shape, "scale", &Node::AsVec3, engine::kOne);
    if (scale.x * scale.y * scale.z == 0) shape.At("scale").Fail("a scale cannot be zero");
    const Mat4 place = engine::Compose(Read(shape, "at", &Node::AsVec3, engine::kZero),
                                       Read(shape, "turn", &Node::AsRotation, engine::kIdentity), scale);
    const MeshBuilder part = ReadShape(shape, recipe.ColorOf(shape.At("color")));
    mesh.Append(part, place);
    if (Read(shape, "mirror", &Node::Bool, false)) {
        mesh.Append(part, engine::Compose(engine::kZero, engine::kIdentity, {-1, 1, 1}) * place);
    }
}

ModelNode ReadNode(const std::string& name, const Node& source, const Recipe& recipe) {
    source.AllowKeys({"kind", "at", "turn", "roughness", "shapes", "nodes"});
    ModelNode node;
    node.Name = name;
    node.Position = Read(source, "at", &Node::AsVec3, engine::kZero);
    node.Rotation = Read(source, "turn", &Node::AsRotation, engine::kIdentity);
    node.Roughness = engine::Clamp01(Read(source, "roughness", &Node::Float, 1));
    if (const Node* shapes = source.Find("shapes")) {
        for (const Node& shape : shapes->Items()) AddShape(node.Mesh, shape, recipe);
    }
    if (const Node* children = source.Find("nodes")) {
        for (const auto& child : children->Entries())
            node.Children.push_back(ReadNode(child.Name(), child.Value, recipe));
    }
    return node;
}

}  // namespace

Outputs BakeModel(const Recipe& recipe) {
    const std::string name = std::filesystem::path(recipe.Name).filename().string();
    return {{recipe.Name + ".glb", WriteGlb(ReadNode(name, recipe.Root, recipe))}};
}

}  // namespace bake
