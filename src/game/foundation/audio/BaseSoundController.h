#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

/// Puts its object's audio source on a channel: the world's (`IsInGameSound`) or the interface's, and the music's
/// group as well for a music player, which then plays at `VolumeEffect` times the channel's volume times the music
/// volume. Does nothing without an audio source.
class BaseSoundController : public engine::Component {
public:
    float VolumeEffect = 1;
    bool IsInGameSound = false;
    bool IsMusicPlayer = false;

    static void Describe(engine::Fields<BaseSoundController>& fields);

private:
    void OnCreate() override;
    void OnChanged(float value);

    engine::Ref<engine::AudioSource> source;
};

/// The same for a list of sources, from when it is enabled until it is disabled.
class BaseDinamicSoundController : public engine::Component {
public:
    float VolumeEffect = 1;
    bool IsInGameSound = false;
    bool IsMusicPlayer = false;
    std::vector<engine::Ref<engine::AudioSource>> sources;

    static void Describe(engine::Fields<BaseDinamicSoundController>& fields);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnChanged(float value);
};

/// The group and volume that a controlled source gets for its channel's effective volume `value`. The mixer group
/// carries the channel itself, so only a music player's source takes the channel's volume into its own.
struct ControlledVolume {
    float Volume = 1;
    const char* Group = nullptr;
};
ControlledVolume ControlVolume(float volumeEffect, bool isInGameSound, bool isMusicPlayer, float value);

}  // namespace game
