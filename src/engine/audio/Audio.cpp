/*
 * Decides each frame which sounds get one of the device's few voices. Animate notes the frame's
 * real time; Prepare lets sources and the listener follow their objects and then calls Advance.
 * That gathers the audible sounds, ranks them by loudness, starts, stops or corrects voices, and
 * only then moves the emitters on. The emitters keep the time and the voices are made to follow,
 * so sounds run on without a voice or a device. `voiceSounds` ties the two together, by sound id.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <unordered_map>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/detail/SoundOutput.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {

/// Quieter than this (-80 dB) a sound takes no voice.
constexpr float kInaudible = 1e-4f;
/// A sound that has a voice keeps it against one up to this much louder, so that two alike do not swap every frame.
constexpr float kKeepBias = 1.5f;
/// Seconds a voice may stray from its sound's time before it is put back.
constexpr double kStray = 0.1;
constexpr int kStereo = 2;

/// How far apart two places in a clip are, the short way round a loop.
double Apart(double a, double b, double length, bool loop) {
    // In a loop of 10 seconds, 9.95 and 0.02 are 0.07 apart and not 9.93.
    const double apart = std::abs(a - b);
    return loop ? std::min(apart, length - apart) : apart;
}

}  // namespace

struct Audio::Candidate {
    std::shared_ptr<const Emitter> Owner;  ///< keeps `Played` in place
    const Sound* Played = nullptr;
    detail::VoiceMix Mix;
    // Starts as the loudness and is raised for sounds that already have a voice. It affects only
    // the ranking, not the volume in `Mix`.
    float Priority = 0;
    int Voice = -1;
};

Audio::Audio(const AudioSettings& settings) : output(settings.Output) {
    if (output != AudioOutput::Silent) {
        const bool loopback = output == AudioOutput::Loopback;
        device = detail::SoundOutput::Open(loopback, std::max(settings.Voices, 0), settings.LoopbackRate);
        if (!device && loopback) LogError("The loopback sound device could not be opened");
        if (!device && !loopback) LogWarning("There is no sound device: the game plays in silence");
        if (!device) output = AudioOutput::Silent;
    }
    // Sized by what the device reports, not by what was asked for. Without a device it is empty,
    // so HandOutVoices never gets as far as using one.
    voiceSounds.assign(device ? device->Voices() : 0, 0);
}

// Defined here because the header only declares SoundOutput, and deleting it takes the full type.
Audio::~Audio() = default;

void Audio::SetListener(const Vec3& position, const Quat& rotation) {
    listenerPosition = position;
    listenerRotation = rotation;
}

std::shared_ptr<Emitter> Audio::CreateEmitter() {
    auto made = std::make_shared<Emitter>();
    // Only a weak pointer is kept, so the caller's pointer decides how long the emitter lives.
    emitters.push_back(made);
    return made;
}

Emitter& Audio::PlayAt(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volume, std::string group) {
    std::shared_ptr<Emitter> made = CreateEmitter();
    made->Position = position;
    made->Settings.Volume = volume;
    made->Settings.SpatialBlend = 1;
    made->Settings.Group = std::move(group);
    made->Play(std::move(clip));
    // Keeps the emitter alive in place of a holder. The returned reference is good until an
    // Advance finds the sound over and lets go.
    oneOffs.push_back(made);
    return *made;
}

int Audio::SampleRate() const {
    return device ? device->SampleRate() : 0;
}

int Audio::VoiceCount() const {
    return static_cast<int>(voiceSounds.size());
}

int Audio::VoicesInUse() const {
    return static_cast<int>(std::ranges::count_if(voiceSounds, [](uint64_t sound) { return sound != 0; }));
}

std::vector<float> Audio::TakeMix() {
    return std::exchange(capture, {});
}

void Audio::Enlist(AudioSource& source) {
    if (std::ranges::find(sources, &source) == sources.end()) sources.emplace_back(source);
}

void Audio::Enlist(AudioListener& listener) {
    // A listener that comes on again moves to the end and so counts as the newest.
    std::erase(listeners, &listener);
    listeners.emplace_back(listener);
}

void Audio::Animate(float /*delta*/, float realDelta) {
    frameSeconds = realDelta;
}

void Audio::Prepare() {
    FollowComponents();
    // The time is used up here, so a second Prepare without an Animate between them moves nothing.
    Advance(std::exchange(frameSeconds, 0.0f));
}

void Audio::FollowComponents() {
    std::erase_if(sources, [](const Ref<AudioSource>& source) { return !source; });
    for (const Ref<AudioSource>& source : sources) source->Follow();

    std::erase_if(listeners, [](const Ref<AudioListener>& listener) { return !listener; });
    // The newest listener that is on wins. If none is, the last position set stays in force.
    for (auto listener = listeners.rbegin(); listener != listeners.rend(); ++listener) {
        if (!(*listener)->IsActiveAndEnabled()) continue;
        const Object& ears = (*listener)->Owner();
        SetListener(ears.Position(), ears.Rotation());
        break;
    }
}

void Audio::Advance(float realSeconds) {
    // Negative or non-finite times count as zero, so sounds never run backwards.
    const float seconds = std::isfinite(realSeconds) ? std::max(realSeconds, 0.0f) : 0;
    // One-offs are let go first, so that the next line can already drop their expired entries.
    std::erase_if(oneOffs, [](const std::shared_ptr<Emitter>& emitter) { return !emitter->Busy(); });
    std::erase_if(emitters, [](const std::weak_ptr<Emitter>& emitter) { return emitter.expired(); });

    std::vector<Candidate> candidates = Gather();
    HandOutVoices(candidates);
    if (device) {
        device->Stream();
        device->DropUnused();
    }
    // Mixed before the emitters move on, so the capture covers this step from the places the
    // voices were just given.
    Capture(seconds);
    for (const std::weak_ptr<Emitter>& emitter : emitters) {
        if (const std::shared_ptr<Emitter> held = emitter.lock()) held->Advance(seconds);
    }
}

// Falls back to the master for an unknown name, which is logged the first time only and not every
// frame.
int Audio::GroupOf(Emitter& emitter) {
    const int group = mixer.Find(emitter.Settings.Group);
    if (group >= 0) return group;
    if (std::ranges::find(unknownGroups, emitter.Settings.Group) == unknownGroups.end()) {
        LogError("There is no mixer group '{}': its sounds go straight to the master", emitter.Settings.Group);
        unknownGroups.push_back(emitter.Settings.Group);
    }
    return mixer.Find(Mixer::kMaster);
}

std::vector<Audio::Candidate> Audio::Gather() {
    std::vector<Candidate> candidates;
    for (const std::weak_ptr<Emitter>& weak : emitters) {
        const std::shared_ptr<Emitter> emitter = weak.lock();
        // A paused emitter offers no candidates, so its voices go to others. When it resumes, its
        // sounds compete again and start from where they stopped.
        if (!emitter || !emitter->Busy() || emitter->Paused()) continue;
        const EmitterSettings& settings = emitter->Settings;
        const float blend = Clamp01(settings.SpatialBlend);
        const Vec3 heard = ListenerSpace(listenerPosition, listenerRotation, emitter->Position);
        const float gain =
            Clamp01(settings.Volume) * mixer.Gain(GroupOf(*emitter)) *
            SpatialGain(blend, settings.Rolloff, Length(heard), settings.MinDistance, settings.MaxDistance);
        const ChannelAngles angles = PanAngles(Azimuth(heard), blend);
        for (const Sound& sound : emitter->Sounds()) {
            const float loudness = std::min(gain * sound.Scale, 1.0f);
            // Written as a negation so that a NaN loudness is skipped as well.
            if (!(loudness > kInaudible)) continue;
            // Only the main sound loops; one-shots from the same emitter play once.
            const bool loop = sound.Main && settings.Loop;
            candidates.push_back({emitter, &sound, {loudness, emitter->Pitch(), angles, blend > 0, loop}, loudness});
        }
    }
    return candidates;
}

void Audio::HandOutVoices(std::vector<Candidate>& candidates) {
    std::unordered_map<uint64_t, int> voiceOf;
    for (int voice = 0; voice < VoiceCount(); ++voice) {
        if (voiceSounds[voice] != 0) voiceOf[voiceSounds[voice]] = voice;
    }
    for (Candidate& candidate : candidates) {
        if (const auto found = voiceOf.find(candidate.Played->Id); found != voiceOf.end()) {
            candidate.Voice = found->second;
            // A playing sound at 0.4 ranks as 0.6: a newcomer at 0.55 has to wait, one at 0.65
            // takes the voice.
            candidate.Priority *= kKeepBias;
        }
    }
    // The loudest first; between equals, the one that started first.
    std::ranges::sort(candidates, [](const Candidate& a, const Candidate& b) {
        return a.Priority != b.Priority ? a.Priority > b.Priority : a.Played->Id < b.Played->Id;
    });
    const auto heard = std::span(candidates).first(std::min<size_t>(candidates.size(), voiceSounds.size()));

    // Voices of sounds that ended or fell behind go first, so that those that come up can have them.
    std::vector<bool> kept(voiceSounds.size(), false);
    for (const Candidate& candidate : heard) {
        if (candidate.Voice >= 0) kept[candidate.Voice] = true;
    }
    for (int voice = 0; voice < VoiceCount(); ++voice) {
        if (kept[voice] || voiceSounds[voice] == 0) continue;
        device->Stop(voice);
        voiceSounds[voice] = 0;
    }

    // `free` only moves up and cannot run past the end: no more sounds are heard than there are
    // voices, and all voices not kept were freed above.
    int free = 0;
    for (Candidate& candidate : heard) {
        const Sound& sound = *candidate.Played;
        if (candidate.Voice < 0) {
            while (voiceSounds[free] != 0) ++free;
            device->Start(free, sound.Clip, sound.At, candidate.Mix);
            voiceSounds[free] = sound.Id;
            continue;
        }
        device->Mix(candidate.Voice, candidate.Mix);
        const double at = device->Offset(candidate.Voice);
        const double length = sound.Clip->Length();
        // With a negative offset there is no place to compare, so the sound is started again only
        // if more than `kStray` seconds of it are left. Otherwise a voice is put back once it has
        // strayed too far.
        if (at < 0 ? length - sound.At > kStray : Apart(at, sound.At, length, candidate.Mix.Loop) > kStray) {
            device->Start(candidate.Voice, sound.Clip, sound.At, candidate.Mix);
        }
    }
}

void Audio::Capture(float realSeconds) {
    if (output != AudioOutput::Loopback) return;
    // Whole frames are rendered and the fraction is carried over: 0.0167 s at 48000 is 801.6
    // frames, so 801 now and 0.6 for later. Without that the capture would slowly fall behind.
    unrendered += static_cast<double>(realSeconds) * device->SampleRate();
    const auto frames = static_cast<int>(unrendered);
    unrendered -= frames;
    device->Render(frames, capture);
    // Counted in samples, two for each frame, so cutting from the front keeps left and right in
    // step.
    const auto kept = static_cast<size_t>(kCaptureSeconds * static_cast<float>(device->SampleRate())) * kStereo;
    if (capture.size() > kept) capture.erase(capture.begin(), capture.end() - static_cast<std::ptrdiff_t>(kept));
}

}  // namespace engine
