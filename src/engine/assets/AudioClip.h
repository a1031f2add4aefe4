#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Assets;

/// A recorded sound.
struct AudioClip {
    std::string Name;
    int SampleRate = 44100;
    int Channels = 1;
    std::vector<int16_t> Samples;  ///< the channels interleaved

    /// In seconds, at a pitch of 1.
    float Length() const { return static_cast<float>(Samples.size()) / static_cast<float>(Channels * SampleRate); }

    /// A mono or stereo WAV file of whole-number or 32-bit float samples; anything else is a `ContentError`.
    static std::shared_ptr<AudioClip> Load(Assets& assets, const std::string& path);
    static AudioClip FromWav(std::string_view bytes, const std::string& path);
    std::string ToWav() const;
};

}  // namespace engine
