#include "game/player/CharacterSensor.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "game/npc/sensors/TalkingObject.h"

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

// The vehicles nearby are found by the vehicle logic's own search; the metro is not in the game yet.

void CharacterSensor::ProceedOnStay(engine::Collider& /*other*/) {}

}  // namespace game
