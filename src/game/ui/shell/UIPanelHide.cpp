/*
 * Fades a canvas group according to whether watched objects are active, and offers a second
 * component that switches a group at once. Each frame the fade first moves by the flag found on
 * the frame before, then the flag is worked out afresh. A change in the watched objects thus shows
 * one frame later.
 */
#include "game/ui/shell/UIPanelHide.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"

namespace game {

REGISTER_TYPE(UIPanelHide);
REGISTER_TYPE(UIHiderComponent);

void UIPanelHide::Describe(engine::Fields<UIPanelHide>& fields) {
    fields.Add("m_AnimationTarget", &UIPanelHide::m_AnimationTarget);
    fields.Add("m_ObservObjects", &UIPanelHide::m_ObservObjects);
    fields.Add("hide", &UIPanelHide::hide);
    fields.Add("deltaTime", &UIPanelHide::deltaTime);
}

void UIPanelHide::OnEnable() {
    // A target set in the content wins; the panel's own group is the fallback.
    if (!m_AnimationTarget) m_AnimationTarget = Get<engine::CanvasGroup>();
    // A frame of no time, as the very first one can be, would freeze the fade.
    if (const float frame = World().Time().RealDelta(); frame > 0) deltaTime = frame;
}

void UIPanelHide::OnFrame() {
    if (engine::CanvasGroup* group = m_AnimationTarget.Get()) {
        if (group->Alpha > 0 && hide) {
            // With a deltaTime of 0.02 a frame takes off 5 * 0.02 = 0.1, so a full fade lasts
            // about ten frames. Fading in adds 0.04 a frame, about 25 frames.
            group->Alpha -= kFadeOutSpeed * deltaTime;
            // Pointers pass through from the first fading frame, not just once the panel is
            // invisible.
            group->BlocksPointers = false;
        } else if (!hide && group->Alpha < kShownAlpha) {
            // Only while nothing hides it: a hidden panel at alpha 0 stays out of the way.
            group->Alpha += kFadeInSpeed * deltaTime;
            group->BlocksPointers = true;
        }
        // The last step can overshoot either end, such as 0.05 - 0.1, so alpha is brought back
        // into 0 to 1.
        group->Alpha = engine::Clamp01(group->Alpha);
    }
    // Overwrites whatever the content or other code put in hide. Empty references are skipped, and
    // an empty list means shown.
    hide = std::any_of(m_ObservObjects.begin(), m_ObservObjects.end(),
                       [](const auto& object) { return object && object->ActiveInHierarchy(); });
}

void UIHiderComponent::Describe(engine::Fields<UIHiderComponent>& fields) {
    fields.Add("m_CanvasGroup", &UIHiderComponent::m_CanvasGroup);
    fields.Operation("SetVisible", &UIHiderComponent::SetVisible);
}

void UIHiderComponent::SetVisible(bool visible) {
    if (!m_CanvasGroup) return;
    m_CanvasGroup->Alpha = visible ? 1.0f : 0.0f;
    m_CanvasGroup->Interactable = visible;
}

}  // namespace game
