/*
 * Holds the missing cost and the follow-up action of an interrupted purchase until the panel is
 * disabled.
 */
#include "game/economy/exchange/ExtendedExchangeController.h"

#include <utility>

#include "engine/core/Fields.h"

namespace game {

REGISTER_TYPE(ExtendedExchangeController);

void ExtendedExchangeController::Describe(engine::Fields<ExtendedExchangeController>& fields) {
    fields.Operation("DoOnExchangeEvent", &ExtendedExchangeController::DoOnExchangeEvent);
}

void ExtendedExchangeController::SetTargetCost(int targetCost) {
    // A smaller value leaves the earlier cost in place; it does not reset it.
    if (targetCost >= 1) m_targetCost = targetCost;
}

void ExtendedExchangeController::SetOnExchangeEvent(OnExchange callback) {
    onExchangeEvent = std::move(callback);
}

// Runs a copy, so replacing or clearing the member during the call cannot destroy the function
// being run.
void ExtendedExchangeController::DoOnExchangeEvent() {
    // The purchase may open this panel again and set a new one.
    if (OnExchange callback = onExchangeEvent) callback();
}

void ExtendedExchangeController::OnDisable() {
    onExchangeEvent = nullptr;
    m_targetCost = 0;
}

}  // namespace game
