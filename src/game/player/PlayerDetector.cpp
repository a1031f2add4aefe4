/*
 * Tells listeners that the hero has entered a trigger volume, on foot or as a driver figure of the
 * player's faction.
 */
#include "game/player/PlayerDetector.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "game/combat/DriverStatus.h"

namespace game {

REGISTER_TYPE(PlayerDetector);

void PlayerDetector::Describe(engine::Fields<PlayerDetector>& fields) {
    fields.Add("onCharacterEnter", &PlayerDetector::onCharacterEnter);
}

bool PlayerDetector::IsPlayer(const engine::Object& other) {
    if (other.Tag == "Player") return true;
    const auto* driver = other.Get<DriverStatus>();
    return driver && driver->Faction == Faction::Player;
}

void PlayerDetector::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other.Owner()) || !onCharacterEnter.HasListeners()) return;
    // Set before the event is raised, so listeners can already read who entered; without listeners
    // it keeps its old value.
    targetTransform = &other.Owner();
    onCharacterEnter.Raise();
}

}  // namespace game
