#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/Bullet.h"

class btTriangleInfoMap;

namespace engine::detail {

/// A collider's shape at its world scale, as Bullet and our own geometry see it.
struct BuiltShape {
    ColliderShape::Kind Is = ColliderShape::Kind::Box;
    Vec3 Half = kZero;      ///< a box's half edges
    float Radius = 0;       ///< a sphere's or capsule's
    float HalfSegment = 0;  ///< a capsule's, between the middles of its ends
    int Axis = 1;
    Vec3 Offset = kZero;  ///< of the shape's middle in the object's space, scaled
    float Volume = 0;
    std::unique_ptr<btCollisionShape> Shape;
    // A mesh's own copy of its triangles, which Bullet points into.
    std::vector<btVector3> Points;
    std::vector<int> Indices;
    std::unique_ptr<btTriangleIndexVertexArray> Triangles;
    std::unique_ptr<btTriangleInfoMap> Welds;
    /// A mesh's, per triangle: which of its faces it is on. Each face is touched as a contact of its own.
    std::vector<int> Faces;

    /// The face of the triangle Bullet numbered `triangle`; 0 for a shape that is all one.
    int FaceOf(int triangle) const {
        if (triangle < 0 || static_cast<size_t>(triangle) >= Faces.size()) return 0;
        return Faces[static_cast<size_t>(triangle)];
    }

    BuiltShape();
    ~BuiltShape();
    BuiltShape(BuiltShape&&) noexcept;
    BuiltShape& operator=(BuiltShape&&) noexcept;
};

/// Null for a mesh collider without triangles.
std::unique_ptr<BuiltShape> Build(const ColliderShape& shape, const Vec3& scale);

/// In the shape's own space (its middle at the origin).
bool Inside(const BuiltShape& shape, const Vec3& local);
/// In the shape's own space; for a mesh, the nearest point of its triangles within `reach`, or none.
std::optional<Vec3> Nearest(const BuiltShape& shape, const Vec3& local, float reach);

struct SurfaceHit {
    float Distance = 0;
    Vec3 Normal{0};
};

/// Where a sphere of `radius` (0 for a ray) moving from `origin` along the unit `direction` first touches a box,
/// sphere or capsule, in the shape's own space; exactly, as Bullet's iterative casts are not on large shapes. It
/// assumes the cast starts outside. Not for meshes.
std::optional<SurfaceHit> Intersect(const BuiltShape& shape, const Vec3& origin, const Vec3& direction, float reach,
                                    float radius);

/// The nearest point of a triangle to `p`.
Vec3 NearestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

}  // namespace engine::detail
