/*
 * Takes six planes from a matrix to clip space and rejects a box that lies wholly outside one of
 * them.
 */
#include "engine/render/Frustum.h"

namespace engine {

Frustum::Frustum(const Mat4& toClip) {
    const Mat4 rows = glm::transpose(toClip);
    // A point is inside where -w <= x <= w, so row 3 plus row 0 is not negative there. The planes
    // stay unnormalised, as only the sign is tested.
    planes = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[2],
              rows[3] - rows[2], rows[3] + rows[1], rows[3] - rows[1]};
}

bool Frustum::Intersects(const Bounds& box) const {
    if (box.Empty()) return false;
    const Vec3 center = box.Center();
    const Vec3 extents = box.Extents();
    return std::all_of(planes.begin(), planes.end(), [&](const Vec4& plane) {
        const Vec3 normal(plane);
        return glm::dot(normal, center) + plane.w + glm::dot(glm::abs(normal), extents) >= 0;
    });
}

}  // namespace engine
