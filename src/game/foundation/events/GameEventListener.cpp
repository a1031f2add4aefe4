/*
 * Ties a component to its event channel: enabling registers it, disabling unregisters it, and a
 * raise invokes the wired Response. Both hooks do nothing without an Event, which must stay the
 * same in between.
 */
#include "game/foundation/events/GameEventListener.h"

#include "engine/core/Fields.h"
#include "game/foundation/events/GameEvent.h"

namespace game {

REGISTER_TYPE(GameEventListener);

void GameEventListener::Describe(engine::Fields<GameEventListener>& fields) {
    fields.Add("Event", &GameEventListener::Event);
    fields.Add("Response", &GameEventListener::Response);
}

void GameEventListener::OnEnable() {
    if (Event) Event->RegisterListener(*this);
}

void GameEventListener::OnDisable() {
    if (Event) Event->UnregisterListener(*this);
}

void GameEventListener::OnEventRaised() {
    engine::Invoke(Response);
}

}  // namespace game
