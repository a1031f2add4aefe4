/*
 * Takes a car part out of action and brings it back: dying switches its colliders off and raises
 * the event, and rebuilding resets its state and switches the colliders on again.
 */
#include "game/vehicles/weapons/CarPart.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"

namespace game {

REGISTER_TYPE(CarPart);

void CarPart::Describe(engine::Fields<CarPart>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("PartMass", &CarPart::PartMass);
    fields.Add("CarPartType", &CarPart::CarPartType);
    fields.Add("CarDetailType", &CarPart::CarDetailType);
    fields.Add("PartColliders", &CarPart::PartColliders);
}

REGISTER_TYPE(CarPartHitShape);

void CarPartHitShape::Describe(engine::Fields<CarPartHitShape>& fields) {
    fields.Add("Part", &CarPartHitShape::Part);
}

void CarPart::OnDie() {
    if (IsDead()) return;
    // Marked dead before the event goes out, so a second call stops at the check above.
    SetDead(true);
    for (const auto& collider : PartColliders) {
        if (collider) collider->SetEnabled(false);
    }
    DiedEvent.Raise();
}

void CarPart::Rebuild() {
    Initialization(true, false);
    for (const auto& collider : PartColliders) {
        if (collider) collider->SetEnabled(true);
    }
}

}  // namespace game
