#include "game/foundation/localization/LocalizationManager.h"

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "game/foundation/Instances.h"
#include "game/foundation/save/BaseProfile.h"

namespace game {
namespace {

struct LocalizationEvents {
    engine::Event<> Ready;
};

std::string FileOf(LanguageType language) {
    return fmt::format("localization/{}LocalizationFile.csv", language == LanguageType::En ? "En" : "Ru");
}

/// Each line cut at ";": the key, then the translation.
std::map<std::string, std::string, std::less<>> ParseTable(const std::string& text) {
    std::map<std::string, std::string, std::less<>> table;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        const size_t cut = line.find(';');
        std::string key = line.substr(0, cut);
        std::string translation;
        if (cut != std::string::npos) {
            const size_t next = line.find(';', cut + 1);
            translation = line.substr(cut + 1, next == std::string::npos ? std::string::npos : next - cut - 1);
        }
        if (!table.emplace(key, translation).second) {
            throw std::runtime_error(fmt::format("Found duplicate key: '{}.'", key));
        }
    }
    return table;
}

void Replace(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

REGISTER_TYPE(LocalizationManager);

void LanguageParameters::Describe(engine::Fields<LanguageParameters>& fields) {
    fields.Add("Language", &LanguageParameters::Language);
    fields.Add("LanguageFont", &LanguageParameters::LanguageFont);
}

void LocalizationManager::Describe(engine::Fields<LocalizationManager>& fields) {
    fields.Add("SpecificParameters", &LocalizationManager::SpecificParameters);
}

LocalizationManager* LocalizationManager::Instance() {
    return Instances::Find<LocalizationManager>();
}

engine::Event<>& LocalizationManager::OnLocalizationIsReady() {
    return engine::App().State<LocalizationEvents>().Ready;
}

void LocalizationManager::OnCreate() {
    if (!Instances::Register(*this)) {
        Destroy();
        return;
    }
    registered = true;
    Owner().SetParent(nullptr);
    World().Keep(Owner());
    for (const LanguageType language : {LanguageType::En, LanguageType::Ru}) {
        if (World().GetAssets().Exists(FileOf(language))) files[language] = World().GetAssets().Bytes(FileOf(language));
    }
    ChangeLanguage(BaseProfile::ResolveValue(CurrentLanguageKey, LanguageType::None));
}

void LocalizationManager::OnDestroy() {
    if (registered) Instances::Unregister(*this);
}

LanguageType LocalizationManager::GetAutoLanguage() const {
    const auto& device = engine::App().Platform().Device;
    return device && device->Facts().Language == "ru" ? LanguageType::Ru : LanguageType::En;
}

void LocalizationManager::ChangeLanguage(LanguageType language) {
    const LanguageType effective = language == LanguageType::None ? GetAutoLanguage() : language;
    currentLanguage = effective;
    translations.clear();
    if (const auto file = files.find(effective); file != files.end()) {
        translations = ParseTable(file->second);
    } else {
        engine::LogWarning("Localization file for '{}' not find", effective == LanguageType::En ? "En" : "Ru");
    }
    OnLocalizationIsReady().Raise();
    isReady = true;
    BaseProfile::StoreValue(language, CurrentLanguageKey);
}

std::vector<LanguageType> LocalizationManager::GetAvailableLanguages() const {
    std::vector<LanguageType> available;
    for (const auto& [language, text] : files) available.push_back(language);
    return available;
}

std::string LocalizationManager::GetLanguageName(LanguageType language) const {
    switch (language) {
        case LanguageType::None: return "Auto";
        case LanguageType::En: return "English";
        case LanguageType::Ru: return "Русский";
    }
    throw std::invalid_argument(fmt::format("Not found language name for type: '{}'.", static_cast<int>(language)));
}

std::shared_ptr<engine::Font> LocalizationManager::GetFontForLanguage(LanguageType language) const {
    for (const LanguageParameters& parameters : SpecificParameters) {
        if (parameters.Language == language) return parameters.LanguageFont;
    }
    return nullptr;
}

std::string LocalizationManager::Translate(std::string_view text) {
    std::string joined;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('~', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece(text.substr(start, end - start));
        start = end + 1;
        if (piece.empty()) continue;
        if (piece.find_first_not_of(' ') == std::string::npos) {
            joined += piece;
            continue;
        }
        const auto found = translations.find(piece);
        if (found == translations.end()) {
            engine::LogInfo("Not found translation for: '{}'.", piece);
            return std::string(text);
        }
        joined += found->second;
    }
    Replace(joined, "\r", "");
    Replace(joined, "\\n", "\n");
    return joined;
}

}  // namespace game
