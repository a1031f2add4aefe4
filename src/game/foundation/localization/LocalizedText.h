#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace game {

/// Translates the text beside it as it was designed, and again whenever the language changes while it is enabled.
class LocalizedText : public engine::Component {
public:
    void TranslateText();

    /// The key or keys that the text showed when this was created.
    const std::string& KeyString() const { return keyString; }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    std::string keyString;
};

}  // namespace game
