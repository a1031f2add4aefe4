#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Color.h"

namespace bake {

using engine::Color;
using engine::Mat4;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

enum class Shading { Flat, Smooth };

struct Vertex {
    Vec3 Position;
    Vec3 Normal;
    Color Tint;
    /// In a skinned mesh: two joints, and the share of the second.
    std::array<uint8_t, 2> Joints{};
    float Blend = 0;
};

/// Collects coloured triangles in the engine's space. Cross(b - a, c - a) points out of a face.
class MeshBuilder {
public:
    using Ring = std::vector<Vec3>;

    /// A flat convex face; one with no area is left out.
    void Polygon(std::span<const Vec3> corners, Color color);
    /// A capped skin over convex rings of equal size, each wound to face the next.
    void Loft(std::span<const Ring> rings, Color color, Shading shading = Shading::Flat);
    /// `taper` scales the top in x and z.
    void Box(Vec3 centre, Vec3 size, Color color, float bevel = 0, Vec2 taper = Vec2(1));
    /// Turns (radius, height) points, listed bottom to top, about the y axis.
    void Lathe(std::span<const Vec2> profile, int sides, Color color, Shading shading = Shading::Smooth);
    void Sphere(float radius, int sides, Color color, Shading shading = Shading::Smooth);
    /// Faces stay outward under a transform that mirrors.
    void Append(const MeshBuilder& other, const Mat4& transform = Mat4(1));

    std::vector<Vertex> Vertices;
    std::vector<uint32_t> Indices;
};

}  // namespace bake
