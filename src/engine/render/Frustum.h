#pragma once

#include <array>

#include "engine/core/Geometry.h"

namespace engine {

/// The space a camera sees.
class Frustum {
public:
    explicit Frustum(const Mat4& toClip);

    /// May be true of a box that just misses a corner; never false of one that is seen.
    bool Intersects(const Bounds& box) const;

private:
    std::array<Vec4, 6> planes;
};

/// Zero inside the box.
inline float DistanceToBox(Vec3 point, const Bounds& box) {
    return Distance(point, box.ClosestPoint(point));
}

}  // namespace engine
