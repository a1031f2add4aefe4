#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Image;
class Object;
class Slider;
class Text;
}  // namespace engine

namespace game {

/// The optional display of a `CharacterStat`.
class CharacterStatDisplay : public engine::Component {
public:
    float current = 0;
    float max = 100;
    bool DoSlowUpdate = false;    ///< redraw now and then as well as on every change
    float SlowUpdateRate = 0.5f;  ///< seconds of game time between those redraws

    static void Describe(engine::Fields<CharacterStatDisplay>& fields);

    /// The maximum only when above 0, then the current value.
    void Setup(float newMax, float newCurrent);
    void SetMax(float value);
    /// Clamped to [0, max] while max is above 0.
    void SetCurrent(float value);
    void UpdateDisplay() { UpdateDisplayValue(); }
    void SlowUpdate() { UpdateDisplayValue(); }

    virtual void UpdateDisplayValue() {}
    /// A change of `amount` happened.
    virtual void OnChanged(float /*amount*/) {}

protected:
    void OnFrame() override;

private:
    float sinceSlowUpdate = 0;
};

/// What both bars share: a blink of a child's animator in a colour, held back while the bar is not on screen.
class BlinkingStatDisplay : public CharacterStatDisplay {
public:
    bool DoSetColor = false;      ///< colour the blink (and, for the plain bar, the fill)
    float fillAmountPercent = 1;  ///< the share of the bar a full stat fills
    engine::Ref<engine::Image> fillImage;
    engine::Ref<engine::Animator> BlinkingAnimator;  ///< found among the children when not linked
    engine::Ref<engine::Image> blinkingImage;        ///< the animator's own image when not linked
    bool delayedBlink = false;
    float dx = 0;  ///< the fraction shown

    static void Describe(engine::Fields<BlinkingStatDisplay>& fields);

    void BlinkRed() { Blink(engine::kRed); }
    void BlinkGreen() { Blink(engine::kGreen); }

protected:
    void Blink(engine::Color colour);
    void FindBlinking();
    void OnEnable() override;
    /// The fraction of the stat, kept within [0, 1].
    void UpdateFraction();
};

/// A bar: the slider (its own when not linked) shows the stat's fraction times `fillAmountPercent`, and every change
/// blinks it in `BarColor`. Without a slider it turns itself off.
class StatBar : public BlinkingStatDisplay {
public:
    engine::Color BarColor = engine::kWhite;
    engine::Ref<engine::Slider> slider;
    bool DoBlink = true;

    static void Describe(engine::Fields<StatBar>& fields);
    void UpdateDisplayValue() override;
    void OnChanged(float amount) override;

private:
    void OnCreate() override;
};

/// A round bar: the fill image's radial share is the stat's fraction times `fillAmountPercent`; a fall blinks in one
/// colour and a rise, while not yet full, in another.
class CircleStatBar : public BlinkingStatDisplay {
public:
    bool DoFillColor = false;
    engine::Color FillColor = engine::kWhite;
    engine::Color BarColorDecrease = engine::kWhite;
    engine::Color BarColorIncrease = engine::kWhite;
    bool DoBlinkOnDecrease = true;
    bool DoBlinkOnIncrease = false;

    static void Describe(engine::Fields<CircleStatBar>& fields);
    void UpdateDisplayValue() override;
    void OnChanged(float amount) override;

private:
    void OnCreate() override;
};

/// The stat as a whole number.
class StatText : public CharacterStatDisplay {
public:
    engine::Ref<engine::Text> text;

    static void Describe(engine::Fields<StatText>& fields);
    void UpdateDisplayValue() override;

private:
    void OnCreate() override;
};

/// A bar that floats in the world over its owner and faces the camera; hidden while the stat is empty or full.
class WorldStatBar : public CharacterStatDisplay {
public:
    engine::Ref<engine::Object> CamTrf;          ///< the main camera's when not linked
    engine::Ref<engine::Object> SpriteFrontTrf;  ///< scaled along x to the fraction
    engine::Ref<engine::Text> TextMesh;          ///< the first text among the children when not linked
    float percentage = 0;
    std::vector<engine::Ref<engine::Object>> Children;  ///< the direct children when empty
    bool isSetActive = true;

    static void Describe(engine::Fields<WorldStatBar>& fields);
    void UpdateDisplayValue() override;

private:
    void OnStart() override;
    void Show(bool shown);
};

}  // namespace game
