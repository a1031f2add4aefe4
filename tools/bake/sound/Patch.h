#pragma once

#include <optional>
#include <vector>

#include "engine/assets/Node.h"

// What a sound is made of; docs/content/sounds.md gives the meaning of each value.
namespace bake {

/// A value that changes over a note: straight lines between (seconds, value) points.
struct Contour {
    std::vector<engine::Vec2> Points;

    /// A number, or a list of `[seconds, value]`.
    static Contour Read(const engine::Node& node);
    float At(float seconds) const;
};

enum class Wave { Sine, Triangle, Saw, Square, Noise, Pink, Brown };
enum class Pass { Low, High, Band };

struct FilterSetting {
    Pass Kind;
    Contour Cutoff;
};

struct Wobble {
    float Rate = 0;
    float Depth = 0;
};

/// One oscillator with its envelope and filters.
struct Layer {
    Wave Shape = Wave::Sine;
    std::optional<Contour> Frequency;
    float Ratio = 1;
    float FmRatio = 1;
    Contour FmDepth{{{0, 0}}};
    Wobble Vibrato;
    Wobble Tremolo;
    float Drive = 0;
    std::vector<FilterSetting> Filters;
    float Resonance = 0.707f;

    Contour Gain{{{0, 1}}};
    float Attack = 0.002f;
    std::optional<float> Decay;
    float Sustain = 0;
    float Release = 0.02f;
    std::optional<float> Hold;
    std::vector<float> Starts{0};

    static Layer Read(const engine::Node& node);
    bool IsNoise() const { return Shape >= Wave::Noise; }
};

using Patch = std::vector<Layer>;

Patch ReadPatch(const engine::Node& layers);

/// The number under `key`, which must lie within the limits; `fallback` without the key.
float NumberIn(const engine::Node& map, std::string_view key, float low, float high, float fallback);

}  // namespace bake
