#pragma once

#include <memory>

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"

namespace engine {
class Graphic;
class Material;
}  // namespace engine

namespace game {

/// A material effect on the picture on its object: when enabled it gives the picture a material of its own, made
/// from `m_Shader` with the picture's colour and texture placement, and writes its values into it every frame; when
/// disabled the picture has its own material back. The interface's materials know "_Shine" (place, width and gain
/// of a passing gleam) and "_Grey" (how much colour is drained).
class UISpriteColorBase : public engine::Component {
public:
    std::shared_ptr<engine::Material> m_Shader;

    static void Describe(engine::Fields<UISpriteColorBase>& fields);

    /// The material it made, or null while it is off.
    engine::Material* EffectMaterial() const { return made.get(); }

protected:
    virtual void Initialize() {}
    virtual void UpdateShader(engine::Material& material) = 0;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    engine::Ref<engine::Graphic> uispriteRenderer;
    std::shared_ptr<engine::Material> original;
    std::shared_ptr<engine::Material> made;
};

/// A gleam that passes over the picture: its place, width and brightness.
class UIColorShine : public UISpriteColorBase {
public:
    float shinePositon = 0;
    float shineWidth = 0.01f;
    float shineEmission = 0.3f;

    static void Describe(engine::Fields<UIColorShine>& fields);

protected:
    void UpdateShader(engine::Material& material) override;
};

/// Drains the picture's colour: 0 as it is, 1 grey.
class UIColorBlackWhite : public UISpriteColorBase {
public:
    float mixFactor = 0;

    static void Describe(engine::Fields<UIColorBlackWhite>& fields);

protected:
    void UpdateShader(engine::Material& material) override;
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
