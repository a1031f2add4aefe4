#pragma once

#include "engine/scene/Component.h"

namespace game {

/// Sits in each scene with sound: when it starts it applies the stored volumes; sliders call it.
class LocalSoundManager : public engine::Component {
public:
    static void Describe(engine::Fields<LocalSoundManager>& fields);

    void SetSoundVolume(float value);
    void SetMusicVolume(float value);

private:
    void OnStart() override;
};

}  // namespace game
