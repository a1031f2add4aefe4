#include "game/ui/effects/UISpriteColorBase.h"

#include <fmt/format.h>

#include "engine/assets/Material.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Type.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"

namespace game {

REGISTER_TYPE(UIColorShine);
REGISTER_TYPE(UIColorBlackWhite);
REGISTER_TYPE(ShineAnimation);
REGISTER_TYPE(BlackWhiteAmimation);
REGISTER_TYPE(UIGradient);

void UISpriteColorBase::Describe(engine::Fields<UISpriteColorBase>& fields) {
    fields.Add("m_Shader", &UISpriteColorBase::m_Shader);
}

void UISpriteColorBase::OnEnable() {
    const std::string name = Class().Name;
    uispriteRenderer = Get<engine::Graphic>();
    if (!uispriteRenderer) {
        engine::LogWarning("'{0}' without UISpriteRenderer, disabled.", name);
        SetEnabled(false);
        return;
    }
    if (!m_Shader) {
        engine::LogWarning("Failed to load '{0}', {1} disabled.", "Shader", name);
        SetEnabled(false);
        return;
    }
    original = uispriteRenderer->Material;
    made = m_Shader->Copy();
    made->Name = fmt::format("UISprite/{}", name);
    if (original) {
        made->BaseColor = original->BaseColor;
        made->TextureOffset = original->TextureOffset;
        made->TextureScale = original->TextureScale;
    }
    uispriteRenderer->Material = made;
    Initialize();
}

void UISpriteColorBase::OnDisable() {
    if (uispriteRenderer && made && uispriteRenderer->Material == made) uispriteRenderer->Material = original;
    made.reset();
}

void UISpriteColorBase::OnFrame() {
    if (!uispriteRenderer) uispriteRenderer = Get<engine::Graphic>();
    if (uispriteRenderer && made) UpdateShader(*made);
}

void UIColorShine::Describe(engine::Fields<UIColorShine>& fields) {
    fields.Extends<UISpriteColorBase>();
    fields.Add("shinePositon", &UIColorShine::shinePositon);
    fields.Add("shineWidth", &UIColorShine::shineWidth);
    fields.Add("shineEmission", &UIColorShine::shineEmission);
}

void UIColorShine::UpdateShader(engine::Material& material) {
    material.SetColor("_Shine", {shinePositon, shineWidth, shineEmission, 1});
}

void UIColorBlackWhite::Describe(engine::Fields<UIColorBlackWhite>& fields) {
    fields.Extends<UISpriteColorBase>();
    fields.Add("mixFactor", &UIColorBlackWhite::mixFactor);
}

void UIColorBlackWhite::UpdateShader(engine::Material& material) {
    material.SetFloat("_Grey", mixFactor);
}

void ShineAnimation::Describe(engine::Fields<ShineAnimation>& fields) {
    fields.Add("animCurve", &ShineAnimation::animCurve);
    fields.Add("speed", &ShineAnimation::speed);
}

void ShineAnimation::OnEnable() {
    t = 0;
    m_UIColorShine = Get<UIColorShine>();
}

void ShineAnimation::OnFrame() {
    t += speed * World().Time().RealDelta();
    if (m_UIColorShine) m_UIColorShine->shinePositon = animCurve.Evaluate(t);
}

void BlackWhiteAmimation::Describe(engine::Fields<BlackWhiteAmimation>& fields) {
    fields.Add("speed", &BlackWhiteAmimation::speed);
    fields.Operation("SetBlackWhite", &BlackWhiteAmimation::SetBlackWhite);
}

void BlackWhiteAmimation::OnEnable() {
    m_UIColor = Get<UIColorBlackWhite>();
}

void BlackWhiteAmimation::SetBlackWhite(bool grey) {
    targetFactor = grey ? 1.0f : 0.0f;
}

void BlackWhiteAmimation::OnFrame() {
    if (m_UIColor) {
        m_UIColor->mixFactor = engine::Lerp(m_UIColor->mixFactor, targetFactor, speed * World().Time().RealDelta());
    }
}

void UIGradient::Describe(engine::Fields<UIGradient>& fields) {
    fields.Add("m_Gradient", &UIGradient::m_Gradient);
    fields.Add("animCurve", &UIGradient::animCurve);
    fields.Add("speed", &UIGradient::speed);
}

void UIGradient::OnEnable() {
    m_Graphic = Get<engine::Graphic>();
    t = 0;
}

void UIGradient::OnFrame() {
    t += speed * World().Time().RealDelta();
    if (m_Graphic) m_Graphic->Colour = m_Gradient.Evaluate(animCurve.Evaluate(t));
}

}  // namespace game
