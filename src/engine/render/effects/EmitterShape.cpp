/*
 * Picks random birth places and directions for particles. SampleShape asks Unturned for a point in
 * the shape's own frame, blends in a random direction if wanted, and then applies the shape's
 * rotation and offset. The helpers draw from the Random they are given, so the number and order of
 * draws decide what later callers of the same generator get.
 */
#include "engine/render/effects/EmitterShape.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"

namespace engine {
namespace {

/// A share of the radius, spread so that each ring between 1 - thickness and 1 gets its fair share of a space of
/// `dimensions`: 2 for a disc, 3 for a ball.
float RadialShare(float thickness, float dimensions, Random& random) {
    // Evens out by raising to the power of the dimensions, drawing there, and taking the root. For
    // a full disc (thickness 1) a draw of 0.25 gives 0.5, since half the radius encloses a quarter
    // of the area. With thickness 0.5 the same draw gives the root of 0.4375, about 0.66.
    const float inner = 1 - Clamp01(thickness);
    const float innerPower = std::pow(inner, dimensions);
    return std::pow(LerpUnclamped(innerPower, 1.0f, random.Value()), 1 / dimensions);
}

float ArcAngle(float arcDegrees, Random& random) {
    return random.Value() * Clamp(arcDegrees, 0, 360) * kDegToRad;
}

ShapePoint Ball(const EmitterShape& shape, Random& random, bool half) {
    Vec3 direction = random.OnUnitSphere();
    if (half) direction.z = std::abs(direction.z);
    if (shape.Arc < 360) {
        // The arc turns round z, as for a circle.
        const float angle = ArcAngle(shape.Arc, random);
        const float across = Length(Vec2(direction.x, direction.y));
        // Keeping z and the distance from the axis leaves the direction at unit length.
        direction = {across * std::cos(angle), across * std::sin(angle), direction.z};
    }
    return {direction * (shape.Radius * RadialShare(shape.Thickness, 3, random)), direction};
}

ShapePoint Cone(const EmitterShape& shape, Random& random) {
    const float angle = ArcAngle(shape.Arc, random);
    const Vec2 around{std::cos(angle), std::sin(angle)};
    const float opening = Clamp(shape.Angle, 0, 90) * kDegToRad;
    if (shape.Radius <= 0) {
        // From a point, directions fill the cone evenly.
        const float cosine = LerpUnclamped(std::cos(opening), 1.0f, random.Value());
        // Rounding could take the cosine just above 1, and the root of a negative number is NaN.
        const float sine = std::sqrt(std::max(0.0f, 1 - cosine * cosine));
        return {kZero, {around * sine, cosine}};
    }
    const float share = RadialShare(shape.Thickness, 2, random);
    // The tilt grows with the distance from the middle: at an Angle of 25, a particle born halfway
    // out leans 12.5 degrees.
    const float tilt = opening * share;
    return {Vec3(around * (share * shape.Radius), 0), {around * std::sin(tilt), std::cos(tilt)}};
}

ShapePoint Circle(const EmitterShape& shape, Random& random) {
    const float angle = ArcAngle(shape.Arc, random);
    const Vec3 out{std::cos(angle), std::sin(angle), 0};
    return {out * (shape.Radius * RadialShare(shape.Thickness, 2, random)), out};
}

ShapePoint Unturned(const EmitterShape& shape, Random& random) {
    switch (shape.Kind) {
        case ShapeKind::Point: return {};
        case ShapeKind::Sphere: return Ball(shape, random, false);
        case ShapeKind::Hemisphere: return Ball(shape, random, true);
        case ShapeKind::Cone: return Cone(shape, random);
        case ShapeKind::Circle: return Circle(shape, random);
        case ShapeKind::Box: {
            const Vec3 place{random.Value() - 0.5f, random.Value() - 0.5f, random.Value() - 0.5f};
            return {place * shape.Size, kForward};
        }
        case ShapeKind::Edge: break;
    }
    return {{random.Range(-shape.Radius, shape.Radius), 0, 0}, kForward};
}

}  // namespace

void EmitterShape::Describe(Fields<EmitterShape>& fields) {
    fields.Add("Kind", &EmitterShape::Kind);
    fields.Add("Radius", &EmitterShape::Radius);
    fields.Add("Thickness", &EmitterShape::Thickness);
    fields.Add("Angle", &EmitterShape::Angle);
    fields.Add("Arc", &EmitterShape::Arc);
    fields.Add("Size", &EmitterShape::Size);
    fields.Add("Position", &EmitterShape::Position);
    fields.Add("Rotation", &EmitterShape::Rotation);
    fields.Add("RandomDirection", &EmitterShape::RandomDirection);
}

ShapePoint SampleShape(const EmitterShape& shape, Random& random) {
    ShapePoint point = Unturned(shape, random);
    if (shape.RandomDirection > 0) {
        const Vec3 anyWay = random.OnUnitSphere();
        const Vec3 mixed = LerpUnclamped(point.Direction, anyWay, Clamp01(shape.RandomDirection));
        // Opposite directions mixed half and half cancel out and leave nothing to normalize, so
        // the random one is used whole.
        point.Direction = SqrLength(mixed) > 1e-8f ? Normalized(mixed) : anyWay;
    }
    return {shape.Position + shape.Rotation * point.Position, shape.Rotation * point.Direction};
}

}  // namespace engine
