#pragma once

#include <memory>
#include <string>

#include "engine/audio/Emitter.h"
#include "engine/scene/Component.h"

namespace engine {

struct AudioClip;

/// Plays sounds from its object's place, which it follows every frame. It plays on real time, whatever the time
/// scale, and stops as it goes off.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> Clip;
    float Volume = 1;  ///< 0 to 1
    float Pitch = 1;   ///< speed and pitch together, 0 to `EmitterSettings::kHighestPitch`
    bool Loop = false;
    bool Mute = false;
    bool PlayOnEnable = true;  ///< plays `Clip` each time it comes on
    float SpatialBlend = 0;    ///< 0 for 2D, heard the same anywhere; 1 for 3D, placed and faded by distance
    float MinDistance = 1;     ///< metres within which a 3D sound is at its full volume
    float MaxDistance = 500;   ///< metres from which it is silent
    engine::Rolloff Rolloff = engine::Rolloff::Inverse;
    std::string Group = std::string(Mixer::kSound);  ///< the mixer group it goes through

    static void Describe(Fields<AudioSource>& fields);

    /// Plays `Clip` from the start, or from where `SetTime` put it; nothing while it is off.
    void Play();
    /// Plays `clip` once over whatever plays, at `volumeScale` of the volume; nothing while it is off.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();
    /// Its clip plays and is not paused; one-shots do not count.
    bool IsPlaying() const;
    /// What it plays now, its own clip first, then the one-shots.
    std::span<const Sound> Playing() const;
    /// Seconds into the clip, at a pitch of 1.
    float Time() const;
    void SetTime(float seconds);

    /// Takes on the fields and the object's place; the audio does it every frame while it plays.
    void Follow();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Emitter& Sounds();

    std::shared_ptr<Emitter> emitter;
};

/// The ears of the game, on the camera as a rule. The one that came on last is heard from.
class AudioListener : public Component {
private:
    void OnEnable() override;
};

}  // namespace engine
