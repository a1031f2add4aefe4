#include "game/player/CharacterSensor.h"

#include "engine/core/Fields.h"

namespace game {

REGISTER_TYPE(CharacterSensor);
REGISTER_TYPE(CharacterSensorLight);
REGISTER_TYPE(CharacterSource);

// Talking NPCs, vehicles and the metro are not in the game yet; until they are the hero is only recognised.
void CharacterSensor::ProceedOnEnter(engine::Collider& /*other*/) {}

void CharacterSensor::ProceedOnStay(engine::Collider& /*other*/) {}

}  // namespace game
