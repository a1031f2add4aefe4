#pragma once

#include "engine/core/Math.h"

namespace bake::city {

using engine::Vec2;
using engine::Vec3;

/// A point of the map (x east, y north) at a height.
inline Vec3 Lift(Vec2 point, float height) {
    return {point.x, height, point.y};
}
inline Vec2 OnMap(Vec3 point) {
    return {point.x, point.z};
}

/// An axis-aligned piece of ground, in metres.
struct Rect {
    float X0 = 0, Z0 = 0, X1 = 0, Z1 = 0;

    static Rect Around(float x, float z, float width, float depth) {
        return {x - width / 2, z - depth / 2, x + width / 2, z + depth / 2};
    }
    float Width() const { return X1 - X0; }
    float Depth() const { return Z1 - Z0; }
    Vec2 Centre() const { return {(X0 + X1) / 2, (Z0 + Z1) / 2}; }
    Rect Inset(float by) const { return {X0 + by, Z0 + by, X1 - by, Z1 - by}; }
    bool Contains(Vec2 point) const { return point.x >= X0 && point.x <= X1 && point.y >= Z0 && point.y <= Z1; }
};

}  // namespace bake::city
