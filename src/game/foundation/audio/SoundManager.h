#pragma once

#include "engine/core/Event.h"

namespace game {

/// The player's two volumes, sound and music, with a mute flag for each channel: Sound (the interface and general
/// sounds), GameSound (the world, muted while the game is paused) and Music. Listeners hear the effective volume of
/// their channel: the volume, or 0 while it is muted. The engine's mixer groups follow.
class SoundManager {
public:
    enum class SoundType { Sound, Music, GameSound };

    /// Made on first use, with the stored volumes.
    static SoundManager& instance();
    SoundManager();

    engine::Event<float> SoundChanged;
    engine::Event<float> GameSoundChanged;
    engine::Event<float> MusicChanged;

    /// Tells the Sound and GameSound listeners, then stores it as "SoundVolume".
    void SetSoundValue(float value);
    /// Tells the Music listeners, then stores it as "MusicVolume".
    void SetMusicValue(float value);
    float GetSoundValue() const { return soundValue; }
    float GetMusicValue() const { return musicValue; }
    void SetValueByType(float value, SoundType type);
    float GetValueByType(SoundType type) const;

    bool SoundMuted() const { return soundMuted; }
    bool GameSoundMuted() const { return gameSoundMuted; }
    bool MusicMuted() const { return musicMuted; }
    /// Each sends its channel's volume again, so that its listeners hear 0 or the volume.
    void SetSoundMuted(bool muted);
    void SetGameSoundMuted(bool muted);
    void SetMusicMuted(bool muted);

    /// Sets the engine's mixer groups to the effective volumes.
    void ApplyToMixer() const;

private:
    bool soundMuted = false;
    bool gameSoundMuted = false;
    bool musicMuted = false;
    float soundValue = 1;
    float musicValue = 1;
};

}  // namespace game
