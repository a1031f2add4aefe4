/*
 * Builds an engine Model from a parsed glTF file in a fixed order: materials, nodes, meshes, then
 * animation clips. Materials come first because MaterialFor expects the file's material indices to
 * hold in the model too. AddNodes then fills `placeOfNode`, through which meshes, skins and clips
 * find their nodes, so nothing that refers to a node can be read before it. Positions, rotations
 * and matrices are mirrored on the way in, to suit the engine's axes. Whatever breaks a rule
 * throws and ends the import.
 */
#include "engine/assets/gltf/GltfImport.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/Texture.h"
#include "engine/assets/gltf/GltfMesh.h"
#include "engine/core/Fields.h"

namespace engine::gltf {
namespace {

// Bounds the recursion of AddNodes: depths 0 to 199 pass, and a node at depth 200 throws before
// the stack can run out.
constexpr int kDeepestNode = 200;

// Replaces the fallback number by number, so a short list keeps the rest of it. An emissive factor
// of {1, 0.5, 0} over {0, 0, 0, 1} gives {1, 0.5, 0, 1}; an empty list gives the fallback itself.
Vec4 VectorOr(const std::vector<double>& numbers, Vec4 fallback) {
    for (int i = 0; i < 4 && i < std::ssize(numbers); ++i) fallback[i] = static_cast<float>(numbers[i]);
    return fallback;
}

// Takes the lengths of the first three columns as the scale and the directions of the second and
// third as the rotation. Shear has no place in a ModelNode and is lost.
void Decompose(const Mat4& matrix, ModelNode& node) {
    node.Position = matrix[3];
    node.Scale = {Length(Vec3(matrix[0])), Length(Vec3(matrix[1])), Length(Vec3(matrix[2]))};
    // Lengths are never negative, so a matrix that turns space inside out shows only in its
    // determinant. The sign can go on x because the rotation below is made from the y and z
    // columns alone.
    if (glm::determinant(Mat3(matrix)) < 0) node.Scale.x = -node.Scale.x;
    // The lower bound keeps an axis scaled to zero from dividing zero by zero, which would give
    // NaN.
    node.Rotation = LookRotation(Vec3(matrix[2]) / std::max(node.Scale.z, 1e-20f),
                                 Vec3(matrix[1]) / std::max(node.Scale.y, 1e-20f));
}

void ReadTransform(const tinygltf::Node& source, ModelNode& node) {
    // A full matrix wins over separate parts; one of any other size counts as absent.
    if (source.matrix.size() == 16) {
        Decompose(Mirrored(Mat4(glm::make_mat4(source.matrix.data()))), node);
    } else {
        // The file stores a quaternion as x, y, z, w, while the Quat constructor below takes w
        // first.
        const Vec4 rotation = MirroredRotation(VectorOr(source.rotation, {0, 0, 0, 1}));
        node.Position = Mirrored(Vec3(VectorOr(source.translation, Vec4(0))));
        node.Rotation = Normalized(Quat(rotation.w, rotation.x, rotation.y, rotation.z));
        node.Scale = VectorOr(source.scale, Vec4(1));
    }
    Require(IsFinite(node.Position) && IsFinite(node.Rotation) && IsFinite(node.Scale), "a node's place is not finite");
}

AnimationEvent ReadEvent(const tinygltf::Value& source) {
    Require(source.IsObject() && source.Get("time").IsNumber() && source.Get("call").IsString(),
            "an animation event needs a time and a call");
    AnimationEvent event{static_cast<float>(source.Get("time").GetNumberAsDouble()),
                         source.Get("call").Get<std::string>()};
    // The argument is optional: if it is missing or of another type, `With` keeps its default.
    // Whole numbers arrive as floats too.
    const tinygltf::Value& with = source.Get("with");
    if (with.IsBool()) event.With = with.Get<bool>();
    if (with.IsNumber()) event.With = static_cast<float>(with.GetNumberAsDouble());
    if (with.IsString()) event.With = with.Get<std::string>();
    return event;
}

void ReadClipExtras(const tinygltf::Value& extras, AnimationClip& clip) {
    if (!extras.IsObject()) return;
    // Only a real boolean counts, so a 1 or a "true" in the extras leaves the clip unlooped.
    clip.Loop = extras.Get("loop").IsBool() && extras.Get("loop").Get<bool>();
    for (const auto& event : extras.Get("events").Get<tinygltf::Value::Array>())
        clip.Events.push_back(ReadEvent(event));
    // A stable sort, so events at the same time stay in the order the file lists them.
    std::stable_sort(clip.Events.begin(), clip.Events.end(), [](auto& a, auto& b) { return a.Time < b.Time; });
}

// Holds the state of a single import. Run moves the model out at its end, so an Importer serves
// once.
class Importer {
public:
    // Members are initialised in the order they are declared, not the order written here: `file`
    // must stay declared before `placeOfNode`, which takes its size from it.
    Importer(Assets& assets, const std::string& path)
        : assets(assets),
          origin(Node::Parse("{}", path)),
          file(assets.Bytes(path), assets.Locate(path).parent_path()),
          placeOfNode(file->nodes.size(), -1) {}

    Model Run() {
        for (const auto& material : file->materials) AddMaterial(material);
        AddNodes(Roots(), -1, 0);
        // Meshes wait until every node is in place: a skin may name bones that come later in the
        // tree, and the reference passed to AttachMesh would dangle if `model.Nodes` grew.
        for (size_t i = 0; i < file->nodes.size(); ++i) {
            if (placeOfNode[i] >= 0 && file->nodes[i].mesh >= 0)
                AttachMesh(file->nodes[i], model.Nodes[placeOfNode[i]]);
        }
        // Meshes that no node in the scene uses are imported as well, unskinned. Keys sort by mesh
        // and then by skin, from -1 up, so lower_bound finds the first copy of mesh i if there is
        // one. With keys {0, 2} and {2, -1}, mesh 1 lands on {2, -1} and is built.
        for (int i = 0; i < std::ssize(file->meshes); ++i) {
            const auto first = meshes.lower_bound({i, -1});
            if (first == meshes.end() || first->first.first != i) MeshFor(i, -1);
        }
        for (const auto& animation : file->animations) AddClip(animation);
        return std::move(model);
    }

private:
    Node Extras(const tinygltf::Value& extras) const {
        Node node = ToNode(extras);
        node.Attribute(origin);
        return node;
    }

    // Cached by texture and not by image, because the sampler's settings are stored on the
    // Texture: two textures that share an image may need different ones.
    std::shared_ptr<Texture> TextureFor(int index) {
        if (index < 0) return nullptr;
        if (textures[index]) return textures[index];
        const tinygltf::Texture& source = At(file->textures, index, "texture");
        auto texture = Texture::Decode(file.ImageBytes(source.source));
        if (source.sampler >= 0) {
            const tinygltf::Sampler& sampler = At(file->samplers, source.sampler, "sampler");
            // One setting serves both directions and is taken from the horizontal one. Anything
            // but clamping repeats, mirrored repeat included.
            texture->Repeat = sampler.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
            // The magnifying filter decides both settings; a sampler that names none counts as
            // smooth.
            texture->Mipmaps = texture->Smooth = sampler.magFilter != TINYGLTF_TEXTURE_FILTER_NEAREST;
        }
        return textures[index] = texture;
    }

    void AddMaterial(const tinygltf::Material& source) {
        Material& material = *model.Materials.emplace_back(std::make_shared<Material>());
        const auto& surface = source.pbrMetallicRoughness;
        material.Name = materialNames.Take(source.name, "Material");
        // The file's colour factors are linear, hence the conversion here and for the emission.
        material.BaseColor = FromLinear(VectorOr(surface.baseColorFactor, Vec4(1)));
        material.MainTexture = TextureFor(surface.baseColorTexture.index);
        // Roughness from 0.5 up has no gloss at all; 0.25 gives 0.5 and 0 gives 1.
        material.Gloss = Clamp01(1 - 2 * static_cast<float>(surface.roughnessFactor));
        // With a texture the factor is meant for a few spots, not for the whole surface.
        if (source.emissiveTexture.index < 0)
            material.Emission = FromLinear(VectorOr(source.emissiveFactor, {0, 0, 0, 1}));
        material.Cutoff = static_cast<float>(source.alphaCutoff);
        material.DoubleSided = source.doubleSided;
        if (source.alphaMode == "MASK") material.Blend = BlendMode::Cutout;
        if (source.alphaMode == "BLEND") material.Blend = BlendMode::Blended;
        if (source.extensions.contains("KHR_materials_unlit")) material.Shading = ShadingMode::Unlit;

        // Other tools keep notes of their own among the extras.
        const Node extras = Extras(source.extras);
        if (!extras.IsMap()) return;
        // Only entries named like a Material field are passed on. They are applied last, over what
        // was read from the file above.
        Node ours = Node::Map();
        for (const Field& field : TypeOf<Material>().Fields) {
            if (const Node* value = extras.Find(field.Name)) ours.Set(field.Name, *value);
        }
        material.Change(assets, ours);
    }

    // Primitives without a material share one default, added when first needed.
    std::shared_ptr<Material> MaterialFor(int index) {
        if (index >= 0) {
            At(file->materials, index, "material");
            return model.Materials[index];
        }
        // Equal sizes mean the default is not there yet. It goes behind the file's own, whose
        // indices stay valid: with 3 materials it becomes number 3, and the next call sees 4 and
        // takes the last.
        if (model.Materials.size() == file->materials.size()) AddMaterial(tinygltf::Material());
        return model.Materials.back();
    }

    // Uses the default scene, or the first when none is named. A file without scenes starts from
    // the nodes that are nobody's child, in index order; a closed ring of nodes has no such start
    // and is left out.
    std::vector<int> Roots() const {
        if (!file->scenes.empty()) return At(file->scenes, std::max(file->defaultScene, 0), "scene").nodes;
        std::set<int> roots;
        for (int i = 0; i < std::ssize(file->nodes); ++i) roots.insert(i);
        for (const auto& node : file->nodes) {
            for (const int child : node.children) roots.erase(child);
        }
        return {roots.begin(), roots.end()};
    }

    // Goes depth first, so a parent always stands before its children in the model and its path is
    // ready when theirs are built.
    void AddNodes(const std::vector<int>& indices, int parent, int depth) {
        Require(depth < kDeepestNode, "nodes are nested too deeply");
        // A new set for each call: names need to differ only among siblings for the paths to be
        // distinct.
        UniqueNames names;
        for (const int index : indices) {
            const tinygltf::Node& source = At(file->nodes, index, "node");
            Require(placeOfNode[index] < 0, "a node has two parents, or is its own");
            // Set before the children are visited, so a node that is reached again below itself
            // fails the check above instead of recursing.
            placeOfNode[index] = static_cast<int>(model.Nodes.size());
            ModelNode node{.Name = names.Take(source.name, "Node"), .Parent = parent, .Extras = Extras(source.extras)};
            node.Path = parent < 0 ? node.Name : model.Nodes[parent].Path + "/" + node.Name;
            ReadTransform(source, node);
            model.Nodes.push_back(std::move(node));
            AddNodes(source.children, placeOfNode[index], depth + 1);
        }
    }

    // Keeps the order of the skin's joints, because the vertices' bone numbers are positions in
    // this list.
    std::vector<int> BonesOf(int skin) const {
        std::vector<int> bones;
        for (const int joint : At(file->skins, skin, "skin").joints) {
            bones.push_back(At(placeOfNode, joint, "node"));
            Require(bones.back() >= 0, "a bone is not in the scene");
        }
        return bones;
    }

    void Bind(int skin, Mesh& mesh) const {
        for (const int bone : BonesOf(skin)) mesh.BoneNames.push_back(model.Nodes[bone].Name);
        const int poses = file->skins[skin].inverseBindMatrices;
        // A skin without matrices gets the identity for each bone. Surplus matrices are cut off
        // below; too few is an error.
        mesh.BindPoses = poses < 0 ? std::vector<Mat4>(mesh.BoneNames.size(), Mat4(1)) : file.Matrices(poses);
        Require(mesh.BindPoses.size() >= mesh.BoneNames.size(), "a skin has fewer bind poses than bones");
        mesh.BindPoses.resize(mesh.BoneNames.size());
        for (Mat4& pose : mesh.BindPoses) pose = Mirrored(pose);
    }

    // Bone names and bind poses are stored in the mesh, so a mesh used with two skins becomes two
    // meshes. Nodes with the same mesh and skin share one.
    std::shared_ptr<Mesh> MeshFor(int index, int skin) {
        std::shared_ptr<Mesh>& mesh = meshes[{index, skin}];
        if (mesh) return mesh;
        const tinygltf::Mesh& source = At(file->meshes, index, "mesh");
        mesh = model.Meshes.emplace_back(std::make_shared<Mesh>());
        mesh->Name = meshNames.Take(source.name, "Mesh");
        mesh->Readable = false;
        for (const auto& primitive : source.primitives) {
            if (HasTriangles(primitive)) AppendPrimitive(file, primitive, skin >= 0, *mesh);
        }
        if (skin >= 0) Bind(skin, *mesh);
        mesh->Apply();
        return mesh;
    }

    void AttachMesh(const tinygltf::Node& source, ModelNode& node) {
        node.Shape = MeshFor(source.mesh, source.skin);
        if (source.skin >= 0) node.Bones = BonesOf(source.skin);
        // The same filter as in MeshFor, so that material n belongs to sub-mesh n. Triangles,
        // lines, triangles give two of each.
        for (const auto& primitive : file->meshes[source.mesh].primitives) {
            if (HasTriangles(primitive)) node.Materials.push_back(MaterialFor(primitive.material));
        }
    }

    // "translation" and "LINEAR" are not tested for: they rest on the defaults of
    // AnimationChannel.
    AnimationChannel ReadChannel(const tinygltf::AnimationSampler& sampler, const std::string& target) const {
        AnimationChannel channel;
        if (target == "rotation") channel.Target = ChannelTarget::Rotation;
        if (target == "scale") channel.Target = ChannelTarget::Scale;
        if (sampler.interpolation == "STEP") channel.Between = Interpolation::Step;
        if (sampler.interpolation == "CUBICSPLINE") channel.Between = Interpolation::Cubic;
        for (const Vec4& time : file.Vectors(sampler.input)) channel.Times.push_back(time.x);
        channel.Values = file.Vectors(sampler.output);

        // A cubic key has three values, an in-tangent, the value and an out-tangent, so 5 keys
        // need 15.
        const size_t perKey = channel.Between == Interpolation::Cubic ? 3 : 1;
        Require(!channel.Times.empty() && channel.Values.size() == channel.Times.size() * perKey,
                "an animation's times and values do not match");
        Require(std::is_sorted(channel.Times.begin(), channel.Times.end()), "an animation's times run backwards");
        // Tangents are mirrored like the values between them. Scales stay as they are, since
        // mirroring does not change a size along an axis.
        for (Vec4& value : channel.Values) {
            if (channel.Target == ChannelTarget::Position) value.x = -value.x;
            if (channel.Target == ChannelTarget::Rotation) value = MirroredRotation(value);
        }
        return channel;
    }

    void AddClip(const tinygltf::Animation& source) {
        AnimationClip& clip = *model.Clips.emplace_back(std::make_shared<AnimationClip>());
        clip.Name = clipNames.Take(source.name, "Clip");
        for (const auto& channel : source.channels) {
            if (channel.target_node < 0 || channel.target_path == "weights") continue;
            const int node = At(placeOfNode, channel.target_node, "node");
            // A channel for a node outside the scene is dropped, whereas a bone there is an error.
            if (node < 0) continue;
            clip.Channels.push_back(ReadChannel(At(source.samplers, channel.sampler, "sampler"), channel.target_path));
            clip.Channels.back().Path = model.Nodes[node].Path;
            // ReadChannel has made sure that the times are sorted and not empty, so the last is
            // the latest. Channels that end at 1.2 and 2 seconds make a clip of 2.
            clip.Length = std::max(clip.Length, clip.Channels.back().Times.back());
        }
        ReadClipExtras(source.extras, clip);
    }

    Assets& assets;
    Node origin;  ///< lends the file's name to the extras
    File file;
    Model model;
    std::vector<int> placeOfNode;  ///< in the model, for each of the file's; -1 outside the scene
    std::map<std::pair<int, int>, std::shared_ptr<Mesh>> meshes;  ///< by mesh and skin
    std::map<int, std::shared_ptr<Texture>> textures;
    // Separate sets, so a mesh and a material may have the same name.
    UniqueNames meshNames, materialNames, clipNames;
};

}  // namespace

Model Import(Assets& assets, const std::string& path) {
    return Importer(assets, path).Run();
}

}  // namespace engine::gltf
