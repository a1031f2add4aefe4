#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Slider;
}

namespace game {

/// The settings' slider of the camera's turning speed. The third-person, flight and vehicle cameras multiply their
/// turning by the value.
class CameraSensitivitySlider : public engine::Component {
public:
    engine::Ref<engine::Slider> valueSlider;

    static void Describe(engine::Fields<CameraSensitivitySlider>& fields);

    /// What the cameras multiply by: the stored "cameraSensitivity", 1 unless the player changed it.
    static float GetSensitivityValue();
    static void SetSensitivityValue(float value);

    /// The slider's change handler: the new value, kept by the settings.
    void SetValue(float value);
    /// Adds to the slider's value, for plus and minus buttons.
    void ChangeSlider(float value);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
