/*
 * Builds closed shapes out of triangles that face outward. Sphere makes a profile for Lathe, Lathe
 * and Box make rings for Loft, and Loft hands its walls and caps to Polygon as flat faces. A ring
 * must wind so that its normal points towards the next ring, or the shape turns inside out.
 * Polygon drops faces without area, so a ring may shrink to a point.
 */
#include "bake/mesh/MeshBuilder.h"

#include <algorithm>
#include <array>

namespace bake {
namespace {

constexpr float kNoArea = 1e-10f;

/// Along the normal, and twice as long as the area.
Vec3 AreaVector(std::span<const Vec3> corners) {
    // Fewer than three corners give zero. A unit square gives 1 + 1 = 2 along its normal.
    Vec3 sum(0);
    for (size_t i = 2; i < corners.size(); ++i) sum += glm::cross(corners[i - 1] - corners[0], corners[i] - corners[0]);
    return sum;
}

// `half.y` is the half size in z. A cut replaces each corner with two, so the rings of one loft
// must either all have a cut or all have none.
MeshBuilder::Ring Rectangle(Vec3 centre, Vec2 half, float cut) {
    const float x = half.x, z = half.y;
    MeshBuilder::Ring ring{{x, 0, z}, {x, 0, -z}, {-x, 0, -z}, {-x, 0, z}};
    if (cut > 0) {
        ring = {{x - cut, 0, z},  {x, 0, z - cut},  {x, 0, cut - z},  {x - cut, 0, -z},
                {cut - x, 0, -z}, {-x, 0, cut - z}, {-x, 0, z - cut}, {cut - x, 0, z}};
    }
    for (Vec3& corner : ring) corner += centre;
    return ring;
}

/// Gives vertices that share a position the mean of their normals.
void SmoothNormals(std::span<Vertex> vertices) {
    // Faces don't share vertices, so neighbours are found by exactly equal positions. The normals
    // summed have unit length, so a small face counts as much as a large one.
    std::map<std::array<float, 3>, Vec3> sums;
    const auto sumAt = [&](Vec3 p) -> Vec3& { return sums[{p.x, p.y, p.z}]; };
    for (const Vertex& vertex : vertices) sumAt(vertex.Position) += vertex.Normal;
    for (Vertex& vertex : vertices) {
        const Vec3 mean = engine::Normalized(sumAt(vertex.Position));
        // Normals that cancel out give no direction, and the vertex keeps its own.
        if (mean != engine::kZero) vertex.Normal = mean;
    }
}

}  // namespace

void MeshBuilder::Polygon(std::span<const Vec3> corners, Color color) {
    const Vec3 area = AreaVector(corners);
    if (glm::length(area) < kNoArea) return;
    const auto first = static_cast<uint32_t>(Vertices.size());
    for (const Vec3& corner : corners) Vertices.push_back({corner, glm::normalize(area), color});
    // A fan from the first corner: four corners starting at vertex 8 give 8, 9, 10 and 8, 10, 11.
    // Where two corners coincide, as at a sphere's pole, the empty triangle is skipped.
    for (uint32_t i = 2; i < corners.size(); ++i) {
        if (glm::length(AreaVector(std::array{corners[0], corners[i - 1], corners[i]})) < kNoArea) continue;
        Indices.insert(Indices.end(), {first, first + i - 1, first + i});
    }
}

void MeshBuilder::Loft(std::span<const Ring> rings, Color color, Shading shading) {
    if (rings.size() < 2) return;
    const size_t first = Vertices.size();
    for (size_t r = 1; r < rings.size(); ++r) {
        const Ring &low = rings[r - 1], &high = rings[r];
        for (size_t i = 0; i < low.size(); ++i) {
            const size_t next = (i + 1) % low.size();
            Polygon(std::array{low[i], low[next], high.at(next), high.at(i)}, color);
        }
    }
    // Done before the caps are added, so that they stay flat with a hard rim.
    if (shading == Shading::Smooth) SmoothNormals(std::span(Vertices).subspan(first));
    // Reversed, so that the first cap faces away from the other rings.
    Polygon(Ring(rings.front().rbegin(), rings.front().rend()), color);
    Polygon(rings.back(), color);
}

void MeshBuilder::Box(Vec3 centre, Vec3 size, Color color, float bevel, Vec2 taper) {
    const Vec2 bottom = Vec2(size.x, size.z) / 2.0f, top = bottom * taper;
    const Vec3 rise(0, size.y / 2, 0);
    // Limits the bevel so that the inset rings neither cross nor vanish. A taper of 0 leaves no
    // room for one and gives a plain pyramid.
    bevel = std::min({bevel, rise.y, bottom.x / 2, bottom.y / 2, top.x / 2, top.y / 2});
    if (bevel <= 0) {
        Loft(std::array{Rectangle(centre - rise, bottom, 0), Rectangle(centre + rise, top, 0)}, color);
        return;
    }
    const Vec3 inner(0, rise.y - bevel, 0);
    // A 2 by 1 by 2 box with a bevel of 0.1 has rings at heights -0.5, -0.4, 0.4 and 0.5, with
    // half widths 0.9, 1, 1 and 0.9.
    Loft(std::array{Rectangle(centre - rise, bottom - bevel, bevel / 2), Rectangle(centre - inner, bottom, bevel),
                    Rectangle(centre + inner, top, bevel), Rectangle(centre + rise, top - bevel, bevel / 2)},
         color);
}

void MeshBuilder::Lathe(std::span<const Vec2> profile, int sides, Color color, Shading shading) {
    std::vector<Ring> rings;
    for (const Vec2& point : profile) {
        Ring& ring = rings.emplace_back();
        for (int i = 0; i < sides; ++i) {
            // Runs from +z towards +x, which makes the ring face up.
            const float angle = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(sides);
            ring.emplace_back(point.x * std::sin(angle), point.y, point.x * std::cos(angle));
        }
    }
    Loft(rings, color, shading);
}

void MeshBuilder::Sphere(float radius, int sides, Color color, Shading shading) {
    // A single band would be two poles with no surface between them, so there are at least 2; 12
    // sides give 6.
    const int bands = std::max(2, sides / 2);
    std::vector<Vec2> profile{{0, -radius}};
    for (int i = 1; i < bands; ++i) {
        const float angle = engine::kPi * static_cast<float>(i) / static_cast<float>(bands);
        profile.emplace_back(radius * std::sin(angle), -radius * std::cos(angle));
    }
    profile.emplace_back(0, radius);
    Lathe(profile, sides, color, shading);
}

void MeshBuilder::Append(const MeshBuilder& other, const Mat4& transform) {
    const auto first = static_cast<uint32_t>(Vertices.size());
    // The inverse transpose keeps normals at right angles to the surface under an uneven scale. It
    // needs a transform that can be inverted.
    const engine::Mat3 forNormals = glm::transpose(glm::inverse(engine::Mat3(transform)));
    for (const Vertex& vertex : other.Vertices) {
        Vertices.push_back({Vec3(transform * engine::Vec4(vertex.Position, 1)),
                            glm::normalize(forNormals * vertex.Normal), vertex.Tint, vertex.Joints, vertex.Blend});
    }
    // A mirror reverses the winding, so the last two corners swap: 0, 1, 2 becomes 0, 2, 1.
    const bool mirrors = glm::determinant(transform) < 0;
    for (size_t i = 0; i < other.Indices.size(); i += 3) {
        Indices.insert(Indices.end(), {first + other.Indices[i], first + other.Indices[i + (mirrors ? 2 : 1)],
                                       first + other.Indices[i + (mirrors ? 1 : 2)]});
    }
}

}  // namespace bake
