#pragma once

#include "engine/core/Event.h"

namespace game {

/// The user's sound volume and the mute flag of the game world's sounds, saved in the settings. Listeners of a
/// channel hear its effective volume: the volume, or 0 while the channel is muted.
class SoundManager {
public:
    enum class SoundType { Sound = 0, Music = 1, GameSound = 2 };

    /// Interface and general sounds.
    engine::Event<float> SoundChanged;
    /// The game world's sounds, muted while the game is paused.
    engine::Event<float> GameSoundChanged;

    /// The application's one, made on first use with the stored volume.
    static SoundManager& instance();
    SoundManager();

    /// Tells both channels' listeners, then stores and saves the volume as "SoundVolume".
    void SetSoundValue(float value);
    float GetSoundValue() const { return soundValue; }

    bool GameSoundMuted() const { return gameSoundMuted; }
    /// Sends the stored volume again, so that listeners hear 0 or the volume.
    void SetGameSoundMuted(bool muted);

private:
    bool soundMuted = false;
    bool gameSoundMuted = false;
    float soundValue = 1;
};

}  // namespace game
