/*
 * Ties a slider to the camera sensitivity in the shared quality state. Enabling loads the value
 * and then subscribes, the slider's changes go out through `QualityManager`, and disabling
 * unsubscribes. The static getter and setter need no slider.
 */
#include "game/input/touch/CameraSensitivitySlider.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/ui/Slider.h"
#include "game/foundation/Instances.h"
#include "game/foundation/quality/QualityManager.h"

namespace game {

REGISTER_TYPE(CameraSensitivitySlider);

void CameraSensitivitySlider::Describe(engine::Fields<CameraSensitivitySlider>& fields) {
    fields.Add("valueSlider", &CameraSensitivitySlider::valueSlider).Required();
    fields.Operation("SetValue", &CameraSensitivitySlider::SetValue);
    fields.Operation("ChangeSlider", &CameraSensitivitySlider::ChangeSlider);
}

float CameraSensitivitySlider::GetSensitivityValue() {
    QualityState& quality = QualityManager::State();
    // The quality settings copy the stored value in as they start; a scene without them reads it from the store.
    if (!Instances::Find<QualityManager>() && quality.CameraSensitivity <= 0) {
        // A value of 0 or less counts as not loaded yet; once a positive one is in the state,
        // later calls skip the store.
        quality.CameraSensitivity = QualityManager::CameraSensitivity();
    }
    return quality.CameraSensitivity;
}

void CameraSensitivitySlider::SetSensitivityValue(float value) {
    // Writes the shared state directly, without the `SetCameraSensitivity` call that the slider's
    // handler makes.
    QualityManager::State().CameraSensitivity = value;
}

void CameraSensitivitySlider::OnEnable() {
    if (!valueSlider) return;
    // Set silently and before subscribing, so that merely showing the value is not handled as a
    // change by the player.
    valueSlider->SetValueSilently(GetSensitivityValue());
    valueSlider->ValueChanged.Add({this, &CameraSensitivitySlider::SetValue});
}

void CameraSensitivitySlider::OnDisable() {
    // Has to name the same object and method as the subscription in `OnEnable`.
    if (valueSlider) valueSlider->ValueChanged.Remove({this, &CameraSensitivitySlider::SetValue});
}

void CameraSensitivitySlider::SetValue(float value) {
    QualityManager::SetCameraSensitivity(value);
}

void CameraSensitivitySlider::ChangeSlider(float value) {
    if (valueSlider) valueSlider->SetValue(valueSlider->Value + value);
}

}  // namespace game
