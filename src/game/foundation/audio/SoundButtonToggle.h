#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/foundation/audio/SoundManager.h"

namespace engine {
class Graphic;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

/// Shows a channel's volume on the slider beside it when it is created.
class SoundSliderController : public engine::Component {
public:
    SoundManager::SoundType SoundType = SoundManager::SoundType::Sound;

    static void Describe(engine::Fields<SoundSliderController>& fields);

private:
    void OnCreate() override;
};

/// An on/off toggle of a channel, beside its toggle widget: on while the channel's volume is above 0. Switching it
/// on gives the stored volume back, or half when that is 0; switching it off sets 0. The linked slider follows.
class SoundButtonToggle : public engine::Component {
public:
    engine::Ref<engine::Slider> ValueSlider;
    SoundManager::SoundType Type = SoundManager::SoundType::Sound;
    engine::Ref<engine::Graphic> icon;
    engine::Color activeColor{1, 1, 1, 1};
    engine::Color disableColor{0.5f, 0.5f, 0.5f, 1};

    static constexpr float kVolumeWhenSwitchedOn = 0.5f;  ///< when the stored volume is 0

    static void Describe(engine::Fields<SoundButtonToggle>& fields);

private:
    void OnCreate() override;
    void OnStart() override;
    void Show(float value);
    void OnToggled(bool on);

    engine::Ref<engine::Toggle> toggle;
};

/// Puts the stored volumes back into the mixer as it first comes on, and takes the settings sliders' values.
class LocalSoundManager : public engine::Component {
public:
    static void Describe(engine::Fields<LocalSoundManager>& fields);

    void SetSoundVolume(float value);
    void SetMusicVolume(float value);

private:
    void OnStart() override;
};

}  // namespace game
