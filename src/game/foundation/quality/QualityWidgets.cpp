/*
 * Connects the settings screen to QualityManager and covers quality switches with a waiting panel.
 * Buttons and sliders send the player's input to the manager's static methods and redraw from the
 * stored values, the buttons and the far clip slider on updateQuality and the density slider when
 * the manager calls Refresh. Since redrawing moves a slider just as a player does, both sliders
 * raise a `refreshing` flag around it. Player input also marks the settings as custom, which stops
 * later scene starts from forcing Low's traffic counts.
 */
#include "game/foundation/quality/QualityWidgets.h"

#include <utility>

#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "game/foundation/Instances.h"

namespace game {

REGISTER_TYPE(QualityButton);
REGISTER_TYPE(QualitySlider);
REGISTER_TYPE(TrafficSlider);
REGISTER_TYPE(WaitingPanelController);

void QualityButton::Describe(engine::Fields<QualityButton>& fields) {
    fields.Add("ApplyNow", &QualityButton::ApplyNow);
    fields.Add("QualityLvl", &QualityButton::QualityLvl);
    fields.Add("OnStateObject", &QualityButton::OnStateObject);
    fields.Operation("Press", &QualityButton::Press);
}

void QualityButton::OnCreate() {
    QualityManager::State().updateQuality.Add(this, &QualityButton::Show);
    if (auto* button = Get<engine::Button>()) button->Clicked.Add(this, &QualityButton::Press);
}

void QualityButton::OnEnable() {
    Show();
}

void QualityButton::Show() {
    // Compares with the stored level, not the one in force, so the mark moves at once even when
    // the engine's change is put off.
    if (OnStateObject) OnStateObject->SetActive(QualityManager::QualityLvl() == QualityLvl);
}

void QualityButton::Press() {
    QualityManager::ChangeQuality(QualityLvl, ApplyNow);
    QualityManager::SetCustomQualitySettings(true);
}

void QualitySlider::Describe(engine::Fields<QualitySlider>& fields) {
    fields.Add("ApplyNow", &QualitySlider::ApplyNow);
    fields.Add("slider", &QualitySlider::slider);
    fields.Add("updateOnEnable", &QualitySlider::updateOnEnable);
}

void QualitySlider::OnCreate() {
    if (!slider) slider = Owner().FindInChildren<engine::Slider>(true);
    if (!slider) return;
    const auto low = static_cast<float>(QualityManager::MinFarClipPlane);
    const auto high = static_cast<float>(QualityManager::MaxFarClipPlane);
    // Whichever bound goes first must keep the minimum at or below the maximum.
    if (low > slider->Max) {
        // A slider running 0 to 1 comes here, as 120 is above 1: the maximum rises to 450, then
        // the minimum to 120. One running 0 to 1000 takes the other branch.
        slider->Max = high;
        slider->Min = low;
    } else {
        slider->Min = low;
        slider->Max = high;
    }
    // Shown before OnMoved is attached, so setting the first value does not count as a move.
    Show();
    slider->ValueChanged.Add(this, &QualitySlider::OnMoved);
    QualityManager::State().updateQuality.Add(this, &QualitySlider::Show);
}

void QualitySlider::OnEnable() {
    if (updateOnEnable) Show();
}

void QualitySlider::Show() {
    if (!slider) return;
    refreshing = true;
    slider->SetValue(static_cast<float>(QualityManager::FarClipPlane()));
    refreshing = false;
}

void QualitySlider::OnMoved(float value) {
    if (ApplyNow) {
        QualityManager::ChangeCameraCliping(value);
    } else {
        QualityManager::SetFarClipPlane(static_cast<int>(value));
    }
    // Only this mark is held back during a refresh; without the check, showing the stored distance
    // would pass for the player's own choice.
    if (!refreshing) QualityManager::SetCustomQualitySettings(true);
}

void TrafficSlider::Describe(engine::Fields<TrafficSlider>&) {}

namespace {

/// The density slider of the screen that shows one, for the quality manager to refresh.
struct DensitySlider {
    engine::Ref<TrafficSlider> Registered;
};

}  // namespace

void TrafficSlider::OnCreate() {
    densitySlider = Owner().FindInChildren<engine::Slider>(true);
    // The last slider created takes the place of the one before.
    engine::App().State<DensitySlider>().Registered = this;
    if (densitySlider) densitySlider->ValueChanged.Add(this, &TrafficSlider::OnMoved);
}

void TrafficSlider::OnStart() {
    Refresh();
}

void TrafficSlider::OnDestroy() {
    // Clears the entry only if it is still this slider's, so a screen closing late does not remove
    // the slider of the screen that replaced it.
    if (auto* registry = engine::App().FindState<DensitySlider>(); registry && registry->Registered.Get() == this) {
        registry->Registered = nullptr;
    }
}

void TrafficSlider::Refresh() {
    auto* registry = engine::App().FindState<DensitySlider>();
    TrafficSlider* traffic = registry ? registry->Registered.Get() : nullptr;
    if (!traffic || !traffic->densitySlider) return;
    // Without the flag, the new value would go through OnMoved to SetCountPedestrians, which calls
    // Refresh again, and would overwrite the vehicle count with the pedestrian one.
    traffic->refreshing = true;
    traffic->densitySlider->SetValue(static_cast<float>(QualityManager::CountPedestrians()));
    traffic->refreshing = false;
}

void TrafficSlider::OnMoved(float value) {
    if (refreshing) return;
    QualityManager::SetCustomQualitySettings(true);
    // One count serves both limits and is held locally, because the first call may move the
    // slider: 12 is stored as 12 pedestrians and 10 vehicles.
    const int count = static_cast<int>(value);
    QualityManager::SetCountPedestrians(count);
    QualityManager::SetCountVehicles(count);
}

void WaitingPanelController::Describe(engine::Fields<WaitingPanelController>& fields) {
    fields.Add("PanelWaiting", &WaitingPanelController::PanelWaiting);
}

WaitingPanelController* WaitingPanelController::Instance() {
    if (auto* registered = Instances::Find<WaitingPanelController>()) return registered;
    // Reaches a controller that has not registered itself yet, since registration happens in its
    // OnCreate.
    return engine::App().World().FindOfType<WaitingPanelController>(true);
}

void WaitingPanelController::OnCreate() {
    Instances::Register(*this);
}

void WaitingPanelController::OnDestroy() {
    Instances::Unregister(*this);
}

void WaitingPanelController::StartWaiting(std::function<void()> callback) {
    // A new request replaces the one in progress; if that one's callback had not run yet, it never
    // will.
    waiting.Stop();
    waiting = Start(Wait(std::move(callback)));
}

// The callback runs between the two waits, while the panel is up. It is taken by value because the
// routine outlives the call that started it.
engine::Routine WaitingPanelController::Wait(std::function<void()> callback) {
    if (PanelWaiting) PanelWaiting->SetActive(true);
    co_await engine::RealSeconds(kBeforeSeconds);
    if (callback) callback();
    co_await engine::RealSeconds(kAfterSeconds);
    if (PanelWaiting) PanelWaiting->SetActive(false);
}

}  // namespace game
