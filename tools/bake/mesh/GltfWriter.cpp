#include "bake/mesh/GltfWriter.h"

#include <nlohmann/json.hpp>

namespace bake {
namespace {

using Json = nlohmann::json;

constexpr int kUnsignedInt = 5125, kFloat = 5126, kVertexBuffer = 34962, kIndexBuffer = 34963;
constexpr size_t kVersion = 2, kFileHeaderSize = 12;

float Linear(float srgb) {
    return engine::Clamp01(srgb <= 0.04045f ? srgb / 12.92f : std::pow((srgb + 0.055f) / 1.055f, 2.4f));
}

std::string Word(size_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

class Document {
public:
    size_t AddNode(const ModelNode& node) {
        const Vec3 p = node.Position;
        const Quat q = glm::normalize(node.Rotation);
        Json entry{{"name", node.Name}, {"translation", {-p.x, p.y, p.z}}, {"rotation", {q.x, -q.y, -q.z, q.w}}};
        if (!node.Mesh.Indices.empty()) entry["mesh"] = AddMesh(node);
        for (const ModelNode& child : node.Children) {
            const size_t index = AddNode(child);
            entry["children"].push_back(index);
        }
        return Add("nodes", entry);
    }

    std::string Finish(size_t root) {
        json["asset"]["version"] = "2.0";
        json["scene"] = Add("scenes", {{"nodes", Json::array({root})}});
        if (!binary.empty()) Add("buffers", {{"byteLength", binary.size()}});
        std::string text = json.dump();
        text.append((4 - text.size() % 4) % 4, ' ');
        std::string chunks = Word(text.size()) + "JSON" + text;
        if (!binary.empty()) chunks += Word(binary.size()) + std::string("BIN\0", 4) + binary;
        return "glTF" + Word(kVersion) + Word(kFileHeaderSize + chunks.size()) + chunks;
    }

private:
    size_t Add(const char* list, const Json& entry) {
        json[list].push_back(entry);
        return json[list].size() - 1;
    }

    template <class T>
    size_t AddAccessor(const std::vector<T>& values) {
        constexpr bool kIndices = std::is_integral_v<T>;
        const size_t length = values.size() * sizeof(T);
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

    size_t AddMesh(const ModelNode& node) {
        MeshBuilder mesh;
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
        primitive["indices"] = AddAccessor(mesh.Indices);
        primitive["material"] = MaterialFor(node.Roughness);
        return Add("meshes", {{"name", node.Name}, {"primitives", Json::array({primitive})}});
    }

    size_t MaterialFor(float roughness) {
        const auto [entry, isNew] = materials.try_emplace(roughness, materials.size());
        if (isNew)
            Add("materials", {{"pbrMetallicRoughness", {{"metallicFactor", 0}, {"roughnessFactor", roughness}}}});
        return entry->second;
    }

    Json json;
    std::string binary;
    std::map<float, size_t> materials;
};

}  // namespace

std::string WriteGlb(const ModelNode& root) {
    Document document;
    return document.Finish(document.AddNode(root));
}

}  // namespace bake
