#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class CanvasGroup;
}

namespace game {

/// Fades a panel out, and lets pointers through it, while any of the objects it watches is shown (a dialog over
/// it, say), and back in when none is. It steps by the frame time it saw when it was enabled.
class UIPanelHide : public engine::Component {
public:
    static constexpr float kFadeOutSpeed = 5;  ///< alpha a second of the recorded frame time, times 60
    static constexpr float kFadeInSpeed = 2;
    static constexpr float kShownAlpha = 0.975f;  ///< fading in stops at or above this

    engine::Ref<engine::CanvasGroup> m_AnimationTarget;  ///< the panel's own when not set
    std::vector<engine::Ref<engine::Object>> m_ObservObjects;
    bool hide = false;
    float deltaTime = 0.01f;  ///< the fade step's frame time

    static void Describe(engine::Fields<UIPanelHide>& fields);

private:
    void OnEnable() override;
    void OnFrame() override;
};

/// Shows or hides a canvas group at once.
class UIHiderComponent : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;

    static void Describe(engine::Fields<UIHiderComponent>& fields);

    /// Alpha 1 and interactable, or alpha 0 and not.
    void SetVisible(bool visible);
};

}  // namespace game
