/*
 * Fills a drop-down with the available languages at start and passes the chosen entry on as a
 * language value. The position in the list is the only link between an entry and its language, so
 * loading and choosing depend on the same order.
 */
#include "game/ui/shell/LanguageView.h"

#include "engine/core/Fields.h"
#include "engine/ui/Dropdown.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/ui/panels/UniversalYesNoPanel.h"

namespace game {

REGISTER_TYPE(LanguageView);

void LanguageView::Describe(engine::Fields<LanguageView>& fields) {
    fields.Add("languageDropdown", &LanguageView::languageDropdown);
    fields.Operation("SetLanguage", &LanguageView::SetLanguage);
}

void LanguageView::OnStart() {
    LoadLanguageSettings();
}

void LanguageView::LoadLanguageSettings() {
    LocalizationManager* localization = LocalizationManager::Instance();
    if (!languageDropdown || !localization) return;
    // Takes index 0, which puts the first language returned at index 1 and the next at 2.
    // SetLanguage casts the index straight to LanguageType, so adding, sorting or leaving out
    // entries here would change which language a choice means.
    std::vector<std::string> options{"AUTO"};
    for (const LanguageType language : localization->GetAvailableLanguages()) {
        options.push_back(UpperCase(localization->GetLanguageName(language)));
    }
    languageDropdown->Options = std::move(options);
    const auto stored = BaseProfile::ResolveValue(LocalizationManager::CurrentLanguageKey, LanguageType::None);
    // Set silently because SetLanguage is bound to the change, and merely showing the stored
    // choice should not count as choosing.
    languageDropdown->SetValueSilently(static_cast<int>(stored));
}

void LanguageView::SetLanguage(int index) {
    if (LocalizationManager* localization = LocalizationManager::Instance()) {
        localization->ChangeLanguage(static_cast<LanguageType>(index));
    }
}

}  // namespace game
