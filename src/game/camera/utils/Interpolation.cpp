/*
 * Stateless curve functions: a power blend, a cubic ease, two splines that run between the middle
 * two of four samples, and a capped step towards a goal.
 */
#include "game/camera/utils/Interpolation.h"

#include <cmath>

namespace game {

// exp(n * log(t)) is t to the power n, so t must not be negative: from 0 to 10, t 0.5 with n 2
// gives 2.5.
float Interpolation::LerpExpN(float a, float b, float t, float n) {
    return a + (b - a) * std::exp(n * std::log(t));
}

float Interpolation::EaseInOutCubic(float t, float b, float c, float d) {
    float u = t / (d / 2);
    if (u < 1) return c / 2 * u * u * u + b;
    u -= 2;
    return c / 2 * (u * u * u + 2) + b;
}

engine::Vec3 Interpolation::CatmullRom(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2,
                                       const engine::Vec3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

float Interpolation::Cubic(float y0, float y1, float y2, float y3, float t) {
    const float t2 = t * t;
    const float a0 = y3 - y2 - y0 + y1;
    const float a1 = y0 - y1 - a0;
    const float a2 = y2 - y0;
    return a0 * t * t2 + a1 * t2 + a2 * t + y1;
}

// Returns the step to add to `previous`, not the new point.
engine::Vec3 Interpolation::InterpolateTowards(const engine::Vec3& previous, const engine::Vec3& next, float speed,
                                               float dt) {
    return engine::ClampLength(next - previous, speed * dt);
}

}  // namespace game
