#pragma once

#include <cstdint>

#include "engine/core/Color.h"

namespace engine {

class Mesh;
struct View;

/// Where effects are seen from: their triangles are made in the world, turned towards it.
struct Eye {
    Vec3 Position{};
    Quat Rotation = kIdentity;
    bool Parallel = false;  ///< an orthographic view, seen from infinitely far along its forward axis

    static Eye Of(const View& view);

    Vec3 Right() const { return Rotation * kRight; }
    Vec3 Up() const { return Rotation * kUp; }
    Vec3 Forward() const { return Rotation * kForward; }
    /// The unit direction from `point` to the eye.
    Vec3 Toward(const Vec3& point) const;
};

/// A rectangle in the world that shows the whole texture.
struct QuadCorners {
    Vec3 Center{};
    Vec3 Right{1, 0, 0};    ///< half the width, towards the right edge as the quad is seen
    Vec3 Up{0, 1, 0};       ///< half the height, towards the top edge
    Vec3 Normal{0, 0, -1};  ///< towards the viewer
    Color Tint = kWhite;
};

/// Adds a quad, clockwise seen from the side `Normal` points to, with the texture the right way up on it. Its
/// corners' normals lean outwards by `roundness` (0 to 1), so that a lit puff shades like a ball.
void AppendQuad(Mesh& mesh, const QuadCorners& quad, float roundness = 0);

/// Adds one vertex with all of its attributes, and gives its index.
uint32_t AddVertex(Mesh& mesh, const Vec3& position, const Vec3& normal, Vec2 uv, const Color& tint);

}  // namespace engine
