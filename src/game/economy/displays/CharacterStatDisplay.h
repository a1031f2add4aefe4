#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

/// The optional display of a `CharacterStat`.
class CharacterStatDisplay : public engine::Component {
public:
    float current = 0;
    float max = 100;

    static void Describe(engine::Fields<CharacterStatDisplay>& fields);

    /// The maximum only when above 0, then the current value.
    void Setup(float newMax, float newCurrent);
    void SetMax(float value);
    /// Clamped to [0, max] while max is above 0.
    void SetCurrent(float value);
    void UpdateDisplay() { UpdateDisplayValue(); }

    virtual void UpdateDisplayValue() {}
    /// A change of `amount` happened.
    virtual void OnChanged(float /*amount*/) {}
};

/// A bar: the fill image's share is the stat's fraction, times `fillAmountPercent`.
class StatBar : public CharacterStatDisplay {
public:
    engine::Ref<engine::Image> fillImage;
    float fillAmountPercent = 1;
    float dx = 0;  ///< the fraction shown

    static void Describe(engine::Fields<StatBar>& fields);
    void UpdateDisplayValue() override;
};

/// The stat as a whole number.
class StatText : public CharacterStatDisplay {
public:
    engine::Ref<engine::Text> text;

    static void Describe(engine::Fields<StatText>& fields);
    void UpdateDisplayValue() override;
};

}  // namespace game
