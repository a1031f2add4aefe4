/*
 * Shows a designed text in the current language. LocalizedText takes the designed content as its
 * key once, listens to the language event while enabled, and on each event asks the
 * LocalizationManager for the translation and the font. LocalizedFont changes the font alone, when
 * Resolve is called.
 */
#include "game/foundation/localization/LocalizedText.h"

#include "engine/core/Fields.h"
#include "engine/ui/Text.h"
#include "game/foundation/localization/LocalizationManager.h"

namespace game {

REGISTER_TYPE(LocalizedText);
REGISTER_TYPE(LocalizedFont);

void LocalizedText::OnCreate() {
    uiText = Get<engine::Text>();
    // Has to be read before the first TranslateText overwrites the content, because a translated
    // text would not serve as a key.
    keyString = GetText();
    if (uiText) designedFont = uiText->Font;
}

void LocalizedText::OnEnable() {
    LocalizationManager::OnLocalizationIsReady().Add(this, &LocalizedText::TranslateText);
    const LocalizationManager* manager = LocalizationManager::Instance();
    // Catches up with a language loaded before this was enabled; until the manager is ready, the
    // event brings the first translation.
    if (manager && manager->IsReady()) TranslateText();
}

void LocalizedText::OnDisable() {
    LocalizationManager::OnLocalizationIsReady().Remove(this, &LocalizedText::TranslateText);
}

std::string LocalizedText::GetText() const {
    return uiText ? uiText->Content : std::string();
}

void LocalizedText::SetTextAndFont(const std::string& text, const std::shared_ptr<engine::Font>& font) {
    if (!uiText) return;
    uiText->SetContent(text);
    uiText->Font = font ? font : designedFont;
}

void LocalizedText::TranslateText() {
    LocalizationManager* manager = LocalizationManager::Instance();
    if (!manager) return;
    SetTextAndFont(manager->Translate(keyString), manager->GetFontForCurrentLanguage());
}

void LocalizedFont::Describe(engine::Fields<LocalizedFont>& fields) {
    fields.Add("inGlobalContext", &LocalizedFont::inGlobalContext);
}

void LocalizedFont::Resolve() {
    const LocalizationManager* manager = LocalizationManager::Instance();
    auto* text = Get<engine::Text>();
    if (!manager || !text) return;
    if (auto font = manager->GetFontForCurrentLanguage()) text->Font = std::move(font);
}

}  // namespace game
