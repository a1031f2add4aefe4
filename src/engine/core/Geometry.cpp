/*
 * Tests boxes for overlap, where touching counts, and refits them after a transform.
 */
#include "engine/core/Geometry.h"

namespace engine {

bool Bounds::Intersects(const Bounds& other) const {
    return glm::all(glm::lessThanEqual(Min, other.Max)) && glm::all(glm::lessThanEqual(other.Min, Max));
}

Bounds Bounds::Transformed(const Mat4& transform) const {
    // An empty box reports a zero centre and size, so it would otherwise become a point.
    if (Empty()) return {};
    const Mat3 reach(glm::abs(Vec3(transform[0])), glm::abs(Vec3(transform[1])), glm::abs(Vec3(transform[2])));
    return Around(Vec3(transform * Vec4(Center(), 1)), reach * Size());
}

}  // namespace engine
