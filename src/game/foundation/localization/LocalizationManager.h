#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class Font;
class Text;
}  // namespace engine

namespace game {

/// `None` follows the device.
enum class LanguageType { None, En, Ru };

struct LanguageParameters {
    game::LanguageType LanguageType = game::LanguageType::None;
    std::shared_ptr<engine::Font> LanguageFont;

    static void Describe(engine::Fields<LanguageParameters>& fields);
};

/// Every text the player reads is a key translated at display time from the current language's table,
/// "localization/<member>LocalizationFile.txt": one line a text, the key, ";" and the translation. The keys are the
/// English texts. The choice is stored under "LocalizationCurrentLanguage"; it lives across scene loads.
class LocalizationManager : public engine::Component {
public:
    static constexpr const char* CurrentLanguageKey = "LocalizationCurrentLanguage";

    std::vector<LanguageParameters> SpecificParameters;

    static void Describe(engine::Fields<LocalizationManager>& fields);

    /// The registered one, or null.
    static LocalizationManager* Instance();
    /// Raised after every change of language.
    static engine::Event<>& OnLocalizationIsReady();

    /// The current language's text for each key of `text` joined by "~"; the text as it is when one is missing.
    std::string Translate(const std::string& text);
    void ChangeLanguage(LanguageType language);
    LanguageType GetCurrentLanguageType() const { return currentLanguage; }
    std::vector<LanguageType> GetAvailableLanguages() const;
    /// Throws for a type without a name.
    static std::string GetLanguageName(LanguageType language);
    /// Null for the interface's own.
    std::shared_ptr<engine::Font> GetFontForLanguage(LanguageType language) const;
    std::shared_ptr<engine::Font> GetFontForCurrentLanguage() const { return GetFontForLanguage(currentLanguage); }
    LanguageType GetAutoLanguage() const;
    bool IsReady() const { return isReady; }

private:
    void OnCreate() override;
    void OnDestroy() override;

    std::map<LanguageType, std::string> files;
    std::map<std::string, std::string, std::less<>> translations;
    LanguageType currentLanguage = LanguageType::None;
    bool isReady = false;
    bool registered = false;
};

/// Translates the text of the label on its object: what it was designed with is the key.
class LocalizedText : public engine::Component {
public:
    static void Describe(engine::Fields<LocalizedText>& fields);

    void TranslateText();
    /// A new key, translated at once.
    void SetKey(std::string key);

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    std::string keyString;
};

}  // namespace game
