#pragma once

#include <memory>
#include <vector>

#include "engine/audio/Spatial.h"

namespace engine {

struct AudioClip;

namespace detail {

/// What a voice is told each frame.
struct VoiceMix {
    float Gain = 1;
    float Pitch = 1;
    ChannelAngles Angles;
    bool Spatial = false;  ///< false plays the channels straight to the speakers
    bool Loop = false;
};

/// An OpenAL device and context with a fixed set of voices, which play clips uploaded as stereo, or a streamed clip
/// a piece at a time. Every call makes its context current first, so several may live at once.
class SoundOutput {
public:
    /// The default device, or a loopback device that renders only when asked; null when it cannot be opened.
    static std::unique_ptr<SoundOutput> Open(bool loopback, int voices, int loopbackRate);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    int Voices() const;
    int SampleRate() const { return rate; }

    /// Plays `clip` on a voice from `at` seconds in.
    void Start(int voice, const std::shared_ptr<const AudioClip>& clip, double at, const VoiceMix& mix);
    void Mix(int voice, const VoiceMix& mix);
    /// Seconds into its clip; negative once the voice has stopped by itself.
    double Offset(int voice) const;
    /// Silences a voice and lets go of its clip.
    void Stop(int voice);
    /// Reads on the streamed clips that voices play, so that each has a second or two ahead of it; once a frame.
    void Stream();
    /// Lets go of the sound data of clips that nobody holds any more.
    void DropUnused();

    /// Loopback only: mixes `frames` sample frames and appends them to `into`, left and right in turn.
    void Render(int frames, std::vector<float>& into);

private:
    struct State;
    explicit SoundOutput(std::unique_ptr<State> state, int rate);
    void MakeCurrent() const;

    std::unique_ptr<State> state;
    int rate;
};

}  // namespace detail
}  // namespace engine
