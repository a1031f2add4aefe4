#pragma once

#include <memory>
#include <string>

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"

namespace engine {
class Graphic;
class Material;
}  // namespace engine

namespace game {

/// A material effect on the picture on its object: when enabled it gives the picture a material of its own, made
/// from `m_Shader` with the picture's colour, pixel snapping and texture placements, and writes its values into it
/// every frame; when disabled the picture goes back to the default material. A shader beyond the renderer's shader
/// detail turns the effect off.
class UISpriteColorBase : public engine::Component {
public:
    std::shared_ptr<engine::Material> m_Shader;

    static void Describe(engine::Fields<UISpriteColorBase>& fields);

    /// The material it made, or null while it is off.
    engine::Material* EffectMaterial() const { return made.get(); }

protected:
    /// Looks up the kind's property identifiers.
    virtual void Initialize() = 0;
    virtual void UpdateShader(engine::Material& material) = 0;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    /// The material made from `m_Shader`, with what the picture's material had.
    std::shared_ptr<engine::Material> MakeMaterial(const std::string& name) const;

    engine::Ref<engine::Graphic> uispriteRenderer;
    std::shared_ptr<engine::Material> made;
};

/// A gleam that passes over the picture: its place, width and brightness.
class UIColorShine : public UISpriteColorBase {
public:
    std::string m_LocationPropertyName = "_ShineLocation";
    std::string m_ShineWidthPropertyName = "_ShineWidth";
    std::string m_EmissionPropertyName = "_EmissionGain";
    float shinePositon = 0;  ///< 0 to 1 across the picture
    float shineWidth = 0.01f;
    float shineEmission = 0.3f;

    static void Describe(engine::Fields<UIColorShine>& fields);

protected:
    void Initialize() override;
    void UpdateShader(engine::Material& material) override;

private:
    int m_LocationPropertyId = 0;
    int m_ShineWidthPropertyId = 0;
    int m_EmissionPropertyId = 0;
};

/// Drains the picture's colour: 0 as it is, 1 grey.
class UIColorBlackWhite : public UISpriteColorBase {
public:
    std::string m_MixColorPropertyName = "_MixFactor";
    float mixFactor = 0;

    static void Describe(engine::Fields<UIColorBlackWhite>& fields);

protected:
    void Initialize() override;
    void UpdateShader(engine::Material& material) override;

private:
    int m_MixColorPropertyId = 0;
};

/// Moves the gleam of the `UIColorShine` on its object along a curve, on real time.
class ShineAnimation : public engine::Component {
public:
    engine::Curve animCurve;
    float speed = 1;

    static void Describe(engine::Fields<ShineAnimation>& fields);

private:
    void OnEnable() override;
    void OnFrame() override;

    float t = 0;
    engine::Ref<UIColorShine> m_UIColorShine;
};

/// Greys the `UIColorBlackWhite` on its object, or brings its colour back, gradually on real time.
class BlackWhiteAmimation : public engine::Component {
public:
    float speed = 1;

    static void Describe(engine::Fields<BlackWhiteAmimation>& fields);

    void SetBlackWhite(bool grey);

private:
    void OnEnable() override;
    void OnFrame() override;

    float targetFactor = 0;
    engine::Ref<UIColorBlackWhite> m_UIColor;
};

/// Colours the picture on its object from a gradient, read through a curve of real time.
class UIGradient : public engine::Component {
public:
    engine::Gradient m_Gradient;
    engine::Curve animCurve;
    float speed = 1;

    static void Describe(engine::Fields<UIGradient>& fields);

private:
    void OnEnable() override;
    void OnFrame() override;

    engine::Ref<engine::Graphic> m_Graphic;
    float t = 0;
};

}  // namespace game
