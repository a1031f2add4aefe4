#include "game/foundation/audio/SoundManager.h"

#include "engine/scene/Application.h"
#include "game/foundation/save/BaseProfile.h"

namespace game {

SoundManager& SoundManager::instance() {
    return engine::App().State<SoundManager>();
}

SoundManager::SoundManager() : soundValue(static_cast<float>(BaseProfile::SoundVolume())) {}

void SoundManager::SetSoundValue(float value) {
    SoundChanged.Raise(soundMuted ? 0 : value);
    GameSoundChanged.Raise(gameSoundMuted ? 0 : value);
    soundValue = value;
    BaseProfile::SetSoundVolume(value);
}

void SoundManager::SetGameSoundMuted(bool muted) {
    gameSoundMuted = muted;
    SetSoundValue(soundValue);
}

}  // namespace game
