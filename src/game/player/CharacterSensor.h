#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace game {

/// The hero's contact trigger. Pickups, quest points and mission triggers know the hero by it; it greets talking
/// NPCs and offers nearby vehicles and the metro.
class CharacterSensor : public engine::Component {
public:
    virtual void ProceedOnEnter(engine::Collider& other);
    virtual void ProceedOnStay(engine::Collider& other);

protected:
    void OnTriggerEnter(engine::Collider& other) override { ProceedOnEnter(other); }
    void OnTriggerStay(engine::Collider& other) override { ProceedOnStay(other); }
};

/// The same marker with no reactions.
class CharacterSensorLight : public engine::Component {};

/// A second marker on the hero's colliders, which quest vehicle points look for.
class CharacterSource : public engine::Component {};

}  // namespace game
