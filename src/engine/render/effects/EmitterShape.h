#pragma once

#include "engine/core/Math.h"

namespace engine {

class Random;
template <class T>
class Fields;

/// Where particles are born, in the emitter's own space: each kind sends them along +z unless said otherwise.
enum class ShapeKind {
    Point,       ///< at the origin
    Sphere,      ///< out from the centre, every way
    Hemisphere,  ///< out from the centre, on the +z side
    Cone,        ///< from a disc in the x-y plane, spreading by Angle as they leave its middle
    Box,         ///< anywhere inside Size
    Circle,      ///< from a disc in the x-y plane, out along its radius
    Edge,        ///< from a line along x, Radius either side of the origin
};

struct EmitterShape {
    ShapeKind Kind = ShapeKind::Cone;
    float Radius = 1;     ///< metres
    float Thickness = 1;  ///< share of the radius, inwards from the rim, that emits: 0 the rim alone, 1 all of it
    float Angle = 25;     ///< degrees a cone opens from its axis
    float Arc = 360;      ///< degrees round the axis that emit, of a cone, circle or sphere
    Vec3 Size{1, 1, 1};   ///< metres, of a box
    Vec3 Position{};      ///< moves the shape within the emitter
    Quat Rotation = kIdentity;
    float RandomDirection = 0;  ///< 0 keeps the shape's direction, 1 sends each particle any way at all

    static void Describe(Fields<EmitterShape>& fields);
};

struct ShapePoint {
    Vec3 Position{};
    Vec3 Direction = kForward;  ///< of unit length
};

/// A place of birth and the way out from it.
ShapePoint SampleShape(const EmitterShape& shape, Random& random);

}  // namespace engine
