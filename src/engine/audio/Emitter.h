#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/Spatial.h"
#include "engine/core/Math.h"

namespace engine {

struct AudioClip;

/// How an emitter sounds; the designer's fields of an audio source.
struct EmitterSettings {
    float Volume = 1;  ///< 0 to 1
    float Pitch = 1;   ///< speed and pitch together, 0 to `kHighestPitch`
    bool Loop = false;
    float SpatialBlend = 0;   ///< 0 for 2D, heard the same anywhere; 1 for 3D, placed and faded by distance
    float MinDistance = 1;    ///< metres within which a 3D sound is at its full volume
    float MaxDistance = 500;  ///< metres from which it is silent
    engine::Rolloff Rolloff = engine::Rolloff::Inverse;
    std::string Group = std::string(Mixer::kSound);  ///< the mixer group it goes through

    static constexpr float kHighestPitch = 4;
};

/// One playing clip of an emitter.
struct Sound {
    std::shared_ptr<const AudioClip> Clip;
    double At = 0;      ///< seconds into the clip
    float Scale = 1;    ///< a one-shot's share of the emitter's volume
    bool Main = false;  ///< the emitter's own clip, which may loop; else a one-shot
    uint64_t Id = 0;    ///< new for each start, so that a restart is a new sound to whoever follows it
};

/// Where a playhead is after moving on.
struct Playhead {
    double At = 0;
    bool Ended = false;  ///< a clip that does not loop has run out; `At` is then 0
};

/// Moves a playhead `by` seconds of the clip on through a clip `length` seconds long; a loop wraps.
Playhead MovePlayhead(double at, double by, double length, bool loop);

/// A place that plays sounds: one clip of its own, and one-shots over it. It knows nothing of devices: its sounds
/// move on with the time it is given, heard or not, and `Audio` lends them voices.
class Emitter {
public:
    EmitterSettings Settings;
    Vec3 Position = kZero;  ///< metres, in the world

    /// Plays `clip` as its own clip from the start, or from where `SetTime` put it while stopped, ending the one it
    /// played. A null or empty clip stops it.
    void Play(std::shared_ptr<const AudioClip> clip);
    /// Plays `clip` once over whatever plays, at `volumeScale` of the emitter's volume, with its pitch and place.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    /// Ends its own clip and the one-shots.
    void Stop();
    /// Holds every sound where it is; `Play` starts over, `UnPause` goes on.
    void Pause() { paused = true; }
    void UnPause() { paused = false; }
    bool Paused() const { return paused; }

    /// Its own clip plays, and is not paused.
    bool IsPlaying() const;
    /// Anything plays, one-shots included, paused or not.
    bool Busy() const { return !sounds.empty(); }
    /// The last clip it played as its own.
    const std::shared_ptr<const AudioClip>& Clip() const { return clip; }

    /// Seconds into its own clip; where the next `Play` starts while it is stopped.
    double Time() const;
    /// Moves its own clip to `seconds`, kept within the clip; while stopped, sets where the next `Play` starts.
    void SetTime(double seconds);

    /// Moves every sound on by `realSeconds` at its pitch, and ends those that run out.
    void Advance(double realSeconds);
    /// Its own clip first.
    std::span<const Sound> Sounds() const { return sounds; }
    /// The pitch its sounds play at.
    float Pitch() const { return Clamp(Settings.Pitch, 0.0f, EmitterSettings::kHighestPitch); }

private:
    Sound* Main();
    const Sound* Main() const;

    std::vector<Sound> sounds;
    std::shared_ptr<const AudioClip> clip;
    double start = 0;  ///< where the next `Play` begins
    bool paused = false;
};

}  // namespace engine
