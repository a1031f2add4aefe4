#pragma once

#include <cstdint>

#include "engine/core/Curve.h"

namespace engine {

class Node;

/// A number that particles take on: one for all, drawn between two, read off a curve, or drawn between two curves.
/// Curves run over [0, 1]: of a particle's life for what changes over it, of the system's duration for what is fixed
/// at birth. In content: `2`; `[1, 3]` to draw between; a curve `[[0, 1], [1, 0]]`; `{Low: curve, High: curve}`.
struct Varying {
    enum class Form : uint8_t { Constant, Between, Curve, BetweenCurves };

    Form Shape = Form::Constant;
    float Low = 0;
    float High = 0;
    engine::Curve LowCurve;  ///< also the curve of the Curve form
    engine::Curve HighCurve;

    Varying() = default;
    /// Lets a designer field default to a plain number.
    Varying(float value) : Low(value), High(value) {}  // NOLINT(google-explicit-constructor)
    static Varying Between(float low, float high);
    static Varying Along(engine::Curve curve);
    static Varying BetweenCurves(engine::Curve low, engine::Curve high);

    /// `time` in [0, 1]; `pick` in [0, 1) chooses between the two bounds.
    float Evaluate(float time, float pick) const;
    /// The largest value it can take, near enough to size bounds by.
    float Largest() const;
    /// Zero whatever the time and pick, so that the work it would steer can be skipped.
    bool IsZero() const { return Shape == Form::Constant && Low == 0; }

    static Varying Read(const Node& node);
};

/// A colour a particle takes at birth: one for all, drawn between two, or drawn from anywhere along a gradient.
/// In content: a colour; `[colour, colour]`; `{Gradient: [[time, colour], ...]}`.
struct VaryingColor {
    enum class Form : uint8_t { Constant, Between, Gradient };

    Form Shape = Form::Constant;
    Color Low = kWhite;
    Color High = kWhite;
    engine::Gradient Range;

    VaryingColor() = default;
    VaryingColor(Color value) : Low(value), High(value) {}  // NOLINT(google-explicit-constructor)
    static VaryingColor Between(Color low, Color high);

    /// `pick` in [0, 1).
    Color Evaluate(float pick) const;

    static VaryingColor Read(const Node& node);
};

/// A number in [0, 1) that depends only on its two arguments: the draws of one particle's modules, without storing
/// a draw for each.
float Hash01(uint32_t seed, uint32_t salt);

}  // namespace engine
