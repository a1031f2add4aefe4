/*
 * Turns a tree of nodes and their clips into the bytes of one binary glTF file. Document builds
 * two parts side by side: a JSON description, and a binary blob that the description points into
 * by byte offset. Nodes go in first, because skins and clips look up their targets by name among
 * the nodes already placed. Finish comes last and joins the two parts. Positions, rotations and
 * meshes are mirrored in x on their way in.
 */
#include "bake/mesh/GltfWriter.h"

#include <tuple>

#include <nlohmann/json.hpp>

namespace bake {
namespace {

using Json = nlohmann::json;

constexpr int kUnsignedByte = 5121, kUnsignedInt = 5125, kFloat = 5126, kVertexBuffer = 34962, kIndexBuffer = 34963;
// The file header is three words of 4 bytes: the magic, the version and the length of the whole
// file.
constexpr size_t kVersion = 2, kFileHeaderSize = 12;

// glTF takes vertex colours as linear, so the sRGB curve is undone: 0.5 becomes about 0.214.
float Linear(float srgb) {
    return engine::Clamp01(srgb <= 0.04045f ? srgb / 12.92f : std::pow((srgb + 0.055f) / 1.055f, 2.4f));
}

// Four bytes, lowest first: 300 becomes 44, 1, 0, 0.
std::string Word(size_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

class Document {
public:
    // Children are added before the node itself, whose entry needs their indices. `origin` is the
    // plain sum of the positions above this node; no rotation is applied to it, so skins depend on
    // joints that are unrotated at rest.
    size_t AddNode(const ModelNode& node, Vec3 origin = engine::kZero) {
        const Vec3 p = node.Position;
        const Quat q = glm::normalize(node.Rotation);
        // Mirroring in x negates a position's x, but a rotation's y and z: a turn about x stays
        // the same, while turns about y and z run the other way.
        Json entry{{"name", node.Name}, {"translation", {-p.x, p.y, p.z}}, {"rotation", {q.x, -q.y, -q.z, q.w}}};
        if (!node.Mesh.Indices.empty()) entry["mesh"] = AddMesh(node);
        if (!node.Layer.empty()) entry["extras"]["layer"] = node.Layer;
        for (const ModelNode& child : node.Children) {
            const size_t index = AddNode(child, origin + p);
            entry["children"].push_back(index);
        }
        // The joints must be in `placed` by now, so they can be nodes of an earlier root or
        // sibling, or nodes below this one, but not this node itself.
        if (!node.Joints.empty()) entry["skin"] = AddSkin(node.Joints);
        const size_t index = Add("nodes", entry);
        // Kept in the engine's axes, before mirroring, as AddSkin expects. A name that comes twice
        // stands for the node added last.
        placed[node.Name] = {index, origin + p};
        return index;
    }

    void AddClip(const Clip& clip) {
        Json entry{{"name", clip.Name}, {"extras", {{"loop", clip.Loop}, {"events", Json::array()}}}};
        for (const engine::AnimationEvent& event : clip.Events) {
            Json written{{"time", event.Time}, {"call", event.Call}};
            std::visit(
                [&](const auto& with) {
                    // An event without an argument holds monostate and gets no `with` key.
                    if constexpr (!std::is_same_v<std::decay_t<decltype(with)>, std::monostate>) written["with"] = with;
                },
                event.With);
            entry["extras"]["events"].push_back(written);
        }
        for (const Track& track : clip.Tracks) {
            const auto addChannel = [&](const char* path, const auto& values, const char* type) {
                if (values.empty()) return;
                // The sampler's index is taken before the sampler is pushed, so the first channel
                // reads sampler 0, the next sampler 1. A target that is not among the placed nodes
                // makes `at` throw.
                entry["channels"].push_back({{"sampler", entry["samplers"].size()},
                                             {"target", {{"node", placed.at(track.Target).Index}, {"path", path}}}});
                entry["samplers"].push_back(
                    {{"input", AddTimes(clip.Seconds, values.size())}, {"output", AddData(values, type)}});
            };
            std::vector<Vec3> positions;
            std::vector<engine::Vec4> rotations;
            for (const Vec3& p : track.Positions) positions.emplace_back(-p.x, p.y, p.z);
            for (const Quat& q : track.Rotations) rotations.emplace_back(q.x, -q.y, -q.z, q.w);
            addChannel("translation", positions, "VEC3");
            addChannel("rotation", rotations, "VEC4");
            addChannel("scale", track.Scales, "VEC3");
        }
        Add("animations", entry);
    }

    std::string Finish(const std::vector<size_t>& roots) {
        json["asset"]["version"] = "2.0";
        json["asset"]["generator"] = "Updraft bake";
        json["scene"] = Add("scenes", {{"nodes", roots}});
        if (!binary.empty()) Add("buffers", {{"byteLength", binary.size()}});
        std::string text = json.dump();
        // A chunk's length must be a multiple of 4, and JSON is padded with spaces: 13 bytes get
        // 3, 16 get none. The blob needs no padding, as its elements are 4, 12, 16 or 64 bytes
        // long.
        text.append((4 - text.size() % 4) % 4, ' ');
        std::string chunks = Word(text.size()) + "JSON" + text;
        // The tag ends in a zero byte, so its length is given; a plain literal would stop before
        // it.
        if (!binary.empty()) chunks += Word(binary.size()) + std::string("BIN\0", 4) + binary;
        return "glTF" + Word(kVersion) + Word(kFileHeaderSize + chunks.size()) + chunks;
    }

private:
    size_t Add(const char* list, const Json& entry) {
        json[list].push_back(entry);
        return json[list].size() - 1;
    }

    // Writes float triples with their bounds, or indices without. Vec3 lists need at least one
    // value, because the bounds start from the first; AddNode calls AddMesh just for meshes that
    // have indices.
    template <class T>
    size_t AddAccessor(const std::vector<T>& values) {
        constexpr bool kIndices = std::is_integral_v<T>;
        const size_t length = values.size() * sizeof(T);
        // The offset is the blob's size before the append below, so the view must be made first.
        const size_t view = Add("bufferViews", {{"buffer", 0},
                                                {"byteOffset", binary.size()},
                                                {"byteLength", length},
                                                {"target", kIndices ? kIndexBuffer : kVertexBuffer}});
        binary.append(reinterpret_cast<const char*>(values.data()), length);
        Json accessor{{"bufferView", view},
                      {"count", values.size()},
                      {"componentType", kIndices ? kUnsignedInt : kFloat},
                      {"type", kIndices ? "SCALAR" : "VEC3"}};
        if constexpr (!kIndices) {
            Vec3 low = values.front(), high = low;
            for (const Vec3& value : values) {
                low = glm::min(low, value);
                high = glm::max(high, value);
            }
            accessor["min"] = {low.x, low.y, low.z};
            accessor["max"] = {high.x, high.y, high.z};
        }
        return Add("accessors", accessor);
    }

    // The caller must name the type and component that match T: four uint8_t go with VEC4 and
    // kUnsignedByte. Animation and skin data are not vertex buffers, so they leave the target at 0
    // and out of the view.
    template <class T>
    size_t AddData(const std::vector<T>& values, const char* type, int component = kFloat, int target = 0) {
        const size_t length = values.size() * sizeof(T);
        Json view{{"buffer", 0}, {"byteOffset", binary.size()}, {"byteLength", length}};
        if (target != 0) view["target"] = target;
        binary.append(reinterpret_cast<const char*>(values.data()), length);
        return Add("accessors", {{"bufferView", Add("bufferViews", view)},
                                 {"count", values.size()},
                                 {"componentType", component},
                                 {"type", type}});
    }

    // Spreads the times evenly: 4 samples over 1.5 seconds fall at 0, 0.5, 1 and 1.5. With one
    // sample the loop does not run, so nothing is divided by zero.
    size_t AddTimes(float seconds, size_t count) {
        std::vector<float> times{0};
        for (size_t i = 1; i < count; ++i)
            times.push_back(seconds * static_cast<float>(i) / static_cast<float>(count - 1));
        const size_t index = AddData(times, "SCALAR");
        // glTF requires bounds on animation times; the first is the lowest and the last the
        // highest.
        json["accessors"][index]["min"] = Json::array({0});
        json["accessors"][index]["max"] = Json::array({times.back()});
        return index;
    }

    // The vertices' joint numbers count in the order of `joints`, so that order must be kept.
    size_t AddSkin(const std::vector<std::string>& joints) {
        std::vector<size_t> nodes;
        std::vector<Mat4> inverses;
        for (const std::string& name : joints) {
            const Placed& joint = placed.at(name);
            nodes.push_back(joint.Index);
            // The inverse of a joint that is moved but not turned is the opposite shift. A joint
            // at (2, 3, 1) is written at (-2, 3, 1), so its inverse shifts by (2, -3, -1).
            inverses.push_back(engine::Compose(joint.Position * Vec3(1, -1, -1), engine::kIdentity, engine::kOne));
        }
        return Add("skins", {{"joints", nodes}, {"inverseBindMatrices", AddData(inverses, "MAT4")}});
    }

    void AddWeights(const MeshBuilder& mesh, Json& attributes) {
        std::vector<std::array<uint8_t, 4>> joints;
        std::vector<engine::Vec4> weights;
        for (const Vertex& v : mesh.Vertices) {
            // A joint with no weight must be written as 0, and a joint may be named only once.
            const float blend = v.Joints[0] == v.Joints[1] ? 0 : v.Blend;
            // Joints {3, 5} with a blend of 0.25 give joints 3, 5 and weights 0.75, 0.25. With a
            // blend of 1, joint 5 takes the first slot with weight 1 and the rest is 0.
            joints.push_back(
                {blend < 1 ? v.Joints[0] : v.Joints[1], blend > 0 && blend < 1 ? v.Joints[1] : uint8_t{}, 0, 0});
            weights.emplace_back(blend < 1 ? 1 - blend : 1, blend > 0 && blend < 1 ? blend : 0, 0, 0);
        }
        attributes["JOINTS_0"] = AddData(joints, "VEC4", kUnsignedByte, kVertexBuffer);
        attributes["WEIGHTS_0"] = AddData(weights, "VEC4", kFloat, kVertexBuffer);
    }

    size_t AddMesh(const ModelNode& node) {
        MeshBuilder mesh;
        // Append mirrors the normals and the winding along with the positions, so faces still
        // point outward.
        mesh.Append(node.Mesh, engine::Compose(engine::kZero, engine::kIdentity, {-1, 1, 1}));
        std::vector<Vec3> positions, normals, colors;
        for (const Vertex& vertex : mesh.Vertices) {
            positions.push_back(vertex.Position);
            normals.push_back(vertex.Normal);
            colors.emplace_back(Linear(vertex.Tint.r), Linear(vertex.Tint.g), Linear(vertex.Tint.b));
        }
        Json primitive;
        primitive["attributes"] = {
            {"POSITION", AddAccessor(positions)}, {"NORMAL", AddAccessor(normals)}, {"COLOR_0", AddAccessor(colors)}};
        if (!node.Joints.empty()) AddWeights(mesh, primitive["attributes"]);
        primitive["indices"] = AddAccessor(mesh.Indices);
        primitive["material"] = MaterialFor(node.Roughness, node.Water, node.Glass);
        return Add("meshes", {{"name", node.Name}, {"primitives", Json::array({primitive})}});
    }

    // Nodes with equal settings share a material. The index offered is the map's size before the
    // insertion, which matches the JSON list because materials are added nowhere else.
    size_t MaterialFor(float roughness, bool water, bool glass) {
        const auto [entry, isNew] = materials.try_emplace({roughness, water, glass}, materials.size());
        if (!isNew) return entry->second;
        // glTF reads a missing metallicFactor as 1, fully metal, so the 0 has to be written.
        Json material{{"pbrMetallicRoughness", {{"metallicFactor", 0}, {"roughnessFactor", roughness}}}};
        // A node marked as both water and glass is written as water.
        if (water) {
            // Seen from straight above, half of what is just under the surface shows through.
            material["pbrMetallicRoughness"]["baseColorFactor"] = {1, 1, 1, 0.5};
            material["alphaMode"] = "BLEND";
            material["name"] = "Water";
            material["extras"] = {{"Shading", "Water"}};
        } else if (glass) {
            // A car's windows: who sits inside shows through, dimmed.
            material["pbrMetallicRoughness"]["baseColorFactor"] = {1, 1, 1, 0.6};
            material["alphaMode"] = "BLEND";
            material["name"] = "Glass";
        }
        Add("materials", material);
        return entry->second;
    }

    struct Placed {
        size_t Index = 0;
        Vec3 Position;
    };

    Json json;
    std::map<std::string, Placed> placed;
    std::string binary;
    std::map<std::tuple<float, bool, bool>, size_t> materials;
};

}  // namespace

// The roots are all added before the first clip, so a track may target a node of any root.
std::string WriteGlb(std::span<const ModelNode> roots, std::span<const Clip> clips) {
    Document document;
    std::vector<size_t> top;
    for (const ModelNode& root : roots) top.push_back(document.AddNode(root));
    for (const Clip& clip : clips) document.AddClip(clip);
    return document.Finish(top);
}

}  // namespace bake
