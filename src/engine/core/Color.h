/*
 * Holds a colour as four floats, with arithmetic that works channel by channel, alpha included,
 * and a blend between two colours. The operators don't clamp, so a sum or a scaled colour can
 * leave [0, 1].
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

/// A colour as a designer picks it (sRGB), each channel in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    /// From "#rrggbb" or "#rrggbbaa", in either case.
    static std::optional<Color> Parse(std::string_view text);
    /// "rrggbb" in lower case.
    std::string Hex() const;

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Vec3 Rgb() const { return {r, g, b}; }
    constexpr Vec4 Rgba() const { return {r, g, b, a}; }

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha scales too: `kWhite * 0.5f` has alpha 0.5, so follow it with `WithAlpha` to dim a
    // colour that must stay opaque.
    constexpr Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    bool operator==(const Color&) const = default;
};

inline constexpr Color kWhite{1, 1, 1};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kClear{0, 0, 0, 0};
inline constexpr Color kRed{1, 0, 0};
inline constexpr Color kGreen{0, 1, 0};

// `t` is held to [0, 1], so 1.5 gives `to`.
constexpr Color Lerp(const Color& from, const Color& to, float t) {
    return LerpUnclamped(from, to, Clamp01(t));
}

}  // namespace engine
