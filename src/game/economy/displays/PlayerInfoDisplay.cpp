/*
 * Shows player counters as text, a bar or a badge. The displays built on PlayerInfoDisplayBase
 * subscribe to their counter in OnCreate, keep the latest value in InfoValue and redraw through
 * the virtual Display. The experience display also follows the level, because its threshold comes
 * from LevelManager. UpgradeCount stands apart: it subscribes to nothing and reads its counter
 * each time it is asked.
 */
#include "game/economy/displays/PlayerInfoDisplay.h"

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/displays/NumberText.h"
#include "game/economy/stats/LevelManager.h"
#include "game/foundation/localization/LocalizationManager.h"

namespace game {

REGISTER_TYPE(PlayerIntInfoDisplay);
REGISTER_TYPE(PlayerExperienceDisplay);
REGISTER_TYPE(PlayerVipLevelDisplay);
REGISTER_TYPE(UpgradeCount);

void PlayerInfoDisplayBase::OnCreate() {
    PlayerInfoManager* counters = PlayerInfoManager::Instance();
    // Without counters the display neither subscribes nor draws here, and InfoValue keeps its 0.
    if (!counters) return;
    counters->AddOnValueChangedEvent(GetInfoType(),
                                     PlayerInfoManager::OnInfoValueChanged(this, &PlayerInfoDisplayBase::Changed));
    // The subscription reports changes, so the value already there is fetched and drawn by hand.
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
    // The field name "OnMax" leads to the wired calls in OnMaxCalls, not to the event member of
    // that name.
    fields.Add("OnMax", &PlayerIntInfoDisplay::OnMaxCalls);
}

void PlayerIntInfoDisplay::OnEnable() {
    LocalizationManager::OnLocalizationIsReady().Add(this, &PlayerIntInfoDisplay::ShowText);
    // Drawn on each enable, since a language change while the display was off was not heard.
    ShowText();
}

void PlayerIntInfoDisplay::OnDisable() {
    LocalizationManager::OnLocalizationIsReady().Remove(this, &PlayerIntInfoDisplay::ShowText);
}

// Kept apart from Display so that a change of language redraws the text without raising OnMax
// again.
void PlayerIntInfoDisplay::ShowText() {
    engine::Text* text = TextLink.Get();
    if (!text) return;
    LocalizationManager* localization = LocalizationManager::Instance();
    // A prefix such as "$ " is no key, and asking for it would only log.
    const bool translated = localization && localization->HasTranslation(m_Prefix);
    text->SetContent((translated ? localization->Translate(m_Prefix) : m_Prefix) + FormatNumber(InfoValue));
}

void PlayerIntInfoDisplay::Display() {
    ShowText();
    const PlayerInfoManager* counters = PlayerInfoManager::Instance();
    // Tested on every Display, so the calls also go out at creation when the counter already
    // stands at its maximum.
    if (counters && InfoValue == counters->GetMaxValue(InfoType)) {
        OnMax.Raise();
        engine::Invoke(OnMaxCalls);
    }
}

void PlayerExperienceDisplay::Describe(engine::Fields<PlayerExperienceDisplay>& fields) {
    fields.Add("SliderLink", &PlayerExperienceDisplay::SliderLink);
    fields.Add("TextLink", &PlayerExperienceDisplay::TextLink);
}

void PlayerExperienceDisplay::OnCreate() {
    // The base call subscribes to the experience and draws first; the level is added as a second
    // trigger for the same Display.
    PlayerInfoDisplayBase::OnCreate();
    if (PlayerInfoManager* counters = PlayerInfoManager::Instance())
        counters->AddOnValueChangedEvent(
            PlayerInfoType::LvL, PlayerInfoManager::OnInfoValueChanged(this, &PlayerExperienceDisplay::LevelChanged));
}

std::string PlayerExperienceDisplay::Text(int experience, int threshold) {
    // Both sides are shortened separately: 12000 towards 15500 gives "12k/15.5k".
    return FormatNumber(experience) + "/" + FormatNumber(threshold);
}

void PlayerExperienceDisplay::Display() {
    const LevelManager* levels = LevelManager::Instance();
    // Without a level manager the threshold is 0, so 90 experience shows as "90/0".
    const int threshold = levels ? levels->ExpForNextLevel : 0;
    if (engine::Text* text = TextLink.Get()) text->SetContent(Text(InfoValue, threshold));
    if (engine::Slider* slider = SliderLink.Get()) {
        // The maximum is set before the value, so the new experience is placed against the new
        // threshold when a level changes both.
        slider->Max = static_cast<float>(threshold);
        slider->SetValueSilently(static_cast<float>(InfoValue));
    }
}

void PlayerVipLevelDisplay::Describe(engine::Fields<PlayerVipLevelDisplay>& fields) {
    fields.Add("ImageLink", &PlayerVipLevelDisplay::ImageLink);
}

void UpgradeCount::Describe(engine::Fields<UpgradeCount>& fields) {
    fields.Extends<CountScriptable>();
    fields.Add("InfoType", &UpgradeCount::InfoType);
}

bool UpgradeCount::NeedShow() {
    const PlayerInfoManager* counters = PlayerInfoManager::Instance();
    return counters && counters->GetInfoValue(InfoType) > 0;
}

std::string UpgradeCount::GetValue() {
    const PlayerInfoManager* counters = PlayerInfoManager::Instance();
    // Not shortened like the other counters: 12000 stays "12000".
    return counters ? std::to_string(counters->GetInfoValue(InfoType)) : "0";
}

}  // namespace game
