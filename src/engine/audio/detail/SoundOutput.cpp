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

/// A streamed clip is played from a queue of this many pieces of this many seconds, refilled each frame: enough
/// for the longest frames, those that load a scene.
constexpr int kStreamPieces = 4;
constexpr double kStreamPieceSeconds = 0.5;

/// Samples as 16-bit stereo: mono ones are doubled, so that one voice can play them in 2D, in 3D and in between.
std::vector<int16_t> AsStereo(std::vector<int16_t> samples, int channels) {
    if (channels == kStereo) return samples;
    std::vector<int16_t> stereo(samples.size() * kStereo);
    for (size_t i = 0; i < samples.size(); ++i) stereo[kStereo * i] = stereo[kStereo * i + 1] = samples[i];
    return stereo;
}

void Fill(ALuint buffer, const std::vector<int16_t>& stereo, int rate) {
    alBufferData(buffer, AL_FORMAT_STEREO16, stereo.data(), static_cast<ALsizei>(stereo.size() * sizeof(int16_t)),
                 rate);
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
}

}  // namespace

struct SoundOutput::State {
    struct Buffer {
        std::weak_ptr<const AudioClip> Clip;
        const AudioClip* Key = nullptr;
        ALuint Name = 0;
    };
    /// A queued piece of a streamed clip: where in the clip it begins, and how long it is.
    struct Piece {
        ALuint Name = 0;
        size_t First = 0;
        size_t Frames = 0;
    };
    struct Voice {
        ALuint Source = 0;
        int ClipRate = 1;
        bool Started = false;
        // Playing a streamed clip: the clip, its pieces in the queue in order, the buffers free for the next, and
        // the frame to read next.
        std::shared_ptr<const AudioClip> Streamed;
        std::vector<Piece> Queued;
        std::vector<ALuint> Spare;
        size_t Next = 0;
        bool Loop = false;

        /// Queues pieces until there are enough or the clip is read to its end.
        void TopUp() {
            const size_t frames = Streamed->Frames();
            const auto pieceFrames = static_cast<size_t>(kStreamPieceSeconds * Streamed->SampleRate);
            std::vector<int16_t> samples;
            while (!Spare.empty() && (Next < frames || Loop)) {
                if (Next >= frames) Next = 0;
                Streamed->Read(Next, pieceFrames, samples);
                const Piece piece{Spare.back(), Next, samples.size() / std::max(Streamed->Channels, 1)};
                Spare.pop_back();
                Fill(piece.Name, AsStereo(std::move(samples), Streamed->Channels), Streamed->SampleRate);
                alSourceQueueBuffers(Source, 1, &piece.Name);
                Queued.push_back(piece);
                Next += piece.Frames;
            }
        }
        /// Takes the pieces played out of the queue.
        void TakePlayed() {
            ALint played = 0;
            alGetSourcei(Source, AL_BUFFERS_PROCESSED, &played);
            for (ALint i = 0; i < played && !Queued.empty(); ++i) {
                ALuint name = 0;
                alSourceUnqueueBuffers(Source, 1, &name);
                Spare.push_back(name);
                Queued.erase(Queued.begin());
            }
        }
        /// Empties the queue and lets go of the clip.
        void EndStream() {
            alSourcei(Source, AL_BUFFER, 0);
            for (const Piece& piece : Queued) Spare.push_back(piece.Name);
            Queued.clear();
            Streamed.reset();
        }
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
        Fill(made.Name, AsStereo(clip->Samples, clip->Channels), clip->SampleRate);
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
        State::Voice& voice = output->state->Voices.emplace_back();
        voice.Source = source;
    }
    return output;
}

SoundOutput::SoundOutput(std::unique_ptr<State> state, int rate) : state(std::move(state)), rate(rate) {}

SoundOutput::~SoundOutput() {
    MakeCurrent();
    for (State::Voice& voice : state->Voices) {
        alDeleteSources(1, &voice.Source);
        for (const State::Piece& piece : voice.Queued) voice.Spare.push_back(piece.Name);
        if (!voice.Spare.empty()) alDeleteBuffers(static_cast<ALsizei>(voice.Spare.size()), voice.Spare.data());
    }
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
    played.EndStream();
    played.ClipRate = clip->SampleRate;
    played.Started = true;
    played.Loop = mix.Loop;
    Place(played.Source, mix);
    const auto last = static_cast<long>(clip->Frames()) - 1;
    const auto frame = static_cast<size_t>(std::clamp(std::lround(at * played.ClipRate), 0L, last));
    if (clip->Streamed()) {
        alSourcei(played.Source, AL_LOOPING, AL_FALSE);  // the queue is looped as it is read
        if (played.Spare.empty()) {
            played.Spare.resize(kStreamPieces);
            alGenBuffers(kStreamPieces, played.Spare.data());
        }
        played.Streamed = clip;
        played.Next = frame;
        played.TopUp();
    } else {
        alSourcei(played.Source, AL_LOOPING, mix.Loop ? AL_TRUE : AL_FALSE);
        alSourcei(played.Source, AL_BUFFER, static_cast<ALint>(state->BufferOf(clip)));
        alSourcei(played.Source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
    }
    alSourcePlay(played.Source);
}

void SoundOutput::Mix(int voice, const VoiceMix& mix) {
    MakeCurrent();
    State::Voice& played = state->Voices[voice];
    Place(played.Source, mix);
    played.Loop = mix.Loop;
    if (!played.Streamed) alSourcei(played.Source, AL_LOOPING, mix.Loop ? AL_TRUE : AL_FALSE);
}

double SoundOutput::Offset(int voice) const {
    MakeCurrent();
    const State::Voice& played = state->Voices[voice];
    ALint playing = AL_STOPPED;
    alGetSourcei(played.Source, AL_SOURCE_STATE, &playing);
    if (playing != AL_PLAYING) return -1;
    ALint frame = 0;
    alGetSourcei(played.Source, AL_SAMPLE_OFFSET, &frame);
    if (!played.Streamed) return static_cast<double>(frame) / played.ClipRate;
    // Counted from the start of the queue, the pieces played out but not yet taken from it included.
    auto left = static_cast<size_t>(std::max(frame, 0));
    for (const State::Piece& piece : played.Queued) {
        if (left < piece.Frames) return static_cast<double>(piece.First + left) / played.ClipRate;
        left -= piece.Frames;
    }
    return -1;
}

void SoundOutput::Stop(int voice) {
    MakeCurrent();
    State::Voice& stopped = state->Voices[voice];
    if (!stopped.Started) return;
    alSourceStop(stopped.Source);
    stopped.EndStream();
    stopped.Started = false;
}

void SoundOutput::Stream() {
    MakeCurrent();
    for (State::Voice& voice : state->Voices) {
        if (!voice.Streamed) continue;
        voice.TakePlayed();
        voice.TopUp();
        ALint playing = AL_STOPPED;
        alGetSourcei(voice.Source, AL_SOURCE_STATE, &playing);
        // A queue that ran dry in a long frame plays on from where it is.
        if (playing != AL_PLAYING && !voice.Queued.empty()) alSourcePlay(voice.Source);
    }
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
