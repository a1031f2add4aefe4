/*
 * Keeps references to the listeners of an event and calls them newest first. Registering and
 * unregistering also clear out references to listeners that are gone, so the list does not fill up
 * with them.
 */
#include "game/foundation/events/GameEvent.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "game/foundation/events/GameEventListener.h"

namespace game {

REGISTER_TYPE(GameEvent);

void GameEvent::Raise() {
    // Listeners may come and go in their responses.
    const std::vector<engine::Ref<GameEventListener>> listeners = eventListeners;
    for (auto listener = listeners.rbegin(); listener != listeners.rend(); ++listener) {
        // The copy may hold a listener destroyed by an earlier response, which is skipped; one
        // that only unregistered meanwhile is still called this time.
        if (GameEventListener* alive = listener->Get()) alive->OnEventRaised();
    }
}

void GameEvent::RegisterListener(GameEventListener& listener) {
    std::erase_if(eventListeners, [](const auto& held) { return !held; });
    if (std::ranges::find(eventListeners, &listener) == eventListeners.end()) eventListeners.emplace_back(listener);
}

void GameEvent::UnregisterListener(const GameEventListener& listener) {
    std::erase_if(eventListeners, [&](const auto& held) { return !held || held.Get() == &listener; });
}

}  // namespace game
