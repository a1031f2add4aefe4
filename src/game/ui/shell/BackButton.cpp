/*
 * Keeps one application-wide list of enabled back buttons and lets the last of them answer the
 * Escape key. Enabling appends a button and disabling removes it, so the end of the list is the
 * newest one still enabled. Every component checks the key in its own OnFrame, and the shared
 * frame number keeps a single press from being answered twice.
 */
#include "game/ui/shell/BackButton.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"

namespace game {
namespace {

/// Shared by every scene, as the key is.
struct BackButtons {
    std::vector<engine::Ref<engine::Button>> s_Buttons;
    int64_t answeredFrame = -1;  ///< the frame whose key press has clicked a button
};

}  // namespace

REGISTER_TYPE(BackButton);

void BackButton::Describe(engine::Fields<BackButton>&) {}

engine::Button* BackButton::GetButton() {
    if (!_button) _button = Get<engine::Button>();
    return _button.Get();
}

std::vector<engine::Button*> BackButton::Buttons() {
    std::vector<engine::Button*> buttons;
    if (auto* state = engine::App().FindState<BackButtons>()) {
        for (const auto& button : state->s_Buttons) {
            if (button) buttons.push_back(button.Get());
        }
    }
    return buttons;
}

void BackButton::OnEnable() {
    engine::Button* button = GetButton();
    if (!button) return;
    auto& buttons = engine::App().State<BackButtons>().s_Buttons;
    std::erase_if(buttons, [](const auto& kept) { return !kept; });
    // A button already listed keeps its older place and does not move to the end.
    if (std::find(buttons.begin(), buttons.end(), engine::Ref<engine::Button>(button)) == buttons.end()) {
        buttons.emplace_back(button);
    }
}

void BackButton::OnDisable() {
    auto* state = engine::App().FindState<BackButtons>();
    if (!state || !_button) return;
    // Entries whose button is gone are dropped along the way, so they cannot sit at the end and
    // block the key.
    std::erase_if(state->s_Buttons, [this](const auto& kept) { return !kept || kept == _button; });
}

void BackButton::OnFrame() {
    if (!engine::App().Input().GetKeyDown(engine::Key::Escape)) return;
    auto& state = engine::App().State<BackButtons>();
    const int64_t frame = World().Time().FrameCount();
    if (state.answeredFrame == frame) return;
    std::erase_if(state.s_Buttons, [](const auto& kept) { return !kept; });
    if (state.s_Buttons.empty() || state.s_Buttons.back() != _button) return;
    // Recorded before the click. With a panel's button A and a dialog's B listed as [A, B],
    // clicking B may close the dialog and leave [A]; A's OnFrame later in the same frame would
    // then click too, but finds this frame answered.
    state.answeredFrame = frame;
    engine::Button& button = *_button;
    button.Clicked.Raise();
    engine::Invoke(button.OnClick);
}

}  // namespace game
