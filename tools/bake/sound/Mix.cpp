/*
 * Voices are added into two buffers as long as the mix: a dry one with two sides and a mono one
 * that feeds the reverb. Finish has Channel run the mono buffer through Reverberate for each
 * output channel and add the dry side to it, then scales the channels together to 16-bit samples.
 * Add changes the buffers, while Finish only reads them.
 */
#include "bake/sound/Mix.h"

#include <algorithm>

namespace bake {
namespace {

/// Echo times with no common measure, so that the room has no pitch of its own.
constexpr float kEchoSeconds[] = {0.0253f, 0.0293f, 0.0337f, 0.0379f, 0.0419f, 0.0467f};
constexpr float kDiffusionSeconds[] = {0.0113f, 0.0047f, 0.0017f};
constexpr float kRightSideStretch = 1.037f;
constexpr float kDiffusion = 0.6f;
constexpr float kWallBrightness = 0.55f;
/// Keeps a dying echo out of the denormal numbers, which are slow.
constexpr float kFloor = 1e-12f;
constexpr float kFadeOutSeconds = 0.01f;

// A ring buffer. Oldest gives the sample pushed line.size() pushes ago, so it must be read before
// Push overwrites it.
class Delay {
public:
    Delay(float seconds, int rate) : line(engine::RoundToInt(seconds * rate)) {}

    float Oldest() const { return line[at]; }
    void Push(float sample) {
        line[at] = sample;
        if (++at == line.size()) at = 0;
    }

private:
    Samples line;
    size_t at = 0;
};

/// Parallel damped echoes, smeared by a chain of all-pass filters.
Samples Reverberate(const Samples& input, float room, float stretch, int rate) {
    Samples output(input.size());
    for (const float seconds : kEchoSeconds) {
        Delay delay(seconds * stretch, rate);
        // An echo makes room / (seconds * stretch) trips while the room dies away, and those trips
        // multiply to 0.001, or -60 dB. A room of 1 with the 0.0253 echo gives about 0.84.
        const float feedback = std::pow(0.001f, seconds * stretch / room);
        float dulled = 0;
        for (size_t i = 0; i < input.size(); ++i) {
            output[i] += delay.Oldest() / std::size(kEchoSeconds);
            // A one-pole low-pass inside the loop, so high frequencies die away sooner than low
            // ones.
            dulled += (delay.Oldest() - dulled) * kWallBrightness;
            delay.Push(input[i] + dulled * feedback + kFloor);
        }
    }
    for (const float seconds : kDiffusionSeconds) {
        Delay delay(seconds * stretch, rate);
        for (float& sample : output) {
            const float fed = sample + kDiffusion * delay.Oldest();
            sample = delay.Oldest() - kDiffusion * fed;
            delay.Push(fed);
        }
    }
    return output;
}

void FadeOut(Samples& samples, size_t count) {
    for (size_t i = 0; i < std::min(count, samples.size()); ++i) {
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(count);
    }
}

}  // namespace

// `sent` takes its length from `dry`, so `dry` must stay declared before it.
Mix::Mix(const MixSettings& settings)
    : settings(settings), dry(engine::RoundToInt(settings.Length * settings.Rate)), sent(dry.size()) {}

void Mix::Add(const Samples& samples, float startSeconds, const Placement& placement) {
    // The squares of the two sides have the same sum at any pan: 0 gives 1 and 1, while 1 gives 0
    // and about 1.41.
    const engine::Vec2 sides = placement.Gain * glm::sqrt(engine::Vec2(1 - placement.Pan, 1 + placement.Pan));
    size_t at = engine::RoundToInt(startSeconds * settings.Rate);
    for (const float sample : samples) {
        if (at >= dry.size() && !settings.Loop) return;
        if (at >= dry.size()) at %= dry.size();
        dry[at] += sample * sides;
        sent[at++] += sample * placement.Gain * placement.Reverb;
    }
}

Samples Mix::Channel(int side) const {
    Samples input = sent;
    // The added silence lets a loop's tail ring out. Below, the tail is folded back onto the
    // start, several times round if it is longer than the loop.
    if (settings.Loop) input.resize(sent.size() + engine::CeilToInt(settings.Room * settings.Rate));
    const Samples wet = Reverberate(input, settings.Room, side == 0 ? 1 : kRightSideStretch, settings.Rate);

    Samples samples(dry.size());
    for (size_t i = 0; i < dry.size(); ++i) samples[i] = dry[i][side] + wet[i];
    for (size_t i = dry.size(); i < wet.size(); ++i) samples[i % dry.size()] += wet[i];
    if (!settings.Loop) FadeOut(samples, engine::RoundToInt(kFadeOutSeconds * settings.Rate));
    return samples;
}

engine::AudioClip Mix::Finish() const {
    std::vector<Samples> channels;
    float loudest = 0;
    for (int side = 0; side < settings.Channels; ++side) {
        for (const float sample : channels.emplace_back(Channel(side))) loudest = std::max(loudest, std::abs(sample));
    }
    // kFloor leaves a trace even in a silent mix, and without this threshold it would be scaled up
    // to full level. One scale for the channels keeps their balance.
    constexpr float kSilence = 1e-6f;
    const float scale = loudest > kSilence ? std::pow(10.0f, settings.Peak / 20) * INT16_MAX / loudest : 0;

    engine::AudioClip clip{.SampleRate = settings.Rate, .Channels = settings.Channels};
    for (size_t i = 0; i < dry.size(); ++i) {
        for (const Samples& channel : channels)
            clip.Samples.push_back(static_cast<int16_t>(std::lrint(channel[i] * scale)));
    }
    return clip;
}

}  // namespace bake
