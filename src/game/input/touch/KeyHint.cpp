/*
 * Builds a label from the input system's key names and shows it when the component is enabled. The
 * text is not refreshed in between, so a changed binding appears at the next enabling.
 */
#include "game/input/touch/KeyHint.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/ui/Text.h"

namespace game {

REGISTER_TYPE(KeyHint);

namespace {

// Skips empty keys, so an unbound one leaves neither a leading nor a double space.
void Append(std::string& to, const std::string& key) {
    if (key.empty()) return;
    if (!to.empty()) to += ' ';
    to += key;
}

}  // namespace

void KeyHint::Describe(engine::Fields<KeyHint>& fields) {
    fields.Add("Label", &KeyHint::Label).Required();
    fields.Add("Chip", &KeyHint::Chip);
    fields.Add("Button", &KeyHint::Button);
    fields.Add("Horizontal", &KeyHint::Horizontal);
    fields.Add("Vertical", &KeyHint::Vertical);
    fields.Add("Axis", &KeyHint::Axis);
    fields.Add("Direction", &KeyHint::Direction);
    fields.Add("Otherwise", &KeyHint::Otherwise);
}

std::string KeyHint::Hint() const {
    const engine::Input& input = engine::App().Input();
    std::string hint;
    if (!Button.empty()) hint = input.KeyLabel(Button);
    if (!Axis.empty()) Append(hint, input.KeyLabel(Axis, Direction));
    // The order up, left, down, right gives "W A S D", which is why the two axes alternate.
    if (!Vertical.empty()) Append(hint, input.KeyLabel(Vertical, 1));
    if (!Horizontal.empty()) Append(hint, input.KeyLabel(Horizontal, -1));
    if (!Vertical.empty()) Append(hint, input.KeyLabel(Vertical, -1));
    if (!Horizontal.empty()) Append(hint, input.KeyLabel(Horizontal, 1));
    return hint.empty() ? Otherwise : hint;
}

void KeyHint::OnEnable() {
    if (!Label) return;
    const std::string hint = Hint();
    Label->SetContent(hint);
    // The label's object and the chip are switched both ways, so a hint that becomes available
    // again brings them back.
    Label->Owner().SetActive(!hint.empty());
    if (Chip) Chip->SetActive(!hint.empty());
}

}  // namespace game
