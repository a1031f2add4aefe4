/*
 * Turns glTF primitives into sub-meshes of an engine Mesh. The vertex arrays are read and checked
 * first, then strips, fans and plain lists are brought to a single list of triangle corners. From
 * there the vertices are appended, shared between triangles if the file has normals and separate
 * if it has none. Several primitives may go into one mesh, so all indices count from the vertices
 * already there.
 */
#include "engine/assets/gltf/GltfMesh.h"

#include <numeric>

namespace engine::gltf {
namespace {

/// A primitive's vertex arrays; those it lacks are empty.
struct Attributes {
    std::vector<Vec4> Positions, Normals, Uvs, Colors, Joints, Weights;

    Attributes(const File& file, const tinygltf::Primitive& primitive) {
        const auto read = [&](const char* name) {
            const auto found = primitive.attributes.find(name);
            if (found == primitive.attributes.end()) return std::vector<Vec4>();
            std::vector<Vec4> values = file.Vectors(found->second);
            // Positions must be read first, as they set the length for the others; while they are
            // being read the list is still empty and passes.
            Require(Positions.empty() || values.size() == Positions.size(), "vertex arrays differ in length");
            return values;
        };
        Positions = read("POSITION");
        Normals = read("NORMAL");
        Uvs = read("TEXCOORD_0");
        Colors = read("COLOR_0");
        Joints = read("JOINTS_0");
        Weights = read("WEIGHTS_0");
    }
};

/// Three corners for each triangle, in the opposite order to the file's, as mirroring turned them inside out.
std::vector<uint32_t> Triangles(const File& file, const tinygltf::Primitive& primitive, size_t vertexCount) {
    // Without indices the vertices are taken in order: 0, 1, 2 and so on.
    std::vector<uint32_t> order(vertexCount);
    std::iota(order.begin(), order.end(), 0);
    if (primitive.indices >= 0) order = file.Integers(primitive.indices);
    // The functions that append vertices index the arrays without a check and rely on this one.
    for (const uint32_t index : order) Require(index < vertexCount, "an index is beyond the vertices");

    std::vector<uint32_t> corners;
    const bool strip = primitive.mode == TINYGLTF_MODE_TRIANGLE_STRIP;
    const bool fan = primitive.mode == TINYGLTF_MODE_TRIANGLE_FAN;
    // A strip's winding alternates, which `odd` evens out: 0, 1, 2, 3 gives (0, 2, 1) and (1, 2,
    // 3). The same four as a fan give (0, 2, 1) and (0, 3, 2). One or two corners left over are
    // dropped.
    for (size_t i = 0; i + 2 < order.size(); i += strip || fan ? 1 : 3) {
        const size_t odd = strip ? i % 2 : 0;
        corners.insert(corners.end(), {order[fan ? 0 : i], order[i + 2 - odd], order[i + 1 + odd]});
    }
    return corners;
}

// Puts the heaviest bone first and makes the weights add up to 1: joints {3, 7} with weights {0.2,
// 0.6} become bones 7 and 3 with 0.75 and 0.25. The loop ends at the first zero weight, so the
// division never meets a total of zero.
BoneWeights Influences(Vec4 joints, Vec4 weights) {
    weights = glm::max(weights, 0.0f);
    std::array<int, 4> order{0, 1, 2, 3};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return weights[a] > weights[b]; });
    const float total = Dot(weights, Vec4(1));
    BoneWeights result;
    for (size_t i = 0; i < order.size() && weights[order[i]] > 0; ++i) {
        result.Bones[i] = static_cast<uint16_t>(Clamp(joints[order[i]], 0, UINT16_MAX));
        result.Weights[i] = weights[order[i]] / total;
    }
    return result;
}

void AppendVertex(const Attributes& from, uint32_t index, Vec3 normal, bool skinned, Mesh& mesh) {
    mesh.Positions.push_back(Mirrored(Vec3(from.Positions[index])));
    mesh.Normals.push_back(Mirrored(normal));
    mesh.Uvs.push_back(from.Uvs.empty() ? Vec2(0) : Vec2(from.Uvs[index]));
    mesh.Colors.push_back(from.Colors.empty() ? kWhite : FromLinear(from.Colors[index]));
    if (!skinned) return;
    const bool weighted = !from.Joints.empty() && !from.Weights.empty();
    // Once a mesh is skinned each vertex needs an entry, even from a primitive without weights, or
    // `Skin` would fall out of step with the positions.
    mesh.Skin.push_back(weighted ? Influences(from.Joints[index], from.Weights[index]) : BoneWeights());
}

/// Without normals a surface is flat, so its triangles share no vertices.
void AppendFlat(const Attributes& from, const std::vector<uint32_t>& corners, bool skinned, Mesh& mesh) {
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto corner = [&](size_t which) { return Vec3(from.Positions[corners[i - i % 3 + which]]); };
        // The corners are already reversed but the positions are not yet mirrored, so corner 2
        // goes first to get the normal as the file means it; AppendVertex mirrors it. A triangle
        // without area has no normal and takes the up direction.
        const Vec3 normal = Cross(corner(2) - corner(0), corner(1) - corner(0));
        mesh.Indices.push_back(static_cast<uint32_t>(mesh.Positions.size()));
        AppendVertex(from, corners[i], SqrLength(normal) > 0 ? glm::normalize(normal) : kUp, skinned, mesh);
    }
}

void AppendShared(const Attributes& from, const std::vector<uint32_t>& corners, bool skinned, Mesh& mesh) {
    constexpr uint32_t kUnused = ~0U;
    // Maps the file's vertex numbers to places in the mesh, filled at first use, so unused
    // vertices are never copied.
    std::vector<uint32_t> places(from.Positions.size(), kUnused);
    for (const uint32_t corner : corners) {
        if (places[corner] == kUnused) {
            places[corner] = static_cast<uint32_t>(mesh.Positions.size());
            AppendVertex(from, corner, Vec3(from.Normals[corner]), skinned, mesh);
        }
        mesh.Indices.push_back(places[corner]);
    }
}

}  // namespace

bool HasTriangles(const tinygltf::Primitive& primitive) {
    return primitive.mode >= TINYGLTF_MODE_TRIANGLES && primitive.mode <= TINYGLTF_MODE_TRIANGLE_FAN;
}

void AppendPrimitive(const File& file, const tinygltf::Primitive& primitive, bool skinned, Mesh& mesh) {
    const Attributes attributes(file, primitive);
    const std::vector<uint32_t> corners = Triangles(file, primitive, attributes.Positions.size());
    // Must come before the corners are appended, as the current index count is where the sub-mesh
    // starts.
    mesh.SubMeshes.push_back({static_cast<uint32_t>(mesh.Indices.size()), static_cast<uint32_t>(corners.size())});
    (attributes.Normals.empty() ? AppendFlat : AppendShared)(attributes, corners, skinned, mesh);
}

}  // namespace engine::gltf
