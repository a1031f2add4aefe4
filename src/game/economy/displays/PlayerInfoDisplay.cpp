#include "game/economy/displays/PlayerInfoDisplay.h"

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/displays/NumberText.h"
#include "game/economy/stats/LevelManager.h"

namespace game {

REGISTER_TYPE(PlayerIntInfoDisplay);
REGISTER_TYPE(PlayerExperienceDisplay);

void PlayerInfoDisplayBase::OnCreate() {
    PlayerInfoManager* counters = PlayerInfoManager::Instance();
    if (!counters) return;
    counters->AddOnValueChangedEvent(GetInfoType(),
                                     PlayerInfoManager::OnInfoValueChanged(this, &PlayerInfoDisplayBase::Changed));
    InfoValue = counters->GetInfoValue(GetInfoType());
    Display();
}

void PlayerInfoDisplayBase::Changed(int value) {
    InfoValue = value;
    Display();
}

void PlayerIntInfoDisplay::Describe(engine::Fields<PlayerIntInfoDisplay>& fields) {
    fields.Add("InfoType", &PlayerIntInfoDisplay::InfoType);
    fields.Add("TextLink", &PlayerIntInfoDisplay::TextLink);
    fields.Add("m_Prefix", &PlayerIntInfoDisplay::m_Prefix);
}

void PlayerIntInfoDisplay::Display() {
    if (engine::Text* text = TextLink.Get()) text->SetContent(m_Prefix + FormatNumber(InfoValue));
    const PlayerInfoManager* counters = PlayerInfoManager::Instance();
    if (counters && InfoValue == counters->GetMaxValue(InfoType)) OnMax.Raise();
}

void PlayerExperienceDisplay::Describe(engine::Fields<PlayerExperienceDisplay>& fields) {
    fields.Add("SliderLink", &PlayerExperienceDisplay::SliderLink);
    fields.Add("TextLink", &PlayerExperienceDisplay::TextLink);
}

std::string PlayerExperienceDisplay::Text(int experience, int threshold) {
    return FormatNumber(experience) + "/" + FormatNumber(threshold);
}

void PlayerExperienceDisplay::Display() {
    const LevelManager* levels = LevelManager::Instance();
    const int threshold = levels ? levels->ExpForNextLevel : 0;
    if (engine::Text* text = TextLink.Get()) text->SetContent(Text(InfoValue, threshold));
    if (engine::Slider* slider = SliderLink.Get()) {
        slider->Max = static_cast<float>(threshold);
        slider->SetValueSilently(static_cast<float>(InfoValue));
    }
}

}  // namespace game
