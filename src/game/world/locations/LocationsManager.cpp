/*
 * Keeps track of a visit to an interior scene and undoes it when the player dies. The manager is
 * looked up through `Instances`, which it joins on creation and leaves on destruction.
 */
#include "game/world/locations/LocationsManager.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"
#include "game/input/panels/Controls.h"
#include "game/traffic/TrafficManager.h"

namespace game {

REGISTER_TYPE(LocationsManager);

void LocationsManager::Describe(engine::Fields<LocationsManager>& fields) {
    fields.Add("uiMain", &LocationsManager::uiMain);
}

LocationsManager* LocationsManager::Instance() {
    return Instances::Find<LocationsManager>();
}

void LocationsManager::OnCreate() {
    Instances::Register(*this);
}

void LocationsManager::OnDestroy() {
    Instances::Unregister(*this);
}

void LocationsManager::PlayerDieEvent() {
    // The flag is cleared further down, so a repeated call does nothing.
    if (!playerIsInLocation) return;
    if (TrafficManager* traffic = TrafficManager::Find()) traffic->EnableTrafficSpawn(true);
    // The unload needs the name, so it comes before the clearing.
    if (!currentLocationScene.empty()) World().UnloadScene(currentLocationScene);
    currentLocationScene.clear();
    playerIsInLocation = false;
    if (uiMain) uiMain->SetActive(true);
    Controls::SetControlsByType(ControlsType::Character);
}

}  // namespace game
