/*
 * Holds the sound and music volumes with their mute switches, and passes each change to the mixer,
 * the listeners and the profile. Sound and GameSound share one volume but are muted apart.
 * Changes, mutes included, run through SetSoundValue or SetMusicValue, which store the value, call
 * ApplyToMixer and then raise the events. GetValueByType gives the stored volume, while
 * EffectiveValue gives 0 for a muted channel.
 */
#include "game/foundation/audio/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/scene/Application.h"
#include "game/foundation/save/BaseProfile.h"

namespace game {

SoundManager::SoundManager()
    : soundValue(static_cast<float>(BaseProfile::SoundVolume())), musicValue(BaseProfile::MusicVolume()) {
    ApplyToMixer();
}

SoundManager& SoundManager::instance() {
    return engine::App().State<SoundManager>();
}

void SoundManager::SetSoundValue(float value) {
    soundValue = value;
    // Reads soundValue, so the field is set first; listeners raised below then find the mixer up
    // to date.
    ApplyToMixer();
    // At 0.7 with the game sound muted, SoundChanged gets 0.7, GameSoundChanged gets 0 and the
    // profile gets 0.7, so a mute does not lose the volume.
    SoundChanged.Raise(soundMuted ? 0 : value);
    GameSoundChanged.Raise(gameSoundMuted ? 0 : value);
    BaseProfile::SetSoundVolume(value);
}

void SoundManager::SetMusicValue(float value) {
    musicValue = value;
    ApplyToMixer();
    MusicChanged.Raise(musicMuted ? 0 : value);
    BaseProfile::SetMusicVolume(value);
}

void SoundManager::SetValueByType(float value, SoundType type) {
    if (type == SoundType::Music) {
        SetMusicValue(value);
    } else {
        SetSoundValue(value);
    }
}

float SoundManager::GetValueByType(SoundType type) const {
    return type == SoundType::Music ? musicValue : soundValue;
}

void SoundManager::SetSoundMuted(bool muted) {
    soundMuted = muted;
    // Setting the unchanged volume again sends the new mute state to the mixer and the listeners.
    SetSoundValue(soundValue);
}

void SoundManager::SetGameSoundMuted(bool muted) {
    gameSoundMuted = muted;
    SetSoundValue(soundValue);
}

void SoundManager::SetMusicMuted(bool muted) {
    musicMuted = muted;
    SetMusicValue(musicValue);
}

float SoundManager::EffectiveValue(SoundType type) const {
    switch (type) {
        case SoundType::Music: return musicMuted ? 0 : musicValue;
        case SoundType::GameSound: return gameSoundMuted ? 0 : soundValue;
        case SoundType::Sound: break;
    }
    return soundMuted ? 0 : soundValue;
}

void SoundManager::AddValueChangeByType(SoundType type, engine::Listener<float> listener) {
    switch (type) {
        case SoundType::GameSound: GameSoundChanged.Add(std::move(listener)); break;
        case SoundType::Music: MusicChanged.Add(std::move(listener)); break;
        case SoundType::Sound: SoundChanged.Add(std::move(listener)); break;
    }
}

void SoundManager::PlaySoundAtPosition(std::shared_ptr<const engine::AudioClip> clip, const engine::Vec3& position,
                                       SoundType type) {
    if (!clip) return;
    const auto group = type == SoundType::Music ? engine::Mixer::kMusic : engine::Mixer::kSound;
    // The source volume is 1 because ApplyToMixer has put the channel's volume on the group.
    engine::App().State<engine::Audio>().PlayAt(std::move(clip), position, 1, std::string(group));
}

void SoundManager::ApplyToMixer() const {
    engine::Mixer& mixer = engine::App().State<engine::Audio>().Mixer();
    engine::MixerGroup& sound = mixer.Group(engine::Mixer::kSound);
    sound.Volume = soundValue;
    sound.Muted = soundMuted;
    engine::MixerGroup& game = mixer.Group(engine::Mixer::kGame);
    game.Volume = soundValue;
    game.Muted = gameSoundMuted;
    engine::MixerGroup& music = mixer.Group(engine::Mixer::kMusic);
    music.Volume = musicValue;
    music.Muted = musicMuted;
}

}  // namespace game
