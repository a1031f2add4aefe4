#pragma once

#include <array>
#include <cstdint>

#include "engine/assets/Mesh.h"

namespace engine {

/// A vertex as the shaders read it.
struct Vertex {
    Vec3 Position;
    Vec3 Normal;
    Vec2 Uv;
    std::array<uint8_t, 4> Rgba;
};

inline std::array<uint8_t, 4> PackColor(Vec4 color) {
    const auto pack = [](float value) { return static_cast<uint8_t>(std::clamp(int(value * 255 + 0.5f), 0, 255)); };
    return {pack(color.x), pack(color.y), pack(color.z), pack(color.w)};
}

/// Keeps normals at right angles to their faces, but not their length. It copes with a flattening scale.
inline Mat3 NormalTransform(const Mat4& transform) {
    const Mat3 m(transform);
    const Mat3 cofactors(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
    return glm::dot(m[0], cofactors[0]) < 0 ? -cofactors : cofactors;
}

inline Vertex VertexOf(const Mesh& mesh, size_t index, Vec4 tint) {
    return {mesh.Positions[index], mesh.Normals.empty() ? Vec3(0, 1, 0) : mesh.Normals[index],
            mesh.Uvs.empty() ? Vec2(0) : mesh.Uvs[index],
            PackColor(mesh.Colors.empty() ? tint : tint * mesh.Colors[index].Rgba())};
}

}  // namespace engine
