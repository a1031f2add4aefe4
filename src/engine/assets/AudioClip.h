#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Assets;
struct WavStream;

/// A recorded sound: decoded whole, or, when long, left in its file and read as it plays.
struct AudioClip {
    std::string Name;
    int SampleRate = 44100;
    int Channels = 1;
    std::vector<int16_t> Samples;  ///< the channels interleaved; empty for a streamed clip

    /// A file's sound longer than this is streamed: music, the radio's tracks.
    static constexpr float kStreamedSeconds = 20;

    /// Sample frames: a sample for each channel.
    size_t Frames() const { return Source ? SourceFrames : Samples.size() / std::max(Channels, 1); }
    /// In seconds, at a pitch of 1.
    float Length() const { return static_cast<float>(Frames()) / static_cast<float>(SampleRate); }
    bool Streamed() const { return Source != nullptr; }
    /// Replaces `into` with up to `count` frames from `first` on, the channels interleaved; fewer at the end. A
    /// streamed clip reads them from its file.
    void Read(size_t first, size_t count, std::vector<int16_t>& into) const;

    /// A mono or stereo WAV file of whole-number or 32-bit float samples; anything else is a `ContentError`.
    static std::shared_ptr<AudioClip> Load(Assets& assets, const std::string& path);
    static AudioClip FromWav(std::string_view bytes, const std::string& path);
    /// A clip that reads the WAV file as it is played and holds none of its sound. `path` names it in errors.
    static std::shared_ptr<AudioClip> Stream(const std::filesystem::path& file, const std::string& path);
    std::string ToWav() const;

    /// A streamed clip's open file and its length in frames, as `Stream` sets them.
    std::shared_ptr<WavStream> Source;
    size_t SourceFrames = 0;
};

}  // namespace engine
