#pragma once

#include <memory>
#include <span>

#include "engine/assets/AudioClip.h"

namespace support {

/// A mono sine tone: `hertz`, `seconds` long, at half the loudest level.
std::shared_ptr<engine::AudioClip> Tone(float hertz, float seconds, int rate = 48000);
/// Silence for `quiet` seconds, then a tone for `loud` seconds.
std::shared_ptr<engine::AudioClip> QuietThenTone(float quiet, float loud, float hertz = 440, int rate = 48000);

/// The sum of the squares of each channel of an interleaved stereo mix.
struct StereoEnergy {
    double Left = 0;
    double Right = 0;
    double Total() const { return Left + Right; }
};
StereoEnergy Energy(std::span<const float> mix);
/// What a tone made by `Tone` gives each channel when played straight, over `frames` sample frames.
double ToneEnergy(int frames);
/// The pitch of a tone in the left channel, by its rising zero crossings.
double Frequency(std::span<const float> mix, int rate);

}  // namespace support
