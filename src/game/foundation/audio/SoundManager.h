#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
struct AudioClip;
class Mixer;
}  // namespace engine

namespace game {

/// The user's two volumes, the sound and the music, with a mute flag for each of the three channels: Sound (the
/// interface and general sounds), GameSound (the world, muted while the game is paused) and Music. The volumes are
/// kept in the settings ("SoundVolume", "MusicVolume").
///
/// The volumes reach the speakers through the mixer: the groups Sound, Game and Music carry the channels' effective
/// volumes, so a source needs only its own factor and its group. Listeners hear each change of their channel's
/// effective volume: the volume, or 0 while the channel is muted.
///
/// One for the application, made on first use of `instance`; a restart reads the volumes again.
class SoundManager {
public:
    enum class SoundType { Sound, Music, GameSound };

    SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    static SoundManager& instance();

    engine::Event<float> SoundChanged;
    engine::Event<float> GameSoundChanged;
    engine::Event<float> MusicChanged;

    /// Tells the Sound and then the GameSound listeners, then stores the volume.
    void SetSoundValue(float value);
    /// Tells the Music listeners, then stores the volume.
    void SetMusicValue(float value);
    /// The music's for Music, the sound's for every other type.
    void SetValueByType(float value, SoundType type);
    float GetValueByType(SoundType type) const;
    float GetSoundValue() const { return soundValue; }
    float GetMusicValue() const { return musicValue; }

    bool GameSoundMuted() const { return gameSoundMuted; }
    bool MusicMuted() const { return musicMuted; }
    /// Setting a flag sends its channel's stored volume again, so its listeners hear 0 or the volume.
    void SetSoundMuted(bool muted);
    void SetGameSoundMuted(bool muted);
    void SetMusicMuted(bool muted);

    /// The channel's effective volume now, as its listeners last heard it.
    float EffectiveValue(SoundType type) const;

    void AddValueChangeByType(SoundType type, engine::Listener<float> listener);

    /// Plays a clip once at a point, through the music's group for Music and otherwise the sound's.
    static void PlaySoundAtPosition(std::shared_ptr<const engine::AudioClip> clip, const engine::Vec3& position,
                                    SoundType type);

private:
    void ApplyToMixer() const;

    bool soundMuted = false;
    bool gameSoundMuted = false;
    bool musicMuted = false;
    float soundValue = 1;
    float musicValue = 1;
};

}  // namespace game
