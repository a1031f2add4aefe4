#include "game/input/touch/CameraSensitivitySlider.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/ui/Slider.h"

namespace game {

REGISTER_TYPE(CameraSensitivitySlider);

namespace {

/// The value the cameras read, for the application's life.
struct Sensitivity {
    float Value = 1;
};

}  // namespace

void CameraSensitivitySlider::Describe(engine::Fields<CameraSensitivitySlider>& fields) {
    fields.Add("valueSlider", &CameraSensitivitySlider::valueSlider).Required();
    fields.Operation("SetValue", &CameraSensitivitySlider::SetValue);
    fields.Operation("ChangeSlider", &CameraSensitivitySlider::ChangeSlider);
}

float CameraSensitivitySlider::GetSensitivityValue() {
    const Sensitivity* held = engine::App().FindState<Sensitivity>();
    return held ? held->Value : 1.0f;
}

void CameraSensitivitySlider::SetSensitivityValue(float value) {
    engine::App().State<Sensitivity>().Value = value;
}

void CameraSensitivitySlider::OnEnable() {
    if (!valueSlider) return;
    valueSlider->SetValueSilently(GetSensitivityValue());
    valueSlider->ValueChanged.Add({this, &CameraSensitivitySlider::SetValue});
}

void CameraSensitivitySlider::OnDisable() {
    if (valueSlider) valueSlider->ValueChanged.Remove({this, &CameraSensitivitySlider::SetValue});
}

void CameraSensitivitySlider::SetValue(float value) {
    SetSensitivityValue(value);
}

void CameraSensitivitySlider::ChangeSlider(float value) {
    if (valueSlider) valueSlider->SetValue(valueSlider->Value + value);
}

}  // namespace game
