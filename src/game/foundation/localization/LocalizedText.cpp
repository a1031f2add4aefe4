#include "game/foundation/localization/LocalizedText.h"

#include "engine/core/Fields.h"
#include "engine/ui/Text.h"
#include "game/foundation/localization/LocalizationManager.h"

namespace game {

REGISTER_TYPE(LocalizedText);

void LocalizedText::OnCreate() {
    if (const auto* text = Get<engine::Text>()) keyString = text->Content;
}

void LocalizedText::OnEnable() {
    LocalizationManager::OnLocalizationIsReady().Add(this, &LocalizedText::TranslateText);
    if (const LocalizationManager* manager = LocalizationManager::Instance(); manager && manager->IsReady()) {
        TranslateText();
    }
}

void LocalizedText::OnDisable() {
    LocalizationManager::OnLocalizationIsReady().Remove(this, &LocalizedText::TranslateText);
}

void LocalizedText::TranslateText() {
    LocalizationManager* manager = LocalizationManager::Instance();
    auto* text = Get<engine::Text>();
    if (!manager || !text) return;
    text->Content = manager->Translate(keyString);
    // A language without a font of its own keeps the one the label was designed with.
    if (auto font = manager->GetFontForCurrentLanguage()) text->Font = std::move(font);
}

}  // namespace game
