#pragma once

#include <optional>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

enum class WrapMode { Clamp, Loop, PingPong };

/// A value over time, through keys in rising order.
/// In content: a number, `[[time, value], ...]`, or `{Keys: [[time, value, slope], ...], Wrap: Loop}`.
struct Curve {
    struct Key {
        float Time = 0;
        float Value = 0;
        std::optional<float> Slope;  ///< without one the curve runs straight to its neighbours
    };

    std::vector<Key> Keys;
    WrapMode Wrap = WrapMode::Clamp;

    static Curve Constant(float value) { return {{{0, value}}}; }
    static Curve Linear(float from, float to) { return {{{0, from}, {1, to}}}; }
    static Curve EaseInOut(float from, float to) { return {{{0, from, 0}, {1, to, 0}}}; }

    /// 0 without keys.
    float Evaluate(float time) const;
    float EndTime() const { return Keys.empty() ? 0 : Keys.back().Time; }
};

/// A colour over [0, 1]. In content: a colour, or `[[time, colour], ...]`.
struct Gradient {
    struct Key {
        float Time = 0;
        Color Value;
    };

    std::vector<Key> Keys;

    /// White without keys.
    Color Evaluate(float time) const;
};

}  // namespace engine
