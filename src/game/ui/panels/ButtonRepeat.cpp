/*
 * Repeats a button's click while a pointer holds it. Pressing stores the event and the time,
 * OnFrame clicks whenever enough real time has passed, and releasing drops the event, which is
 * what marks the button as held.
 */
#include "game/ui/panels/ButtonRepeat.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"

namespace game {

REGISTER_TYPE(ButtonRepeat);

void ButtonRepeat::Describe(engine::Fields<ButtonRepeat>& fields) {
    fields.Add("m_repeatDelay", &ButtonRepeat::m_repeatDelay);
    fields.Add("m_RepeatRetriggerIntervalCurve", &ButtonRepeat::m_RepeatRetriggerIntervalCurve);
}

void ButtonRepeat::OnCreate() {
    m_button = Get<engine::Button>();
}

void ButtonRepeat::OnPointerDown(engine::PointerEvent& event) {
    m_pointerData = event.Share();
    m_lastTrigger = World().Time().RealNow();
    repeatActivetime = 0;
}

void ButtonRepeat::OnPointerUp(engine::PointerEvent&) {
    m_pointerData.reset();
    m_lastTrigger = 0;
    repeatActivetime = 0;
}

void ButtonRepeat::OnFrame() {
    if (!m_pointerData || !m_button) return;
    const double now = World().Time().RealNow();
    if (now - m_lastTrigger < m_repeatDelay) return;
    m_button->Click();
    // Backdates the last trigger so that the one delay test above also serves the shorter repeats:
    // with a delay of 1 and a curve value of 0.2 it becomes now - 0.8, and the next click is due
    // 0.2 seconds later.
    m_lastTrigger = now - (m_repeatDelay - m_RepeatRetriggerIntervalCurve.Evaluate(repeatActivetime));
    repeatActivetime += World().Time().RealDelta();
}

}  // namespace game
