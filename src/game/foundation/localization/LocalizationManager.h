#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/foundation/localization/LanguageType.h"
#include "game/foundation/localization/LocalizationFileManager.h"

namespace engine {
class Font;
}

namespace game {

/// A language's font, where it needs one of its own.
struct LanguageParameters {
    LanguageType Language = LanguageType::None;
    std::shared_ptr<engine::Font> LanguageFont;  ///< none: the standard font

    static void Describe(engine::Fields<LanguageParameters>& fields);
};

/// Every text the player reads is a key, the English text, translated at display time into the current language
/// from that language's table. One manager lives across scene loads; a later one removes itself. The choice of
/// language is saved under "LocalizationCurrentLanguage"; `None` follows the device.
class LocalizationManager : public engine::Component {
public:
    static constexpr const char* CurrentLanguageKey = "LocalizationCurrentLanguage";

    std::vector<LanguageParameters> SpecificParameters;
    bool WriteUnusedKeysInFiles = false;  ///< lets `WriteUnusedKeys` add the keys asked for to the tables

    static void Describe(engine::Fields<LocalizationManager>& fields);

    /// The registered manager, or null.
    static LocalizationManager* Instance();
    /// Raised after every change of language, once its table is in.
    static engine::Event<>& OnLocalizationIsReady();

    /// The current language's text for each key of `text` (keys joined by "~"; pieces of blanks stay as they are),
    /// with "\n" as a line break. A key without a translation gives `text` back unchanged.
    std::string Translate(std::string_view text);
    /// Whether the current language's table holds `key` itself.
    bool HasTranslation(const std::string& key) const { return translations.contains(key); }

    /// `None` picks the device's language. Saves the choice as given. Throws `LocalizationError` for a table with a
    /// key twice: the language in effect is then already the new one, with an empty table, but no listener hears of
    /// it, the manager is not marked ready and the choice is not saved.
    void ChangeLanguage(LanguageType language);
    LanguageType GetCurrentLanguageType() const { return currentLanguage; }
    std::vector<LanguageType> GetAvailableLanguages() const { return fileManager.AvailableLanguages(); }
    /// "Auto", "English", "Русский"; throws for a value without a name.
    std::string GetLanguageName(LanguageType language) const;
    /// The language's own font; for the others the standard font, the interface's Roboto.
    std::shared_ptr<engine::Font> GetFontForLanguage(LanguageType language) const;
    std::shared_ptr<engine::Font> GetFontForCurrentLanguage() const { return GetFontForLanguage(currentLanguage); }
    LanguageType GetAutoLanguage() const;
    LanguageType ParseSystemLanguageToLanguageType(std::string_view deviceLanguage) const;

    bool IsReady() const { return isReady; }
    /// Off, texts are given back unchanged.
    void SetLocalizationEnabled(bool enabled) { localizationEnabled = enabled; }
    /// The keys asked for that no table has, each once.
    const std::vector<std::string>& UnusedKeys() const { return unusedKeys; }
    /// For keeping the tables: with `WriteUnusedKeysInFiles`, adds the unused keys to every table's file.
    void WriteUnusedKeys();

private:
    void OnCreate() override;

    std::map<LanguageType, std::string> languageNames{
        {LanguageType::None, "Auto"}, {LanguageType::En, "English"}, {LanguageType::Ru, "Русский"}};
    /// By the device's two-letter code; any other language is English.
    std::map<std::string, LanguageType, std::less<>> systemLanguagesDictionary{{"en", LanguageType::En},
                                                                               {"ru", LanguageType::Ru}};
    std::unordered_map<std::string, std::string> translations;
    std::map<LanguageType, LanguageParameters> typeToParameters;
    std::vector<std::string> keysList;
    std::vector<std::string> unusedKeys;
    LocalizationFileManager fileManager;
    LanguageType currentLanguage = LanguageType::None;
    std::shared_ptr<engine::Font> standardFont;  ///< the interface's Roboto
    bool isReady = false;
    bool localizationEnabled = true;
};

}  // namespace game
