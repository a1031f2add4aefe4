#include "game/foundation/audio/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/scene/Application.h"
#include "game/foundation/save/BaseProfile.h"

namespace game {

SoundManager& SoundManager::instance() {
    return engine::App().State<SoundManager>();
}

SoundManager::SoundManager()
    : soundValue(BaseProfile::ResolveValue("SoundVolume", 1.0f)),
      musicValue(BaseProfile::ResolveValue("MusicVolume", 1.0f)) {}

void SoundManager::SetSoundValue(float value) {
    SoundChanged.Raise(soundMuted ? 0 : value);
    GameSoundChanged.Raise(gameSoundMuted ? 0 : value);
    soundValue = value;
    BaseProfile::StoreValue(value, "SoundVolume");
    ApplyToMixer();
}

void SoundManager::SetMusicValue(float value) {
    MusicChanged.Raise(musicMuted ? 0 : value);
    musicValue = value;
    BaseProfile::StoreValue(value, "MusicVolume");
    ApplyToMixer();
}

void SoundManager::SetValueByType(float value, SoundType type) {
    type == SoundType::Music ? SetMusicValue(value) : SetSoundValue(value);
}

float SoundManager::GetValueByType(SoundType type) const {
    return type == SoundType::Music ? musicValue : soundValue;
}

void SoundManager::SetSoundMuted(bool muted) {
    soundMuted = muted;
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

void SoundManager::ApplyToMixer() const {
    engine::Audio* audio = engine::App().FindState<engine::Audio>();
    if (!audio) return;
    engine::Mixer& mixer = audio->Mixer();
    mixer.Group(engine::Mixer::kSound).Volume = soundValue;
    mixer.Group(engine::Mixer::kSound).Muted = soundMuted;
    mixer.Group(engine::Mixer::kGame).Volume = soundValue;
    mixer.Group(engine::Mixer::kGame).Muted = gameSoundMuted;
    mixer.Group(engine::Mixer::kMusic).Volume = musicValue;
    mixer.Group(engine::Mixer::kMusic).Muted = musicMuted;
}

}  // namespace game
