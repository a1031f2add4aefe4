#pragma once

#include <memory>

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"

namespace engine {
class Button;
}

namespace game {

/// Clicks its button again and again while it is held: first `m_repeatDelay` seconds of real time after the press,
/// then every c seconds, c read from the curve at how long the repeating has gone on.
class ButtonRepeat : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
public:
    float m_repeatDelay = 1;
    engine::Curve m_RepeatRetriggerIntervalCurve;

    static void Describe(engine::Fields<ButtonRepeat>& fields);

    void OnPointerDown(engine::PointerEvent& event) override;
    void OnPointerUp(engine::PointerEvent& event) override;

private:
    void OnCreate() override;
    void OnFrame() override;

    engine::Ref<engine::Button> m_button;
    std::shared_ptr<engine::PointerEvent> m_pointerData;
    double m_lastTrigger = 0;
    float repeatActivetime = 0;
};

}  // namespace game
