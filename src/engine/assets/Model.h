#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AnimationClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Node.h"

namespace engine {

struct ModelNode {
    std::string Name;  ///< no sibling has the same
    std::string Path;  ///< the names from the model's root down, joined by "/"
    int Parent = -1;
    Vec3 Position = kZero;
    Quat Rotation = kIdentity;
    Vec3 Scale = kOne;

    std::shared_ptr<Mesh> Shape;
    std::vector<std::shared_ptr<Material>> Materials;  ///< one for each sub-mesh
    std::vector<int> Bones;                            ///< nodes, one for each of the mesh's bind poses
    Node Extras;
};

/// A glTF 2.0 file in the engine's left-handed space. Each mesh, material and clip has a name of its own, and is an
/// asset at "models/x.glb#Name".
class Model {
public:
    std::vector<ModelNode> Nodes;  ///< parents come before their children
    std::vector<std::shared_ptr<Mesh>> Meshes;
    std::vector<std::shared_ptr<Material>> Materials;
    std::vector<std::shared_ptr<AnimationClip>> Clips;

    /// A broken file is a `ContentError`.
    static std::shared_ptr<Model> Load(Assets& assets, const std::string& path);

    /// The piece that "file#Name" stands for; without a name, the first.
    static std::shared_ptr<Mesh> MeshAt(Assets& assets, const std::string& path);
    static std::shared_ptr<Material> MaterialAt(Assets& assets, const std::string& path);
    static std::shared_ptr<AnimationClip> ClipAt(Assets& assets, const std::string& path);
};

/// A model's nodes as a template's `children`, with their renderers. The `layer`, `tag`, `active` and `components` of
/// a node's extras are merged in.
Node DescribeModel(Assets& assets, const std::string& path);

}  // namespace engine
