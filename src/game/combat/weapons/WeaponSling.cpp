#include "game/combat/weapons/WeaponSling.h"

#include "engine/core/Fields.h"
#include "engine/scene/Object.h"
#include "game/player/AnimationController.h"

namespace game {

REGISTER_TYPE(WeaponSling);

void WeaponSling::Describe(engine::Fields<WeaponSling>& fields) {
    fields.Add("SlungPosition", &WeaponSling::SlungPosition);
    fields.Add("SlungAlong", &WeaponSling::SlungAlong);
}

void WeaponSling::OnStart() {
    heldPosition = Owner().LocalPosition();
    heldRotation = Owner().LocalRotation();
    hands = FindInParents<AnimationController>();
}

void WeaponSling::OnFrame() {
    const AnimationController* body = hands.Get();
    // Slung only while he has no hand for it: aiming or carrying it, it rests where his hands hold it.
    const bool busy = body && !body->CarriesGun() && !body->IsAming();
    if (busy == slung) return;
    slung = busy;
    Owner().SetLocalPosition(slung ? SlungPosition : heldPosition);
    // Its top away from his back, so that the grip under it lies against him.
    Owner().SetLocalRotation(slung ? engine::LookRotation(engine::Normalized(SlungAlong), -engine::kForward)
                                   : heldRotation);
}

}  // namespace game
