#pragma once

#include <memory>
#include <string>

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"
#include "engine/scene/DataAsset.h"

namespace engine {
class CanvasGroup;
class Rect;
class Text;
}  // namespace engine

namespace game {

/// A count for a badge, such as the quests or upgrades waiting: whether to show it, and what.
class CountScriptable : public engine::Data<CountScriptable> {
public:
    float updateDelay = 1;  ///< seconds of real time between looks

    static void Describe(engine::Fields<CountScriptable>& fields);

    float UpdateDelay() const { return updateDelay; }
    virtual bool NeedShow() = 0;
    virtual std::string GetValue() = 0;
};

/// A badge that asks its count now and then and slides in from the right as it fades in while there is something to
/// show, on real time.
class SimpleCountView : public engine::Component {
public:
    static constexpr float kSlide = 50;  ///< units to the right of its place when hidden

    std::shared_ptr<CountScriptable> m_Counter;
    engine::Ref<engine::Text> m_CountLabel;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    engine::Ref<engine::Rect> m_ViewHolder;  ///< slid along x from its anchors
    engine::Curve m_AlphaCurve;
    float m_AnimationSpeed = 1;

    static void Describe(engine::Fields<SimpleCountView>& fields);

    bool Visible() const { return visible; }
    float Progress() const { return m_AnimaitonProgress; }

private:
    void OnEnable() override;
    void OnFrame() override;

    float m_AnimaitonProgress = 0;
    double lastUpdate = 0;  ///< when the next look is due, in real time
    bool visible = false;
};

}  // namespace game
