/*
 * Pushes the stored sound and music volumes through SoundManager when the component starts, and
 * passes new volumes on to it.
 */
#include "game/foundation/audio/LocalSoundManager.h"

#include "engine/core/Fields.h"
#include "game/foundation/audio/SoundManager.h"

namespace game {

REGISTER_TYPE(LocalSoundManager);

void LocalSoundManager::Describe(engine::Fields<LocalSoundManager>& fields) {
    fields.Operation("SetSoundVolume", &LocalSoundManager::SetSoundVolume);
    fields.Operation("SetMusicVolume", &LocalSoundManager::SetMusicVolume);
}

void LocalSoundManager::OnStart() {
    SoundManager& sound = SoundManager::instance();
    // Writing the same value back still has an effect: the setter refreshes the mixer and raises
    // the change events for listeners.
    sound.SetSoundValue(sound.GetSoundValue());
    sound.SetMusicValue(sound.GetMusicValue());
}

void LocalSoundManager::SetSoundVolume(float value) {
    SoundManager::instance().SetSoundValue(value);
}

void LocalSoundManager::SetMusicVolume(float value) {
    SoundManager::instance().SetMusicValue(value);
}

}  // namespace game
