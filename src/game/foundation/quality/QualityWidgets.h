#pragma once

#include <functional>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/foundation/quality/QualityManager.h"

namespace engine {
class Slider;
}

namespace game {

/// A preset's button on the settings screen: its `OnStateObject` shows while its preset is the current one, and a
/// press applies the preset and marks the settings as the player's own.
class QualityButton : public engine::Component {
public:
    bool ApplyNow = true;
    QualityLvls QualityLvl = QualityLvls::Low;
    engine::Ref<engine::Object> OnStateObject;

    static void Describe(engine::Fields<QualityButton>& fields);

    void Press();

private:
    void OnCreate() override;
    void OnEnable() override;
    void Show();
};

/// The far clip's slider, from 120 to 450 metres. Moving it marks the settings as the player's own.
class QualitySlider : public engine::Component {
public:
    bool ApplyNow = true;
    engine::Ref<engine::Slider> slider;
    bool updateOnEnable = true;

    static void Describe(engine::Fields<QualitySlider>& fields);

private:
    void OnCreate() override;
    void OnEnable() override;
    void Show();
    void OnMoved(float value);

    bool refreshing = false;
};

/// The traffic density's slider: one value for both the vehicles and the pedestrians.
class TrafficSlider : public engine::Component {
public:
    static void Describe(engine::Fields<TrafficSlider>& fields);

    /// Shows the stored pedestrian count on the registered slider, if there is one.
    static void Refresh();

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnMoved(float value);

    engine::Ref<engine::Slider> densitySlider;
    bool refreshing = false;
};

/// Covers the screen while the engine switches its quality: shown 2 s of real time before the change and 1 s after.
class WaitingPanelController : public engine::Component {
public:
    static constexpr float kBeforeSeconds = 2;
    static constexpr float kAfterSeconds = 1;

    engine::Ref<engine::Object> PanelWaiting;

    static void Describe(engine::Fields<WaitingPanelController>& fields);

    /// The registered one; else the first in the loaded scenes, inactive ones too; else null.
    static WaitingPanelController* Instance();

    /// Ends any waiting in progress first.
    void StartWaiting(std::function<void()> callback);
    bool Waiting() const { return bool(waiting); }

private:
    void OnCreate() override;
    void OnDestroy() override;
    engine::Routine Wait(std::function<void()> callback);

    engine::RoutineHandle waiting;
};

}  // namespace game
