/*
 * Ties settings widgets to the volumes kept in SoundManager. A slider takes its channel's stored
 * value when created; a toggle listens to its channel, and a switch by the player goes through
 * OnToggled to SoundManager and back to Show. Widgets are set silently, so that showing a value
 * does not count as a new choice and store it again.
 */
#include "game/foundation/audio/SoundButtonToggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace game {

REGISTER_TYPE(SoundSliderController);
REGISTER_TYPE(SoundButtonToggle);
REGISTER_TYPE(LocalSoundManager);

void SoundSliderController::Describe(engine::Fields<SoundSliderController>& fields) {
    fields.Add("SoundType", &SoundSliderController::SoundType);
}

void SoundSliderController::OnCreate() {
    if (auto* slider = Get<engine::Slider>()) {
        slider->SetValueSilently(SoundManager::instance().GetValueByType(SoundType));
    }
}

void SoundButtonToggle::Describe(engine::Fields<SoundButtonToggle>& fields) {
    fields.Add("ValueSlider", &SoundButtonToggle::ValueSlider);
    fields.Add("Type", &SoundButtonToggle::Type);
    fields.Add("icon", &SoundButtonToggle::icon);
    fields.Add("activeColor", &SoundButtonToggle::activeColor);
    fields.Add("disableColor", &SoundButtonToggle::disableColor);
}

void SoundButtonToggle::OnCreate() {
    toggle = Get<engine::Toggle>();
    SoundManager::instance().AddValueChangeByType(Type, {this, &SoundButtonToggle::Show});
    if (toggle) toggle->ValueChanged.Add(this, &SoundButtonToggle::OnToggled);
}

void SoundButtonToggle::OnStart() {
    Show(SoundManager::instance().GetValueByType(Type));
}

void SoundButtonToggle::Show(float value) {
    if (toggle) toggle->SetIsOnSilently(value > 0);
    if (icon) icon->Colour = value > 0 ? activeColor : disableColor;
}

void SoundButtonToggle::OnToggled(bool on) {
    SoundManager& sound = SoundManager::instance();
    const float stored = sound.GetValueByType(Type);
    // Switching off stores 0, so the earlier level is gone: from 0.8, off and on again gives 0.5.
    // A stored value above 0 is kept as it is.
    const float value = on ? (stored == 0 ? kVolumeWhenSwitchedOn : stored) : 0;
    sound.SetValueByType(value, Type);
    if (ValueSlider) {
        // The slider is moved only when it disagrees with the toggle, so one already above 0 keeps
        // its place.
        if (on && ValueSlider->Value == 0) ValueSlider->SetValueSilently(value);
        if (!on && ValueSlider->Value > 0) ValueSlider->SetValueSilently(0);
    }
    // The change event reports 0 for a muted channel, while this shows the value just chosen.
    Show(value);
}

void LocalSoundManager::Describe(engine::Fields<LocalSoundManager>& fields) {
    fields.Operation("SetSoundVolume", &LocalSoundManager::SetSoundVolume);
    fields.Operation("SetMusicVolume", &LocalSoundManager::SetMusicVolume);
}

void LocalSoundManager::OnStart() {
    SoundManager& sound = SoundManager::instance();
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
