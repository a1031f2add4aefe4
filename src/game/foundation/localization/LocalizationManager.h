#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/foundation/localization/LanguageType.h"

namespace engine {
class Font;
}  // namespace engine

namespace game {

/// A language's font, where it needs one of its own.
struct LanguageParameters {
    LanguageType Language = LanguageType::None;
    std::shared_ptr<engine::Font> LanguageFont;  ///< none: the standard font

    static void Describe(engine::Fields<LanguageParameters>& fields);
};

/// Every text the player reads is a key translated at display time from the current language's table,
/// "localization/<member>LocalizationFile.csv": one line a text, the key, ";" and the translation. The keys are the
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
    std::string Translate(std::string_view text);
    void ChangeLanguage(LanguageType language);
    LanguageType GetCurrentLanguageType() const { return currentLanguage; }
    std::vector<LanguageType> GetAvailableLanguages() const;
    /// "Auto", "English", "Русский"; throws for a value without a name.
    std::string GetLanguageName(LanguageType language) const;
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

}  // namespace game
