#pragma once

#include <string>

namespace game {

/// What a localised label writes to: the text of an interface label and the font it is drawn in. The interface's
/// text component implements it.
class TextLabel {
public:
    virtual ~TextLabel() = default;

    virtual std::string GetText() const = 0;
    /// `font` names the font asset.
    virtual void SetTextAndFont(const std::string& text, const std::string& font) = 0;
};

}  // namespace game
