/*
 * Puts the stored volume of the chosen channel on the slider beside it, silently, so that showing
 * the value is not taken for the player's change.
 */
#include "game/foundation/audio/SoundSliderController.h"

#include "engine/core/Fields.h"
#include "engine/ui/Slider.h"

namespace game {

REGISTER_TYPE(SoundSliderController);

void SoundSliderController::Describe(engine::Fields<SoundSliderController>& fields) {
    fields.Add("SoundType", &SoundSliderController::SoundType);
}

void SoundSliderController::OnCreate() {
    if (auto* slider = Get<engine::Slider>()) {
        slider->SetValueSilently(SoundManager::instance().GetValueByType(SoundType));
    }
}

}  // namespace game
