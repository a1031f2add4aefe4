#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Font;
class Text;
}  // namespace engine

namespace game {

/// Translates the text beside it as it was designed, and again whenever the language changes while it is enabled.
class LocalizedText : public engine::Component {
public:
    /// The text shown now.
    std::string GetText() const;
    /// No font keeps the one the text was designed with, so that a bold heading stays bold.
    void SetTextAndFont(const std::string& text, const std::shared_ptr<engine::Font>& font);
    void TranslateText();

    /// The key or keys that the text showed when this was created.
    const std::string& KeyString() const { return keyString; }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Text* uiText = nullptr;
    std::string keyString;
    std::shared_ptr<engine::Font> designedFont;
};

/// Gives the text beside it the current language's font, when resolved; a language without one leaves it as it is.
class LocalizedFont : public engine::Component {
public:
    bool inGlobalContext = false;

    static void Describe(engine::Fields<LocalizedFont>& fields);
    void Resolve();
};

}  // namespace game
