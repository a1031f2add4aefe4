#include "game/economy/displays/CharacterStatDisplay.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

REGISTER_TYPE(CharacterStatDisplay);
REGISTER_TYPE(StatBar);
REGISTER_TYPE(StatText);

void CharacterStatDisplay::Describe(engine::Fields<CharacterStatDisplay>& fields) {
    fields.Add("current", &CharacterStatDisplay::current);
    fields.Add("max", &CharacterStatDisplay::max);
}

void CharacterStatDisplay::Setup(float newMax, float newCurrent) {
    if (newMax > 0) max = newMax;
    SetCurrent(newCurrent);
}

void CharacterStatDisplay::SetMax(float value) {
    if (value > 0) max = value;
}

void CharacterStatDisplay::SetCurrent(float value) {
    current = max > 0 ? std::clamp(value, 0.0f, max) : value;
    UpdateDisplayValue();
}

void StatBar::Describe(engine::Fields<StatBar>& fields) {
    fields.Extends<CharacterStatDisplay>();
    fields.Add("fillImage", &StatBar::fillImage);
    fields.Add("fillAmountPercent", &StatBar::fillAmountPercent);
}

void StatBar::UpdateDisplayValue() {
    dx = max > 0 ? std::clamp(current / max, 0.0f, 1.0f) : 0;
    if (engine::Image* image = fillImage.Get()) image->SetFillAmount(fillAmountPercent * dx);
}

void StatText::Describe(engine::Fields<StatText>& fields) {
    fields.Extends<CharacterStatDisplay>();
    fields.Add("text", &StatText::text);
}

void StatText::UpdateDisplayValue() {
    if (engine::Text* shown = text.Get()) shown->SetContent(fmt::format("{:.0f}", current));
}

}  // namespace game
