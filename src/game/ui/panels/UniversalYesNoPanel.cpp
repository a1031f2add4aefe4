/*
 * Asks a yes or no question and hands the answer to one of two stored callbacks. DisplayOffer
 * dresses the buttons, fills in the texts, keeps the callbacks and pauses the game if nothing else
 * has; YesClick and NoClick run their callback and end in HidePanel, which undoes that pause and
 * drops both callbacks. The flag timeWasFrozen links the two ends, so a pause that began elsewhere
 * is not lifted here. Unset widget references are skipped.
 */
#include "game/ui/panels/UniversalYesNoPanel.h"

#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/foundation/app/GameplayUtils.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/ui/SingleInstance.h"

namespace game {

REGISTER_TYPE(UniversalYesNoPanel);

std::string TranslateText(const std::string& key) {
    LocalizationManager* localization = LocalizationManager::Instance();
    return localization ? localization->Translate(key) : key;
}

// Works on decoded characters and not on bytes, since a letter outside ASCII takes several bytes
// in UTF-8.
std::string UpperCase(const std::string& text) {
    return engine::EncodeUtf8(engine::ToUpper(engine::DecodeUtf8(text)));
}

namespace {

// Applied at each showing, because the language may have changed since the last one. Without a
// manager, or a font for the language, the text keeps the font it has.
void SetFont(engine::Text& text) {
    if (LocalizationManager* localization = LocalizationManager::Instance()) {
        if (auto font = localization->GetFontForCurrentLanguage()) text.Font = std::move(font);
    }
}

}  // namespace

void UniversalYesNoPanel::Describe(engine::Fields<UniversalYesNoPanel>& fields) {
    fields.Add("m_MasterColor", &UniversalYesNoPanel::m_MasterColor);
    fields.Add("m_SlaveColor", &UniversalYesNoPanel::m_SlaveColor);
    fields.Add("m_MasterBackground", &UniversalYesNoPanel::m_MasterBackground);
    fields.Add("m_SlaveBackground", &UniversalYesNoPanel::m_SlaveBackground);
    fields.Add("Content", &UniversalYesNoPanel::Content);
    fields.Add("HeaderContent", &UniversalYesNoPanel::HeaderContent);
    fields.Add("HeaderText", &UniversalYesNoPanel::HeaderText);
    fields.Add("MessageText", &UniversalYesNoPanel::MessageText);
    fields.Add("YesButton", &UniversalYesNoPanel::YesButton);
    fields.Operation("YesClick", &UniversalYesNoPanel::YesClick);
    fields.Operation("NoClick", &UniversalYesNoPanel::NoClick);
}

UniversalYesNoPanel* UniversalYesNoPanel::Instance() {
    return Instances::Find<UniversalYesNoPanel>();
}

void UniversalYesNoPanel::OnCreate() {
    BecomeInstance(*this);
}

// False as well when the body is switched on but something above it is inactive.
bool UniversalYesNoPanel::IsShown() const {
    return Content && Content->Owner().ActiveInHierarchy();
}

void UniversalYesNoPanel::DisplayOffer(const std::string& header, const std::string& message, Action onYesAction,
                                       bool revertButtonsColor, Action onNoAction, bool disableYesBitton) {
    // Only the look is swapped: the yes button keeps its place and its callback, and merely takes
    // the no button's colour.
    if (m_MasterBackground) m_MasterBackground->Colour = revertButtonsColor ? m_SlaveColor : m_MasterColor;
    if (m_SlaveBackground) m_SlaveBackground->Colour = revertButtonsColor ? m_MasterColor : m_SlaveColor;
    SwapLabels(revertButtonsColor, disableYesBitton);
    if (Content) Content->Owner().SetActive(true);
    if (HeaderContent) HeaderContent->Owner().SetActive(!header.empty());
    if (!header.empty() && HeaderText) {
        HeaderText->Content = UpperCase(TranslateText(header));
        SetFont(*HeaderText);
    }
    if (MessageText) {
        MessageText->Content = TranslateText(message);
        SetFont(*MessageText);
    }
    currentYesAction = std::move(onYesAction);
    currentNoAction = std::move(onNoAction);
    if (YesButton) YesButton->SetInteractable(!disableYesBitton);
    // When a second question replaces one that paused the game, the game is already on pause, so
    // this block is skipped and timeWasFrozen stays true from the first. The final answer then
    // still resumes the game.
    if (!GameplayUtils::OnPause()) {
        GameplayUtils::PauseGame();
        timeWasFrozen = true;
    }
}

namespace {

/// The texts drawn on a button's own background: its icon and label, not those on a chip of their own inside it.
std::vector<engine::Text*> TextsOf(const engine::Ref<engine::Image>& background) {
    std::vector<engine::Text*> texts;
    if (!background) return texts;
    for (engine::Text* text : background->Owner().FindAllInChildren<engine::Text>(true)) {
        // Climbs from the text until it meets the background or another object with an image.
        // Ending at the background means nothing else is drawn between them, so the text belongs
        // to the button; a text on its own chip stops at the chip and is left out, keeping its
        // colour.
        const engine::Object* holder = &text->Owner();
        while (holder != &background->Owner() && !holder->Get<engine::Image>()) holder = holder->Parent();
        if (holder == &background->Owner()) texts.push_back(text);
    }
    return texts;
}

/// The colour of a button's label, else of its first text.
engine::Color LabelColourOf(const std::vector<engine::Text*>& texts) {
    for (const engine::Text* text : texts) {
        if (text->Owner().Name == "Label") return text->Colour;
    }
    // Needs a non-empty list, which SwapLabels makes sure of before it calls.
    return texts.front()->Colour;
}

constexpr float kLockedLabelAlpha = 0.35f;

}  // namespace

void UniversalYesNoPanel::SwapLabels(bool reverted, bool yesLocked) {
    const std::vector<engine::Text*> master = TextsOf(m_MasterBackground);
    const std::vector<engine::Text*> slave = TextsOf(m_SlaveBackground);
    // With no texts on one side there is no pair of colours to trade, so both buttons keep their
    // labels as they are, and a locked yes is not dimmed.
    if (master.empty() || slave.empty()) return;
    // The original colours are read once, before the first repaint. Reading them on a later
    // showing would pick up colours that an earlier swap or dimming had left on the labels.
    if (!labelColoursKnown) {
        masterLabelColour = LabelColourOf(master);
        slaveLabelColour = LabelColourOf(slave);
        labelColoursKnown = true;
    }
    // A copy, so the dimming does not build up over showings: a stored alpha of 0.8 gives 0.28
    // each time yes is locked, and 0.8 again once it is not.
    engine::Color yes = reverted ? slaveLabelColour : masterLabelColour;
    // A yes that cannot be pressed is dimmed, or it reads like the answer that is waiting for him.
    if (yesLocked) yes.a *= kLockedLabelAlpha;
    for (engine::Text* text : master) text->Colour = yes;
    for (engine::Text* text : slave) text->Colour = reverted ? masterLabelColour : slaveLabelColour;
}

// The callback runs before HidePanel, so it still finds the dialog up and the game paused.
void UniversalYesNoPanel::YesClick() {
    // The callback may ask a new question, which replaces it while it runs.
    if (const Action action = currentYesAction) action();
    HidePanel();
}

void UniversalYesNoPanel::NoClick() {
    if (const Action action = currentNoAction) action();
    HidePanel();
}

void UniversalYesNoPanel::HidePanel() {
    // Must come before the flag is cleared below, as the flag is what tells whether the pause is
    // the dialog's own.
    if (timeWasFrozen) GameplayUtils::ResumeGame();
    if (Content) Content->Owner().SetActive(false);
    currentYesAction = nullptr;
    currentNoAction = nullptr;
    timeWasFrozen = false;
}

}  // namespace game
