/*
 * Gives an interface graphic a material made from a chosen shader and feeds that material its
 * values every frame. The base class checks graphic and shader, installs the material and then
 * calls Initialize, where the effects look up their property ids; its frame step calls
 * UpdateShader, where they write their fields. The animation components only change those fields
 * on the effect they find beside them, so a new value reaches the screen through the effect's own
 * frame step. The gradient works apart from this and tints the graphic directly.
 */
#include "game/ui/effects/UISpriteColorBase.h"

#include <fmt/format.h>

#include "engine/assets/Material.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Type.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"

namespace game {
namespace {

constexpr std::string_view kBaseName = "UISpriteColorBase.";
constexpr std::string_view kPixelSnapKeyword = "PIXELSNAP_ON";
constexpr std::string_view kBumpMap = "_BumpMap";
constexpr std::string_view kMainTexture = "_MainTex";
constexpr std::string_view kDefaultMaterial = "UI/Default";

}  // namespace

REGISTER_TYPE(UIColorShine);
REGISTER_TYPE(UIColorBlackWhite);
REGISTER_TYPE(ShineAnimation);
REGISTER_TYPE(BlackWhiteAmimation);
REGISTER_TYPE(UIGradient);

void UISpriteColorBase::Describe(engine::Fields<UISpriteColorBase>& fields) {
    fields.Add("m_Shader", &UISpriteColorBase::m_Shader);
}

void UISpriteColorBase::OnEnable() {
    std::string name = Class().Name;
    // The bare class name serves both the warnings and the material's name.
    if (name.starts_with(kBaseName)) name.erase(0, kBaseName.size());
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
    if (!engine::App().State<engine::Rendering>().Supports(*m_Shader)) {
        engine::LogWarning("Shader '{0}' not supported, {1} disabled.", m_Shader->Name, name);
        SetEnabled(false);
        return;
    }
    // The new material is built before the old one is replaced, because it takes over settings
    // from it.
    made = MakeMaterial(name);
    uispriteRenderer->Material = made;
    Initialize();
}

// Carries the look of the graphic's present material over to a copy of the shader's: pixel
// snapping, colour, and the placing of the main texture. Without a present material it falls back
// to white, no offset and a scale of 1.
std::shared_ptr<engine::Material> UISpriteColorBase::MakeMaterial(const std::string& name) const {
    const engine::Material* current = uispriteRenderer->Material.get();
    const bool pixelSnap = current && current->IsKeywordEnabled(kPixelSnapKeyword);
    const bool bumpMap = current && current->IsKeywordEnabled(kBumpMap);
    auto material = m_Shader->Copy();
    material->Name = fmt::format("UISprite/{}", name);
    if (pixelSnap) {
        material->SetFloat("PixelSnap", 1);
        material->EnableKeyword(kPixelSnapKeyword);
    }
    material->SetColor("_Color", current ? current->GetColor("_Color") : engine::kWhite);
    material->SetTextureOffset(kMainTexture, current ? current->GetTextureOffset(kMainTexture) : engine::Vec2(0));
    material->SetTextureScale(kMainTexture, current ? current->GetTextureScale(kMainTexture) : engine::Vec2(1));
    // True only when there was a current material, so the pointer needs no further check here.
    if (bumpMap) {
        material->SetTextureOffset(kBumpMap, current->GetTextureOffset(kBumpMap));
        material->SetTextureScale(kBumpMap, current->GetTextureScale(kBumpMap));
    }
    return material;
}

void UISpriteColorBase::OnDisable() {
    // A material with the default name is left in place; any other is taken off the graphic,
    // including one that something else has put there since.
    if (uispriteRenderer && uispriteRenderer->Material && uispriteRenderer->Material->Name != kDefaultMaterial) {
        uispriteRenderer->Material = nullptr;
    }
    made.reset();
}

void UISpriteColorBase::OnFrame() {
    if (!uispriteRenderer) uispriteRenderer = Get<engine::Graphic>();
    // Writes to whatever material the graphic holds now, and does so each frame, so changes to the
    // fields need no notice.
    if (uispriteRenderer && uispriteRenderer->Material) UpdateShader(*uispriteRenderer->Material);
}

void UIColorShine::Describe(engine::Fields<UIColorShine>& fields) {
    fields.Extends<UISpriteColorBase>();
    fields.Add("m_LocationPropertyName", &UIColorShine::m_LocationPropertyName);
    fields.Add("m_ShineWidthPropertyName", &UIColorShine::m_ShineWidthPropertyName);
    fields.Add("m_EmissionPropertyName", &UIColorShine::m_EmissionPropertyName);
    fields.Add("shinePositon", &UIColorShine::shinePositon);
    fields.Add("shineWidth", &UIColorShine::shineWidth);
    fields.Add("shineEmission", &UIColorShine::shineEmission);
}

// The names are turned into ids once per enable, so a name changed later counts from the next
// enable.
void UIColorShine::Initialize() {
    m_LocationPropertyId = engine::PropertyToID(m_LocationPropertyName);
    m_ShineWidthPropertyId = engine::PropertyToID(m_ShineWidthPropertyName);
    m_EmissionPropertyId = engine::PropertyToID(m_EmissionPropertyName);
}

void UIColorShine::UpdateShader(engine::Material& material) {
    material.SetFloat(m_LocationPropertyId, shinePositon);
    material.SetFloat(m_ShineWidthPropertyId, shineWidth);
    material.SetFloat(m_EmissionPropertyId, shineEmission);
}

void UIColorBlackWhite::Describe(engine::Fields<UIColorBlackWhite>& fields) {
    fields.Extends<UISpriteColorBase>();
    fields.Add("m_MixColorPropertyName", &UIColorBlackWhite::m_MixColorPropertyName);
    fields.Add("mixFactor", &UIColorBlackWhite::mixFactor);
}

void UIColorBlackWhite::Initialize() {
    m_MixColorPropertyId = engine::PropertyToID(m_MixColorPropertyName);
}

void UIColorBlackWhite::UpdateShader(engine::Material& material) {
    material.SetFloat(m_MixColorPropertyId, mixFactor);
}

void ShineAnimation::Describe(engine::Fields<ShineAnimation>& fields) {
    fields.Add("animCurve", &ShineAnimation::animCurve);
    fields.Add("speed", &ShineAnimation::speed);
}

// Starting from 0 replays the curve from its beginning each time the component is enabled.
void ShineAnimation::OnEnable() {
    t = 0;
    m_UIColorShine = Get<UIColorShine>();
}

void ShineAnimation::OnFrame() {
    // Speed scales the place on the curve: at 0.5 the curve's point 1 is reached after 2 s.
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

// Sets only the goal; the frame step moves the mix towards it, so the change is gradual.
void BlackWhiteAmimation::SetBlackWhite(bool grey) {
    targetFactor = grey ? 1.0f : 0.0f;
}

void BlackWhiteAmimation::OnFrame() {
    if (m_UIColor) {
        // Each frame covers a share of the distance left, so the change slows as it nears the
        // goal: at speed 2 and frames of 0.05 s, the mix goes from 0 to 0.1, then 0.19 on the way
        // to 1.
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
    // Time passes through two stages: the curve turns it into a place on the gradient, and the
    // gradient gives the colour there. The curve thus sets the pace and direction, and the result
    // replaces the graphic's whole colour.
    if (m_Graphic) m_Graphic->Colour = m_Gradient.Evaluate(animCurve.Evaluate(t));
}

}  // namespace game
