#include "game/player/CharacterSensor.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "game/npc/sensors/TalkingObject.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace game {

REGISTER_TYPE(CharacterSensor);
REGISTER_TYPE(CharacterSensorLight);
REGISTER_TYPE(CharacterSource);

void CharacterSensor::ProceedOnEnter(engine::Collider& other) {
    // Passers-by greet him as he comes up to them.
    if (auto* talker = other.Owner().FindInParents<TalkingObject>(); talker && talker->IsGreetingAvaible()) {
        talker->TalkPhraseOfType(PhraseType::Greeting);
    }
}

// The vehicle logic also looks for vehicles round him itself; the metro is not in the game yet.
void CharacterSensor::ProceedOnStay(engine::Collider& other) {
    auto* vehicle = other.Owner().FindInParents<DrivableVehicle>();
    PlayerInteractionsManager* interactions = vehicle ? PlayerInteractionsManager::Instance() : nullptr;
    if (!interactions || interactions->inVehicle) return;
    // On his walk to a car, another he brushes is a thing to walk round; else it is one he may get into.
    if (interactions->MovePlayerToVehicle()) {
        interactions->AddObstacle(*vehicle);
    } else {
        interactions->NewNearestVehicle(*vehicle);
    }
}

}  // namespace game
