/*
 * Builds solids round the origin and checks the winding and the stored normals of every triangle.
 * A face that looks outward has a positive dot product with its own corner, as the origin is
 * inside.
 */
#include <gtest/gtest.h>

#include "bake/mesh/MeshBuilder.h"

namespace bake {
namespace {

TEST(MeshBuilderTest, SolidsFaceOutwardEvenWhenMirrored) {
    std::array<MeshBuilder, 4> solids;
    solids[0].Box(engine::kZero, {1, 2, 3}, {});
    solids[1].Box(engine::kZero, {1, 2, 3}, {}, 0.1f, Vec2(0.6f));
    solids[2].Sphere(1, 8, {});
    // A scale of -1 along x reverses the winding of each triangle, so Append has to turn it back.
    solids[3].Append(solids[1], engine::Compose(engine::kZero, engine::kIdentity, {-1, 1, 1}));
    for (const MeshBuilder& solid : solids) {
        ASSERT_FALSE(solid.Indices.empty());
        for (size_t i = 0; i < solid.Indices.size(); i += 3) {
            const auto corner = [&](size_t n) { return solid.Vertices[solid.Indices[i + n]].Position; };
            const Vec3 facing = glm::cross(corner(1) - corner(0), corner(2) - corner(0));
            EXPECT_GT(glm::dot(facing, corner(0)), 0);
            EXPECT_GT(glm::dot(facing, solid.Vertices[solid.Indices[i]].Normal), 0);
        }
    }
}

}  // namespace
}  // namespace bake
