/*
 * Finds single pieces of a glTF model by path and turns the model's node tree into template data.
 * The lookups load the part of a path before "#" as a Model through Assets and pick a piece by the
 * rest. DescribeModel walks the flat node list from the roots down, and names meshes and materials
 * by the same "file#Name" paths that the lookups take.
 */
#include "engine/assets/Model.h"

#include "engine/assets/Assets.h"
#include "engine/assets/gltf/GltfImport.h"
#include "engine/core/Names.h"

namespace engine {
namespace {

// Returns the first piece whose name matches exactly, or simply the first when the path has no
// "#". `list` selects the Model's vector to search. "models/x.glb#Wheel" is split at 12 into
// "models/x.glb" and "Wheel".
template <class Piece>
std::shared_ptr<Piece> PieceAt(Assets& assets, const std::string& path, const char* kind,
                               std::vector<std::shared_ptr<Piece>> Model::*list) {
    const size_t mark = path.find('#');
    const std::string file = path.substr(0, mark);
    const std::shared_ptr<Model> model = assets.Get<Model>(file);
    std::vector<std::string> names;
    for (const auto& piece : (*model).*list) {
        if (mark == std::string::npos || piece->Name == std::string_view(path).substr(mark + 1)) return piece;
        names.push_back(piece->Name);
    }
    if (mark == std::string::npos) throw ContentError(file, fmt::format("has no {}", kind));
    throw ContentError(file, UnknownName(kind, path.substr(mark + 1), names));
}

// From "Body/Shirt" to "Body/Hips/Spine" this gives "../Hips/Spine", with forward slashes on every
// platform.
std::string RelativePath(const ModelNode& from, const ModelNode& to) {
    return std::filesystem::path(to.Path).lexically_relative(from.Path).generic_string();
}

Node DescribeRenderer(const Model& model, const ModelNode& node, const std::string& file) {
    Node materials = Node::List();
    for (const auto& material : node.Materials) materials.Append(Node::Scalar(file + "#" + material->Name));
    Node bones = Node::List();
    for (const int bone : node.Bones) bones.Append(Node::Scalar(RelativePath(node, model.Nodes[bone])));

    Node renderer = Node::Map();
    renderer.Set("Mesh", Node::Scalar(file + "#" + node.Shape->Name));
    renderer.Set("Materials", materials);
    if (!node.Bones.empty()) renderer.Set("Bones", bones);
    Node components = Node::Map();
    components.Set(node.Bones.empty() ? "MeshRenderer" : "SkinnedMeshRenderer", renderer);
    return components;
}

Node DescribeNode(const Model& model, const ModelNode& node, const std::string& file) {
    Node object = Node::Map();
    object.Set("position", Node::Numbers({node.Position.x, node.Position.y, node.Position.z}));
    // Node::AsRotation reads four numbers back in this order, w last.
    object.Set("rotation", Node::Numbers({node.Rotation.x, node.Rotation.y, node.Rotation.z, node.Rotation.w}));
    object.Set("scale", Node::Numbers({node.Scale.x, node.Scale.y, node.Scale.z}));
    if (node.Shape) object.Set("components", DescribeRenderer(model, node, file));
    if (!node.Extras.IsMap()) return object;

    // Other tools keep notes of their own among the extras.
    Node ours = Node::Map();
    for (const char* key : {"layer", "tag", "active", "components"}) {
        if (const Node* value = node.Extras.Find(key)) ours.Set(key, *value);
    }
    // `ours` wins key by key, so extras can add a component beside the renderer, or change one of
    // its fields, without repeating the rest.
    return Merge(object, ours);
}

Node DescribeChildren(const Model& model, int parent, const std::string& file) {
    Node children = Node::Map();
    // Parents come before their children, so the search can start just behind the parent. A parent
    // of -1 starts at index 0 and collects the roots.
    for (int i = parent + 1; i < std::ssize(model.Nodes); ++i) {
        if (model.Nodes[i].Parent != parent) continue;
        Node object = DescribeNode(model, model.Nodes[i], file);
        const Node own = DescribeChildren(model, i, file);
        if (!own.Entries().empty()) object.Set("children", own);
        children.Set(model.Nodes[i].Name, object);
    }
    return children;
}

}  // namespace

std::shared_ptr<Model> Model::Load(Assets& assets, const std::string& path) {
    try {
        return std::make_shared<Model>(gltf::Import(assets, path));
    } catch (const ContentError&) {
        // It already names its file and problem, so it passes on unchanged.
        throw;
    } catch (const std::exception& error) {
        throw ContentError(path, fmt::format("is not a usable glTF model: {}", error.what()));
    }
}

std::shared_ptr<Mesh> Model::MeshAt(Assets& assets, const std::string& path) {
    return PieceAt(assets, path, "mesh", &Model::Meshes);
}

std::shared_ptr<Material> Model::MaterialAt(Assets& assets, const std::string& path) {
    return PieceAt(assets, path, "material", &Model::Materials);
}

std::shared_ptr<AnimationClip> Model::ClipAt(Assets& assets, const std::string& path) {
    return PieceAt(assets, path, "clip", &Model::Clips);
}

Node DescribeModel(Assets& assets, const std::string& path) {
    Node root = Node::Map();
    root.Set("children", DescribeChildren(*assets.Get<Model>(path), -1, path));
    root.Attribute(Node::Parse("{}", path));
    return root;
}

}  // namespace engine
