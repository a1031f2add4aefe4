#pragma once

#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Image;
class Rect;
class Text;
}  // namespace engine

namespace game {

/// The one confirmation dialog of a scene: a header, a message, yes and no. It pauses a running game while it is
/// up and resumes it after the answer; a game paused already stays as it is. Each answer runs its callback, then
/// hides the dialog, so a question asked from inside a callback is hidden by the same click.
class UniversalYesNoPanel : public engine::Component {
public:
    using Action = std::function<void()>;

    engine::Color m_MasterColor{0, 1, 0, 1};
    engine::Color m_SlaveColor{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::Image> m_MasterBackground;  ///< the yes button's
    engine::Ref<engine::Image> m_SlaveBackground;   ///< the no button's
    engine::Ref<engine::Rect> Content;              ///< the dialog's visible body
    engine::Ref<engine::Rect> HeaderContent;
    engine::Ref<engine::Text> HeaderText;
    engine::Ref<engine::Text> MessageText;
    engine::Ref<engine::Button> YesButton;

    static void Describe(engine::Fields<UniversalYesNoPanel>& fields);

    /// The registered one, or null.
    static UniversalYesNoPanel* Instance();

    /// Replaces any question still waiting. An empty header hides the header; `revertButtonsColor` swaps the two
    /// colours; the texts are keys, translated.
    void DisplayOffer(const std::string& header, const std::string& message, Action onYesAction,
                      bool revertButtonsColor, Action onNoAction, bool disableYesBitton);
    void DisplayOffer(const std::string& message, Action onYesAction, bool revertButtonsColor) {
        DisplayOffer({}, message, std::move(onYesAction), revertButtonsColor, {}, false);
    }

    void YesClick();
    void NoClick();
    bool IsShown() const;
    /// Whether the dialog paused the game itself.
    bool TimeWasFrozen() const { return timeWasFrozen; }

private:
    void OnCreate() override;
    void HidePanel();
    /// The labels' own colours go with their backgrounds, so that a swapped button stays readable; a locked yes
    /// shows its labels faint.
    void SwapLabels(bool reverted, bool yesLocked);

    engine::Color masterLabelColour;
    engine::Color slaveLabelColour;
    bool labelColoursKnown = false;

    Action currentYesAction;
    Action currentNoAction;
    bool timeWasFrozen = false;
};

/// A translation of `key` in the current language, or the key itself without a localisation manager.
std::string TranslateText(const std::string& key);
/// Capitals of a UTF-8 text, Cyrillic too.
std::string UpperCase(const std::string& text);

}  // namespace game
