#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 Origin = kZero;
    Vec3 Direction = kForward;

    Vec3 At(float distance) const { return Origin + Direction * distance; }
};

/// A box along the axes. It starts empty and grows to hold what it is given.
struct Bounds {
    Vec3 Min{kInfinity};
    Vec3 Max{-kInfinity};

    static Bounds Around(const Vec3& center, const Vec3& size) { return {center - size / 2.0f, center + size / 2.0f}; }

    bool Empty() const { return Min.x > Max.x; }
    Vec3 Center() const { return Empty() ? kZero : (Min + Max) / 2.0f; }
    Vec3 Size() const { return Empty() ? kZero : Max - Min; }
    Vec3 Extents() const { return Size() / 2.0f; }
    Vec3 ClosestPoint(const Vec3& point) const { return glm::min(glm::max(point, Min), Max); }
    bool Contains(const Vec3& point) const { return !Empty() && ClosestPoint(point) == point; }
    bool Intersects(const Bounds& other) const;

    void Add(const Vec3& point) { Add(Bounds{point, point}); }
    void Add(const Bounds& other) { *this = {glm::min(Min, other.Min), glm::max(Max, other.Max)}; }

    /// The box that holds this one after `transform`.
    Bounds Transformed(const Mat4& transform) const;
};

}  // namespace engine
