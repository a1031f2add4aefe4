/*
 * Synthesises mono 16-bit sine clips and measures interleaved stereo float mixes, so that a
 * sound's level, balance and pitch can be checked by number. Clips and the expected energy share
 * one amplitude, so they stay in step.
 */
#include "support/Sounds.h"

#include <cmath>
#include <numbers>

namespace support {
namespace {

constexpr float kAmplitude = 0.5f;

}  // namespace

std::shared_ptr<engine::AudioClip> QuietThenTone(float quiet, float loud, float hertz, int rate) {
    auto clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"tone", rate, 1});
    const auto silent = static_cast<size_t>(std::lround(quiet * static_cast<float>(rate)));
    const auto sounding = static_cast<size_t>(std::lround(loud * static_cast<float>(rate)));
    clip->Samples.resize(silent + sounding);
    for (size_t i = 0; i < sounding; ++i) {
        const double phase = 2 * std::numbers::pi * hertz * static_cast<double>(i) / rate;
        clip->Samples[silent + i] = static_cast<int16_t>(std::lround(kAmplitude * INT16_MAX * std::sin(phase)));
    }
    return clip;
}

std::shared_ptr<engine::AudioClip> Tone(float hertz, float seconds, int rate) {
    return QuietThenTone(0, seconds, hertz, rate);
}

StereoEnergy Energy(std::span<const float> mix) {
    StereoEnergy energy;
    for (size_t i = 0; i + 1 < mix.size(); i += 2) {
        energy.Left += double{mix[i]} * mix[i];
        energy.Right += double{mix[i + 1]} * mix[i + 1];
    }
    return energy;
}

double ToneEnergy(int frames) {
    // A sine's mean square is half its squared amplitude: 0.5 gives 0.125 a frame, so 48000 frames
    // give 6000.
    return kAmplitude * kAmplitude / 2 * frames;
}

double Frequency(std::span<const float> mix, int rate) {
    int crossings = 0;
    size_t first = 0;
    size_t last = 0;
    for (size_t i = 2; i < mix.size(); i += 2) {
        if (mix[i - 2] < 0 && mix[i] >= 0) {
            if (crossings++ == 0) first = i;
            last = i;
        }
    }
    if (crossings < 2) return 0;
    // Crossings bound one period fewer than their count, and indices advance two per frame: three
    // crossings from index 200 to 400 at 48000 Hz are two periods in 100 frames, 960 Hz.
    return (crossings - 1) * static_cast<double>(rate) / (static_cast<double>(last - first) / 2);
}

}  // namespace support
