#include "bake/sound/Voice.h"

#include <algorithm>

namespace bake {
namespace {

using engine::kPi;

/// Contours and envelopes are worked out once for this many samples.
constexpr size_t kBlock = 8;
/// A decay lasts until the level has fallen by 60 dB, which is e to the power of minus this.
constexpr float kDecayExponent = 6.9f;
constexpr float kLongestCrossfade = 0.5f;

float Sine(double turns) {
    return std::sin(2 * kPi * static_cast<float>(turns - std::floor(turns)));
}

/// Rounds off a wave's jump over the samples next to it, which keeps high notes from aliasing.
float JumpCorrection(float phase, float step) {
    if (phase < step) return -engine::Square(1 - phase / step);
    return phase > 1 - step ? engine::Square(1 + (phase - 1) / step) : 0;
}

class Oscillator {
public:
    Oscillator(const Layer& layer, engine::Random& random) : layer(layer), random(random) {}

    /// `step` is in cycles a sample, `fmDepth` in radians.
    float Next(double step, float fmDepth) {
        if (layer.IsNoise()) return Noise();
        const double turns = cycles + (fmDepth != 0 ? fmDepth / (2 * kPi) * Sine(cycles * layer.FmRatio) : 0);
        cycles += step;
        const auto phase = static_cast<float>(turns - std::floor(turns));
        switch (layer.Shape) {
            case Wave::Triangle: return 1 - 4 * std::abs(phase - 0.5f);
            case Wave::Saw: return Saw(phase, step);
            case Wave::Square: return Saw(phase, step) - Saw(phase < 0.5f ? phase + 0.5f : phase - 0.5f, step);
            default: return Sine(phase);
        }
    }

private:
    static float Saw(float phase, double step) {
        return 2 * phase - 1 - JumpCorrection(phase, static_cast<float>(step));
    }

    /// Pink noise is white noise plus three ever duller copies of it; brown is the dullest alone.
    float Noise() {
        const float white = random.Range(-1.0f, 1.0f);
        smoothed += (white - smoothed) * engine::Vec3(0.004f, 0.04f, 0.4f);
        if (layer.Shape == Wave::Brown) return 16 * smoothed.x;
        return layer.Shape == Wave::Pink ? engine::Dot(smoothed, engine::Vec3(9, 2.7f, 0.85f)) + 0.1f * white : white;
    }

    const Layer& layer;
    engine::Random& random;
    double cycles = 0;
    engine::Vec3 smoothed{0};
};

/// A two-pole state-variable filter, which stays stable while its cutoff sweeps.
class Filter {
public:
    void Tune(float cyclesPerSample, float resonance) {
        gain = std::tan(kPi * engine::Clamp(cyclesPerSample, 0.0001f, 0.45f));
        damping = 1 / resonance;
        scale = 1 / (1 + gain * (gain + damping));
    }

    float Next(float input, Pass kind) {
        const float high = (input - (gain + damping) * bandState - lowState) * scale;
        const float band = gain * high + bandState;
        const float low = gain * band + lowState;
        bandState = gain * high + band;
        lowState = gain * band + low;
        if (kind == Pass::Band) return band * damping;
        return kind == Pass::Low ? low : high;
    }

private:
    float gain = 0;
    float damping = 1;
    float scale = 1;
    float bandState = 0;
    float lowState = 0;
};

float Envelope(const Layer& layer, float time, float hold) {
    const float attack = engine::Clamp01(time / layer.Attack);
    const float release = engine::Square(engine::Clamp01(1 - (time - hold) / layer.Release));
    if (!layer.Decay) return attack * release;
    const float fallen = std::exp(-kDecayExponent * std::max(0.0f, time - layer.Attack) / *layer.Decay);
    return attack * release * engine::Lerp(layer.Sustain, 1, fallen);
}

float FrequencyAt(const Layer& layer, const Note& note, float time) {
    const float base = layer.Frequency ? layer.Frequency->At(time) : note.Frequency;
    const float semitones = layer.Vibrato.Depth * Sine(layer.Vibrato.Rate * time);
    return base * layer.Ratio * note.Detune * std::exp2(semitones / 12);
}

/// A drone has no envelope, and its contours start over after `note.Hold`.
Samples Render(const Layer& layer, const Note& note, size_t count, bool drone, int rate, engine::Random& random) {
    const auto timeAt = [&](size_t sample) {
        const float time = static_cast<float>(sample) / static_cast<float>(rate);
        return drone ? std::fmod(time, note.Hold) : time;
    };
    const auto levelAt = [&](float time) {
        const float tremolo = 1 - layer.Tremolo.Depth * (0.5f + 0.5f * Sine(layer.Tremolo.Rate * time));
        return layer.Gain.At(time) * tremolo * (drone ? 1 : Envelope(layer, time, note.Hold));
    };

    Samples samples(count);
    Oscillator oscillator(layer, random);
    std::vector<Filter> filters(layer.Filters.size());
    float level = levelAt(0);
    for (size_t start = 0; start < count; start += kBlock) {
        const float time = timeAt(start);
        const double step = static_cast<double>(FrequencyAt(layer, note, time)) / rate;
        const float fmDepth = layer.FmDepth.At(time);
        const float levelStep = (levelAt(timeAt(start + kBlock)) - level) / kBlock;
        for (size_t f = 0; f < filters.size(); ++f) {
            filters[f].Tune(layer.Filters[f].Cutoff.At(time) * note.Detune / static_cast<float>(rate), layer.Resonance);
        }
        for (size_t i = start; i < std::min(start + kBlock, count); ++i, level += levelStep) {
            float sample = oscillator.Next(step, fmDepth);
            if (layer.Drive > 0) sample = std::tanh(sample * (1 + layer.Drive));
            for (size_t f = 0; f < filters.size(); ++f) sample = filters[f].Next(sample, layer.Filters[f].Kind);
            samples[i] = sample * level;
        }
    }
    return samples;
}

/// The slight change of pitch that fits a whole number of cycles into a drone.
float WholeCycleFactor(const Layer& layer, const Note& note, size_t count, int rate) {
    double cycles = 0;
    for (size_t start = 0; start < count; start += kBlock) {
        const float frequency = FrequencyAt(layer, note, static_cast<float>(start) / static_cast<float>(rate));
        cycles += static_cast<double>(frequency) / rate * static_cast<double>(std::min(kBlock, count - start));
    }
    return cycles >= 1 ? static_cast<float>(std::round(cycles) / cycles) : 1;
}

}  // namespace

Samples RenderNote(const Layer& layer, const Note& note, int rate, engine::Random& random) {
    Note played = note;
    played.Hold = layer.Hold.value_or(note.Hold);
    if (layer.Decay && layer.Sustain == 0) played.Hold = std::min(played.Hold, layer.Attack + *layer.Decay);
    return Render(layer, played, engine::CeilToInt((played.Hold + layer.Release) * rate), false, rate, random);
}

Samples RenderDrone(const Layer& layer, const Note& note, int rate, engine::Random& random) {
    const size_t count = engine::RoundToInt(note.Hold * rate);
    const size_t overlap = std::min<size_t>(count / 2, engine::RoundToInt(kLongestCrossfade * rate));
    Note played = note;
    if (!layer.IsNoise()) played.Detune *= WholeCycleFactor(layer, note, count, rate);

    // What comes after the end fades out over the start. Unrelated noise adds by power, a tone in phase by level.
    Samples samples = Render(layer, played, count + overlap, true, rate, random);
    for (size_t i = 0; i < overlap; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(overlap);
        const engine::Vec2 shares = layer.IsNoise() ? glm::sqrt(engine::Vec2(t, 1 - t)) : engine::Vec2(t, 1 - t);
        samples[i] = samples[i] * shares.x + samples[count + i] * shares.y;
    }
    samples.resize(count);
    return samples;
}

}  // namespace bake
