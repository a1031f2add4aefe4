#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace game {

class TextLabel;

/// Translates the text of the label beside it, as designed: again whenever the language changes while it is
/// enabled.
class LocalizedText : public engine::Component {
public:
    /// The label's text now.
    std::string GetText() const;
    void SetTextAndFont(const std::string& text, const std::string& font);
    void TranslateText();

    /// The key or keys that the label showed when it was created.
    const std::string& KeyString() const { return keyString; }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    TextLabel* uiText = nullptr;
    std::string keyString;
};

/// Gives the label beside it the current language's font, when resolved.
class LocalizedFont : public engine::Component {
public:
    bool inGlobalContext = false;

    static void Describe(engine::Fields<LocalizedFont>& fields);
    void Resolve();
};

}  // namespace game
