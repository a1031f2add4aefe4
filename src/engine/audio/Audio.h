#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Emitter.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Subsystem.h"

namespace engine {

struct AudioClip;
class AudioListener;
class AudioSource;

namespace detail {
class SoundOutput;
}

enum class AudioOutput {
    Device,    ///< the system's default sound device
    Loopback,  ///< a device that mixes only into memory, for tests to listen to
    Silent,    ///< none: sounds still play through in time, unheard
};

struct AudioSettings {
    AudioOutput Output = AudioOutput::Device;
    /// Sounds that can be heard at once; the quietest of the rest wait, moving on unheard.
    int Voices = 32;
    int LoopbackRate = 48000;  ///< sample frames a second
};

/// The sound of the game, read with `App().State<Audio>()`: a mixer, the listener, and the emitters of every audio
/// source. Sounds play on real time, whatever the time scale, and move on whether or not a device hears them: with
/// no device they keep time all the same, end and loop. Only the loudest few at a time take one of the device's
/// voices; a sound that gets one later starts it where it has got to.
class Audio : public Subsystem {
public:
    /// The default device, or silence when there is none.
    Audio() : Audio(AudioSettings{}) {}
    explicit Audio(const AudioSettings& settings);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// What it ended up with: `Silent` when the device it was asked for could not be opened.
    AudioOutput Output() const { return output; }
    engine::Mixer& Mixer() { return mixer; }

    /// Where the ears are when no listener component is on.
    void SetListener(const Vec3& position, const Quat& rotation);

    /// An emitter that plays for as long as its holder keeps it.
    std::shared_ptr<Emitter> CreateEmitter();
    /// Plays a clip once in 3D at a point, from an emitter of its own that goes with the sound.
    Emitter& PlayAt(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volume = 1,
                    std::string group = std::string(Mixer::kGame));

    /// Moves every sound on by `realSeconds`: hands out the voices, tells them where and how loud, and, on a
    /// loopback device, mixes that long into the capture.
    void Advance(float realSeconds);

    /// Loopback only: what has been mixed since the last call, left and right in turn, at `SampleRate`. The capture
    /// keeps the last `kCaptureSeconds` of it.
    std::vector<float> TakeMix();
    int SampleRate() const;
    static constexpr float kCaptureSeconds = 60;

    /// The device's voices, and how many play now.
    int VoiceCount() const;
    int VoicesInUse() const;

    // The frame: sources and the listener follow their objects, then the sounds move on by the frame's real time.
    void Animate(float delta, float realDelta) override;
    void Prepare() override;

    /// Called by the components as they come on.
    void Enlist(AudioSource& source);
    void Enlist(AudioListener& listener);

private:
    struct Candidate;

    void FollowComponents();
    std::vector<Candidate> Gather();
    void HandOutVoices(std::vector<Candidate>& candidates);
    void Capture(float realSeconds);
    int GroupOf(Emitter& emitter);

    AudioOutput output;
    std::unique_ptr<detail::SoundOutput> device;
    engine::Mixer mixer;
    Vec3 listenerPosition = kZero;
    Quat listenerRotation = kIdentity;

    std::vector<std::weak_ptr<Emitter>> emitters;
    std::vector<std::shared_ptr<Emitter>> oneOffs;  ///< those of `PlayAt`
    std::vector<uint64_t> voiceSounds;              ///< the id of the sound each voice plays; 0 when free
    std::vector<Ref<AudioSource>> sources;
    std::vector<Ref<AudioListener>> listeners;  ///< the newest last
    std::vector<std::string> unknownGroups;     ///< named by an emitter and reported once

    std::vector<float> capture;
    double unrendered = 0;  ///< sample frames owed to the capture
    float frameSeconds = 0;
};

}  // namespace engine
