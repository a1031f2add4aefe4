/*
 * Adds vertices and quads to a mesh, and finds the direction from a point back to the eye.
 */
#include "engine/render/effects/EffectGeometry.h"

#include "engine/assets/Mesh.h"
#include "engine/render/View.h"

namespace engine {

Eye Eye::Of(const View& view) {
    return {view.Position, view.Rotation, view.Orthographic};
}

Vec3 Eye::Toward(const Vec3& point) const {
    if (Parallel) return -Forward();
    const Vec3 toward = Normalized(Position - point);
    // A point at the eye itself has no direction to it, so the view axis takes its place.
    return SqrLength(toward) > 0 ? toward : -Forward();
}

uint32_t AddVertex(Mesh& mesh, const Vec3& position, const Vec3& normal, Vec2 uv, const Color& tint) {
    const auto index = static_cast<uint32_t>(mesh.Positions.size());
    // The four arrays must grow together, as one index serves them all.
    mesh.Positions.push_back(position);
    mesh.Normals.push_back(normal);
    mesh.Uvs.push_back(uv);
    mesh.Colors.push_back(tint);
    return index;
}

void AppendQuad(Mesh& mesh, const QuadCorners& quad, float roundness) {
    const Vec3 right = Normalized(quad.Right) * roundness;
    const Vec3 up = Normalized(quad.Up) * roundness;
    const auto corner = [&](float x, float y, Vec2 uv) {
        // Right and Up reach from the centre to the edges. Roundness 0 keeps the normal flat; at
        // 1, with perpendicular axes and a unit normal, the top right corner leans equally along
        // all three.
        const Vec3 normal = Normalized(quad.Normal + right * x + up * y);
        return AddVertex(mesh, quad.Center + quad.Right * x + quad.Up * y, normal, uv, quad.Tint);
    };
    const uint32_t topLeft = corner(-1, 1, {0, 0});
    const uint32_t topRight = corner(1, 1, {1, 0});
    const uint32_t bottomRight = corner(1, -1, {1, 1});
    const uint32_t bottomLeft = corner(-1, -1, {0, 1});
    mesh.AddQuad(topLeft, topRight, bottomRight, bottomLeft);
}

}  // namespace engine
