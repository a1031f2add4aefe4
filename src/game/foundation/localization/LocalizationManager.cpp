/*
 * Switches the game's language and translates keys into it. On creation the manager claims the
 * single instance, reads tables and fonts, and applies the saved language through ChangeLanguage,
 * which fills translations, raises the event that LocalizedText listens to and saves the choice.
 * Translate then splits a text into keys, looks them up in translations and remembers a key it
 * misses, which WriteUnusedKeys can hand to the file manager.
 */
#include "game/foundation/localization/LocalizationManager.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/Ui.h"
#include "game/foundation/Instances.h"
#include "game/foundation/localization/LocalizationUtils.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/foundation/save/StoredNames.h"

namespace game {
namespace {

/// The notification belongs to the application, like every single instance.
struct LocalizationEvents {
    engine::Event<> Ready;
};

/// A translation as shown: without carriage returns, and with "\\n" as a line break.
std::string Shown(std::string text) {
    // The table parser cuts at line feeds only, so a file with CRLF endings leaves a carriage
    // return on a translation that ends its line.
    std::erase(text, '\r');
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash followed by n becomes one line feed, so One\nTwo shrinks from 8 characters
        // to 7. A backslash that ends the text is kept.
        const bool lineBreak = text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n';
        shown += lineBreak ? '\n' : text[i];
        if (lineBreak) ++i;
    }
    return shown;
}

}  // namespace

REGISTER_TYPE(LocalizationManager);
REGISTER_STORED_NAME(LanguageType, "Managers.Localization.LanguageType");

void LanguageParameters::Describe(engine::Fields<LanguageParameters>& fields) {
    fields.Add("LanguageType", &LanguageParameters::Language);
    fields.Add("LanguageFont", &LanguageParameters::LanguageFont);
}

void LocalizationManager::Describe(engine::Fields<LocalizationManager>& fields) {
    fields.Add("SpecificParameters", &LocalizationManager::SpecificParameters);
    fields.Add("WriteUnusedKeysInFiles", &LocalizationManager::WriteUnusedKeysInFiles);
}

LocalizationManager* LocalizationManager::Instance() {
    return Instances::Find<LocalizationManager>();
}

// The event lives in the application's state, not in the manager, so components can subscribe
// before a manager exists.
engine::Event<>& LocalizationManager::OnLocalizationIsReady() {
    return engine::App().State<LocalizationEvents>().Ready;
}

void LocalizationManager::OnCreate() {
    if (!Instances::Register(*this)) {
        Destroy();
        return;
    }
    Owner().SetParent(nullptr);
    World().Keep(Owner());
    for (const LanguageParameters& parameters : SpecificParameters) {
        if (!typeToParameters.emplace(parameters.Language, parameters).second) {
            throw std::invalid_argument(
                fmt::format("The language {} has two sets of parameters", engine::EnumName(parameters.Language)));
        }
    }
    fileManager.InitLocalizationFiles(World().GetAssets());
    standardFont = World().GetAssets().Get<engine::Font>(engine::Ui::kDefaultFont);
    currentLanguage = LanguageType::None;
    // Comes last because it raises the event: listeners then ask for translations and fonts, which
    // need the tables, the parameters and the standard font in place.
    ChangeLanguage(BaseProfile::ResolveValue(CurrentLanguageKey, LanguageType::None));
}

void LocalizationManager::ChangeLanguage(LanguageType language) {
    const LanguageType effective = language == LanguageType::None ? GetAutoLanguage() : language;
    currentLanguage = effective;
    // Emptied and refilled before the event, since LocalizedText translates right in its handler.
    translations.clear();
    fileManager.FillLanguageDictionary(effective, translations);
    OnLocalizationIsReady().Raise();
    isReady = true;
    // Saves language, not effective: None on a device set to "ru" shows Ru but is stored as None,
    // so the device is asked again on the next start.
    BaseProfile::StoreValue(language, CurrentLanguageKey);
}

std::string LocalizationManager::Translate(std::string_view text) {
    if (!localizationEnabled) return std::string(text);
    keysList.clear();
    // "Hello~ ~World" gives Hello, a blank and World. Blanks are kept because the pieces are
    // joined without a separator.
    LocalizationUtils::SplitTextOnKeys(text, keysList, false);
    std::string joined;
    for (const std::string& key : keysList) {
        if (LocalizationUtils::StringIsWhiteSpaces(key)) {
            joined += key;
            continue;
        }
        const auto found = translations.find(key);
        if (found == translations.end()) {
            engine::LogInfo("Not found translation for: '{}'.", key);
            // The first missing key ends the call, so missing keys after it in the same text are
            // not recorded this time.
            if (std::ranges::find(unusedKeys, key) == unusedKeys.end()) unusedKeys.push_back(key);
            return std::string(text);
        }
        joined += found->second;
    }
    return Shown(std::move(joined));
}

std::string LocalizationManager::GetLanguageName(LanguageType language) const {
    const auto found = languageNames.find(language);
    if (found == languageNames.end()) {
        throw std::invalid_argument(fmt::format("Not found language name for type: '{}'.", static_cast<int>(language)));
    }
    return found->second;
}

std::shared_ptr<engine::Font> LocalizationManager::GetFontForLanguage(LanguageType language) const {
    const auto found = typeToParameters.find(language);
    return found != typeToParameters.end() && found->second.LanguageFont ? found->second.LanguageFont : standardFont;
}

LanguageType LocalizationManager::GetAutoLanguage() const {
    return ParseSystemLanguageToLanguageType(engine::App().Platform().Device->Facts().Language);
}

LanguageType LocalizationManager::ParseSystemLanguageToLanguageType(std::string_view deviceLanguage) const {
    // The code has to match exactly: "ru" gives Ru, while "de" is not listed and gives En.
    const auto found = systemLanguagesDictionary.find(deviceLanguage);
    return found == systemLanguagesDictionary.end() ? LanguageType::En : found->second;
}

void LocalizationManager::WriteUnusedKeys() {
    if (!WriteUnusedKeysInFiles || unusedKeys.empty()) return;
    // The keys stay listed, and a later call adds none that the tables already hold. The
    // translations in use change only with the next ChangeLanguage.
    fileManager.RefreshLocalizationFiles(World().GetAssets(), unusedKeys);
}

}  // namespace game
