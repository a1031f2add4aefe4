#pragma once

#include "engine/core/Math.h"

namespace game {

/// Blend curves of the camera. None clamps `t`; the vector forms weigh every component alike.
class Interpolation {
public:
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

    static float SmoothWeight(float t) { return 3 * t * t - 2 * t * t * t; }
    static float EaseOutWeight(float t) { return t + t * t - t * t * t; }
    static float FallWeight(float t) { return 1 - t - t * t + t * t * t; }
};

}  // namespace game
