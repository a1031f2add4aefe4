/*
 * Polls a counter at its own interval for a text and for whether to show it, and fades and slides
 * the view in or out to match. Polling sets visible; each frame then moves the progress towards
 * that state and maps it through the alpha curve.
 */
#include "game/ui/panels/SimpleCountView.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace game {

REGISTER_TYPE(SimpleCountView);

void CountScriptable::Describe(engine::Fields<CountScriptable>& fields) {
    fields.Add("updateDelay", &CountScriptable::updateDelay);
}

void SimpleCountView::Describe(engine::Fields<SimpleCountView>& fields) {
    fields.Add("m_Counter", &SimpleCountView::m_Counter);
    fields.Add("m_CountLabel", &SimpleCountView::m_CountLabel);
    fields.Add("m_CanvasGroup", &SimpleCountView::m_CanvasGroup);
    fields.Add("m_ViewHolder", &SimpleCountView::m_ViewHolder);
    fields.Add("m_AlphaCurve", &SimpleCountView::m_AlphaCurve);
    fields.Add("m_AnimationSpeed", &SimpleCountView::m_AnimationSpeed);
}

void SimpleCountView::OnEnable() {
    m_AnimaitonProgress = 0;
    visible = false;
    if (m_CanvasGroup) m_CanvasGroup->Alpha = 0;
    // Despite its name, lastUpdate holds the time the next poll is due, so the first comes one
    // delay after enabling.
    lastUpdate = World().Time().RealNow() + (m_Counter ? m_Counter->UpdateDelay() : 0);
}

void SimpleCountView::OnFrame() {
    const double now = World().Time().RealNow();
    if (m_Counter && now >= lastUpdate) {
        lastUpdate = now + m_Counter->UpdateDelay();
        visible = m_Counter->NeedShow();
        if (m_CountLabel) m_CountLabel->Content = m_Counter->GetValue();
    }
    const float step = m_AnimationSpeed * World().Time().RealDelta();
    // Progress may pass an end by up to one step: 0.95 plus 0.1 gives 1.05, and then it stops. The
    // curve is therefore also read slightly outside 0 to 1.
    if (visible && m_AnimaitonProgress <= 1) m_AnimaitonProgress += step;
    if (!visible && m_AnimaitonProgress >= 0) m_AnimaitonProgress -= step;
    const float shown = m_AlphaCurve.Evaluate(m_AnimaitonProgress);
    if (m_CanvasGroup) m_CanvasGroup->Alpha = shown;
    // At 0 the holder sits kSlide to the side, at 0.75 a quarter of that, at 1 in place.
    if (m_ViewHolder) m_ViewHolder->Position = {(1 - shown) * kSlide, 0};
}

}  // namespace game
