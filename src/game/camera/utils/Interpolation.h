#pragma once

#include "engine/core/Math.h"

namespace game {

/// Blend curves of the camera. None clamps `t`; the vector forms weigh every component alike.
class Interpolation {
public:
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }

    /// Smooth at both ends: 3t² − 2t³.
    static float LerpS(float a, float b, float t) { return a + (b - a) * SmoothWeight(t); }
    static engine::Vec2 LerpS(const engine::Vec2& a, const engine::Vec2& b, float t) {
        return a + (b - a) * SmoothWeight(t);
    }
    static engine::Vec3 LerpS(const engine::Vec3& a, const engine::Vec3& b, float t) {
        return a + (b - a) * SmoothWeight(t);
    }

    /// Leaves `a` with slope 1 and reaches `b` with slope 0: t + t² − t³.
    static float LerpS2(float a, float b, float t) { return a + (b - a) * EaseOutWeight(t); }
    static engine::Vec2 LerpS2(const engine::Vec2& a, const engine::Vec2& b, float t) {
        return a + (b - a) * EaseOutWeight(t);
    }
    static engine::Vec3 LerpS2(const engine::Vec3& a, const engine::Vec3& b, float t) {
        return a + (b - a) * EaseOutWeight(t);
    }

    /// `b` at 0 and `a` at 1, falling fast at first: 1 − t − t² + t³.
    static float LerpS3(float a, float b, float t) { return a + (b - a) * FallWeight(t); }
    static engine::Vec2 LerpS3(const engine::Vec2& a, const engine::Vec2& b, float t) {
        return a + (b - a) * FallWeight(t);
    }
    static engine::Vec3 LerpS3(const engine::Vec3& a, const engine::Vec3& b, float t) {
        return a + (b - a) * FallWeight(t);
    }

    static float LerpExpN(float a, float b, float t, float n);
    /// With u = t / (d / 2): b + c/2 u³ below 1, else b + c/2 ((u − 2)³ + 2).
    static float EaseInOutCubic(float t, float b, float c, float d);
    static engine::Vec3 CatmullRom(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2,
                                   const engine::Vec3& p3, float t);
    /// Through four samples, between the middle two.
    static float Cubic(float y0, float y1, float y2, float y3, float t);
    /// The difference, at most `speed` × `dt` long.
    static engine::Vec3 InterpolateTowards(const engine::Vec3& previous, const engine::Vec3& next, float speed,
                                           float dt);

    static float SmoothWeight(float t) { return 3 * t * t - 2 * t * t * t; }
    static float EaseOutWeight(float t) { return t + t * t - t * t * t; }
    static float FallWeight(float t) { return 1 - t - t * t + t * t * t; }
};

}  // namespace game
