/*
 * Draws numbers, points and rotations from one 64-bit state that advances with each call to Bits,
 * so the same seed and the same order of calls repeat the same results.
 */
#include "engine/core/Random.h"

namespace engine {

// SplitMix64.
uint64_t Random::Bits() {
    uint64_t bits = state += 0x9E3779B97F4A7C15u;
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9u;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBu;
    return bits ^ (bits >> 31);
}

float Random::Value() {
    // A float holds 24 bits exactly, so the largest result is 1 - 2^-24 and rounding can't reach
    // 1.
    return static_cast<float>(Bits() >> 40) * 0x1p-24f;
}

int Random::Range(int low, int high) {
    // In 64 bits, as the span of two ints can overflow an int.
    const int64_t span = int64_t{high} - low;
    if (span == 0) return low;
    const auto offset = static_cast<int64_t>(Bits() % static_cast<uint64_t>(std::abs(span)));
    // Range(5, 2) has span -3 and offsets 0 to 2, so it gives 5, 4 or 3.
    return static_cast<int>(span > 0 ? low + offset : low - offset);
}

Vec3 Random::InsideUnitSphere() {
    const Vec3 direction = OnUnitSphere();
    // Volume grows with the cube of the radius; without the root, points would crowd the centre.
    return direction * std::cbrt(Value());
}

Vec3 Random::OnUnitSphere() {
    // Bands of equal height on a sphere have equal area, so an even height gives even cover.
    const float height = Range(-1.0f, 1.0f);
    const float angle = Range(0.0f, 2 * kPi);
    const float radius = std::sqrt(1 - height * height);
    return {radius * std::cos(angle), height, radius * std::sin(angle)};
}

Quat Random::Rotation() {
    const Quat facing = FromToRotation(kForward, OnUnitSphere());
    return facing * AngleAxis(Range(0.0f, 360.0f), kForward);
}

}  // namespace engine
