#pragma once

#include "engine/scene/Component.h"
#include "game/foundation/audio/SoundManager.h"

namespace game {

/// Shows the stored volume of its channel on the slider on its object when it is created.
class SoundSliderController : public engine::Component {
public:
    SoundManager::SoundType SoundType = SoundManager::SoundType::Sound;

    static void Describe(engine::Fields<SoundSliderController>& fields);

private:
    void OnCreate() override;
};

}  // namespace game
