#include "engine/audio/detail/SoundOutput.h"

#include <algorithm>
#include <cmath>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/assets/AudioClip.h"
#include "engine/core/Log.h"

namespace engine::detail {
namespace {

constexpr int kStereo = 2;
constexpr float kStraightGainShare = 1;
/// Both channels of a placed voice come from one direction and add up, so each carries half.
constexpr float kPlacedGainShare = 0.5f;

/// The clip as 16-bit stereo: a mono clip is doubled, so that one voice can play it in 2D, in 3D and in between.
std::vector<int16_t> AsStereo(const AudioClip& clip) {
    if (clip.Channels == kStereo) return clip.Samples;
    std::vector<int16_t> stereo(clip.Samples.size() * kStereo);
    for (size_t i = 0; i < clip.Samples.size(); ++i) stereo[kStereo * i] = stereo[kStereo * i + 1] = clip.Samples[i];
    return stereo;
}

int FramesOf(const AudioClip& clip) {
    return static_cast<int>(clip.Samples.size() / std::max(clip.Channels, 1));
}

/// OpenAL's angles run the other way round: positive to the left.
void Place(ALuint source, const VoiceMix& mix) {
    const ALfloat angles[2] = {-mix.Angles.Left, -mix.Angles.Right};
    alSourcefv(source, AL_STEREO_ANGLES, angles);
    alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, mix.Spatial ? AL_TRUE : AL_FALSE);
    alSourcei(source, AL_DIRECT_CHANNELS_SOFT, mix.Spatial ? AL_FALSE : AL_TRUE);
    const float share = mix.Spatial ? kPlacedGainShare : kStraightGainShare;
    alSourcef(source, AL_GAIN, std::clamp(mix.Gain, 0.0f, 1.0f) * share);
    alSourcef(source, AL_PITCH, std::max(mix.Pitch, 0.0f));
    alSourcei(source, AL_LOOPING, mix.Loop ? AL_TRUE : AL_FALSE);
}

}  // namespace

struct SoundOutput::State {
    struct Buffer {
        std::weak_ptr<const AudioClip> Clip;
        const AudioClip* Key = nullptr;
        ALuint Name = 0;
    };
    struct Voice {
        ALuint Source = 0;
        int ClipRate = 1;
        bool Started = false;
    };

    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    LPALCRENDERSAMPLESSOFT RenderSamples = nullptr;
    std::vector<Voice> Voices;
    std::vector<Buffer> Buffers;

    ALuint BufferOf(const std::shared_ptr<const AudioClip>& clip) {
        for (const Buffer& buffer : Buffers) {
            if (buffer.Key == clip.get() && !buffer.Clip.expired()) return buffer.Name;
        }
        Buffer made{clip, clip.get()};
        alGenBuffers(1, &made.Name);
        const std::vector<int16_t> stereo = AsStereo(*clip);
        alBufferData(made.Name, AL_FORMAT_STEREO16, stereo.data(),
                     static_cast<ALsizei>(stereo.size() * sizeof(int16_t)), clip->SampleRate);
        if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
            LogError("The sound '{}' could not be loaded: {}", clip->Name, alGetString(error));
        }
        Buffers.push_back(made);
        return made.Name;
    }
};

std::unique_ptr<SoundOutput> SoundOutput::Open(bool loopback, int voices, int loopbackRate) {
    auto state = std::make_unique<State>();
    int rate = loopbackRate;
    std::vector<ALCint> attributes;
    if (loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        state->RenderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        state->Device = openLoopback ? openLoopback(nullptr) : nullptr;
        if (!state->Device || !state->RenderSamples) return nullptr;
        // The mix a test hears is the plain one: no head filters and no limiter that would bend what it measures.
        attributes = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      loopbackRate,
                      ALC_HRTF_SOFT,
                      ALC_FALSE,
                      ALC_OUTPUT_LIMITER_SOFT,
                      ALC_FALSE};
    } else {
        state->Device = alcOpenDevice(nullptr);
        if (!state->Device) return nullptr;
    }
    attributes.push_back(0);
    state->Context = alcCreateContext(state->Device, attributes.data());
    if (!state->Context) {
        alcCloseDevice(state->Device);
        return nullptr;
    }
    if (!loopback) alcGetIntegerv(state->Device, ALC_FREQUENCY, 1, &rate);
    std::unique_ptr<SoundOutput> output(new SoundOutput(std::move(state), rate));
    output->MakeCurrent();
    // Distance is ours to apply, and so is direction: each voice sits at the listener and is turned by its angles.
    alDistanceModel(AL_NONE);
    for (int i = 0; i < voices; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        output->state->Voices.push_back({source});
    }
    return output;
}

SoundOutput::SoundOutput(std::unique_ptr<State> state, int rate) : state(std::move(state)), rate(rate) {}

SoundOutput::~SoundOutput() {
    MakeCurrent();
    for (const State::Voice& voice : state->Voices) alDeleteSources(1, &voice.Source);
    for (const State::Buffer& buffer : state->Buffers) alDeleteBuffers(1, &buffer.Name);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(state->Context);
    alcCloseDevice(state->Device);
}

void SoundOutput::MakeCurrent() const {
    if (alcGetCurrentContext() != state->Context) alcMakeContextCurrent(state->Context);
}

int SoundOutput::Voices() const {
    return static_cast<int>(state->Voices.size());
}

void SoundOutput::Start(int voice, const std::shared_ptr<const AudioClip>& clip, double at, const VoiceMix& mix) {
    MakeCurrent();
    State::Voice& played = state->Voices[voice];
    alSourceStop(played.Source);
    alSourcei(played.Source, AL_BUFFER, static_cast<ALint>(state->BufferOf(clip)));
    played.ClipRate = clip->SampleRate;
    played.Started = true;
    Place(played.Source, mix);
    const int frame = std::clamp(static_cast<int>(std::lround(at * played.ClipRate)), 0, FramesOf(*clip) - 1);
    alSourcei(played.Source, AL_SAMPLE_OFFSET, frame);
    alSourcePlay(played.Source);
}

void SoundOutput::Mix(int voice, const VoiceMix& mix) {
    MakeCurrent();
    Place(state->Voices[voice].Source, mix);
}

double SoundOutput::Offset(int voice) const {
    MakeCurrent();
    const State::Voice& played = state->Voices[voice];
    ALint playing = AL_STOPPED;
    alGetSourcei(played.Source, AL_SOURCE_STATE, &playing);
    if (playing != AL_PLAYING) return -1;
    ALint frame = 0;
    alGetSourcei(played.Source, AL_SAMPLE_OFFSET, &frame);
    return static_cast<double>(frame) / played.ClipRate;
}

void SoundOutput::Seek(int voice, double at) {
    MakeCurrent();
    const State::Voice& played = state->Voices[voice];
    alSourcei(played.Source, AL_SAMPLE_OFFSET, static_cast<ALint>(std::lround(at * played.ClipRate)));
    // An offset past the end stops the voice; ours then starts it again at the next frame.
    alGetError();
}

void SoundOutput::Stop(int voice) {
    MakeCurrent();
    State::Voice& stopped = state->Voices[voice];
    if (!stopped.Started) return;
    alSourceStop(stopped.Source);
    alSourcei(stopped.Source, AL_BUFFER, 0);
    stopped.Started = false;
}

void SoundOutput::DropUnused() {
    MakeCurrent();
    // A buffer still bound to a voice belongs to a clip that a sound holds, so none of these is.
    std::erase_if(state->Buffers, [](const State::Buffer& buffer) {
        if (!buffer.Clip.expired()) return false;
        alDeleteBuffers(1, &buffer.Name);
        return true;
    });
}

void SoundOutput::Render(int frames, std::vector<float>& into) {
    if (!state->RenderSamples || frames <= 0) return;
    MakeCurrent();
    const size_t at = into.size();
    into.resize(at + static_cast<size_t>(frames) * kStereo);
    state->RenderSamples(state->Device, into.data() + at, frames);
}

}  // namespace engine::detail
