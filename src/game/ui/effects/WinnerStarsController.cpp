/*
 * Two small visibility components: one hides a list of stars on creation and reveals a leading run
 * of them on request, the other counts down game time from each enabling and then hides its own
 * object.
 */
#include "game/ui/effects/WinnerStarsController.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/scene/World.h"

namespace game {

REGISTER_TYPE(WinnerStarsController);
REGISTER_TYPE(TurnOffIn10sec);

void WinnerStarsController::Describe(engine::Fields<WinnerStarsController>& fields) {
    fields.Add("Stars", &WinnerStarsController::Stars);
    fields.Operation("SetStarts", &WinnerStarsController::SetStarts);
}

void WinnerStarsController::OnCreate() {
    for (const auto& star : Stars) {
        if (star) star->SetActive(false);
    }
}

void WinnerStarsController::SetStarts(int count) {
    // Clamping keeps the index in range: with three stars, -1 shows none and 5 shows three. Stars
    // already up stay up when a later count is smaller.
    const int shown = std::clamp(count, 0, static_cast<int>(Stars.size()));
    for (int i = 0; i < shown; ++i) {
        if (Stars[i]) Stars[i]->SetActive(true);
    }
}

void TurnOffIn10sec::Describe(engine::Fields<TurnOffIn10sec>& fields) {
    fields.Add("timeDelay", &TurnOffIn10sec::timeDelay);
}

void TurnOffIn10sec::OnEnable() {
    timer = timeDelay;
    isTimerOn = true;
}

void TurnOffIn10sec::OnFrame() {
    if (!isTimerOn) return;
    timer -= World().Time().Delta();
    if (timer > 0) return;
    isTimerOn = false;
    timer = timeDelay;
    Owner().SetActive(false);
}

}  // namespace game
