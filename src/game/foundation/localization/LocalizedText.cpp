#include "game/foundation/localization/LocalizedText.h"

#include "engine/core/Fields.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/foundation/localization/TextLabel.h"

namespace game {

REGISTER_TYPE(LocalizedText);
REGISTER_TYPE(LocalizedFont);

void LocalizedText::OnCreate() {
    uiText = Get<TextLabel>();
    keyString = GetText();
}

void LocalizedText::OnEnable() {
    LocalizationManager::OnLocalizationIsReady().Add(this, &LocalizedText::TranslateText);
    const LocalizationManager* manager = LocalizationManager::Instance();
    if (manager && manager->IsReady()) TranslateText();
}

void LocalizedText::OnDisable() {
    LocalizationManager::OnLocalizationIsReady().Remove(this, &LocalizedText::TranslateText);
}

std::string LocalizedText::GetText() const {
    return uiText ? uiText->GetText() : std::string();
}

void LocalizedText::SetTextAndFont(const std::string& text, const std::string& font) {
    if (uiText) uiText->SetTextAndFont(text, font);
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
    auto* label = Get<TextLabel>();
    if (manager && label) label->SetTextAndFont(label->GetText(), manager->GetFontForCurrentLanguage());
}

}  // namespace game
