/*
 * Gives audio sources their mixer group and volume and keeps them current as a sound channel
 * changes. Both components pick a channel with ChannelOf, apply its effective value at once and
 * then listen to SoundManager, whose changes come back through OnChanged. There ControlVolume
 * works out the group and volume, and Apply writes them to the source. One component serves the
 * source on its own object from creation, the other a list of sources while it is enabled.
 */
#include "game/foundation/audio/BaseSoundController.h"

#include "engine/audio/AudioSource.h"
#include "game/foundation/audio/SoundManager.h"

namespace game {
namespace {

SoundManager::SoundType ChannelOf(bool isInGameSound) {
    return isInGameSound ? SoundManager::SoundType::GameSound : SoundManager::SoundType::Sound;
}

void Apply(engine::AudioSource& source, const ControlledVolume& controlled) {
    source.Group = controlled.Group;
    source.Volume = controlled.Volume;
}

}  // namespace

REGISTER_TYPE(BaseSoundController);
REGISTER_TYPE(BaseDinamicSoundController);

// With volumeEffect 0.5 and value 0.8, a music player's source gets 0.4 in the music group, while
// another source gets 0.5 in a group whose own volume is already 0.8. Multiplying there too would
// count the channel twice.
ControlledVolume ControlVolume(float volumeEffect, bool isInGameSound, bool isMusicPlayer, float value) {
    if (isMusicPlayer) return {volumeEffect * value, engine::Mixer::kMusic.data()};
    return {volumeEffect, isInGameSound ? engine::Mixer::kGame.data() : engine::Mixer::kSound.data()};
}

void BaseSoundController::Describe(engine::Fields<BaseSoundController>& fields) {
    fields.Add("VolumeEffect", &BaseSoundController::VolumeEffect);
    fields.Add("IsInGameSound", &BaseSoundController::IsInGameSound);
    fields.Add("IsMusicPlayer", &BaseSoundController::IsMusicPlayer);
}

void BaseSoundController::OnCreate() {
    source = Get<engine::AudioSource>();
    if (!source) return;
    SoundManager& sound = SoundManager::instance();
    const SoundManager::SoundType channel = ChannelOf(IsInGameSound);
    // Applied by hand so that the source need not wait for the next change to get its group and
    // volume.
    OnChanged(sound.EffectiveValue(channel));
    sound.AddValueChangeByType(channel, {this, &BaseSoundController::OnChanged});
}

void BaseSoundController::OnChanged(float value) {
    if (source) Apply(*source, ControlVolume(VolumeEffect, IsInGameSound, IsMusicPlayer, value));
}

void BaseDinamicSoundController::Describe(engine::Fields<BaseDinamicSoundController>& fields) {
    fields.Add("VolumeEffect", &BaseDinamicSoundController::VolumeEffect);
    fields.Add("IsInGameSound", &BaseDinamicSoundController::IsInGameSound);
    fields.Add("IsMusicPlayer", &BaseDinamicSoundController::IsMusicPlayer);
    fields.Add("sources", &BaseDinamicSoundController::sources);
}

void BaseDinamicSoundController::OnEnable() {
    SoundManager& sound = SoundManager::instance();
    const SoundManager::SoundType channel = ChannelOf(IsInGameSound);
    OnChanged(sound.EffectiveValue(channel));
    sound.AddValueChangeByType(channel, {this, &BaseDinamicSoundController::OnChanged});
}

void BaseDinamicSoundController::OnDisable() {
    SoundManager& sound = SoundManager::instance();
    // Both events are cleared because IsInGameSound may have changed since OnEnable chose one of
    // them.
    sound.SoundChanged.Remove(this, &BaseDinamicSoundController::OnChanged);
    sound.GameSoundChanged.Remove(this, &BaseDinamicSoundController::OnChanged);
}

void BaseDinamicSoundController::OnChanged(float value) {
    const ControlledVolume controlled = ControlVolume(VolumeEffect, IsInGameSound, IsMusicPlayer, value);
    for (const auto& source : sources) {
        if (source) Apply(*source, controlled);
    }
}

}  // namespace game
