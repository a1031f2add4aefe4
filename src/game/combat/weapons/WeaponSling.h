#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class AnimationController;

/// The place of a heavy weapon on the hero's body, on its object (the weapon's slot): where the designer put it
/// while his hands are on the weapon, and slung across his back while they are busy (in flight, on a glide, on the
/// rope or a wall, swimming). There it no longer turns with his chest, which points it into the ground on a glide
/// and up past his head in a fall, with no hand near it.
class WeaponSling : public engine::Component {
public:
    /// In the parent's frame (a chest: x to his right, y up his spine, z out of his front): the weapon's origin,
    /// and the way its muzzle points, here up over his left shoulder from his right side.
    engine::Vec3 SlungPosition{0.09f, 0.06f, -0.2f};
    engine::Vec3 SlungAlong{-1, 0.4f, 0};

    static void Describe(engine::Fields<WeaponSling>& fields);

    bool Slung() const { return slung; }

private:
    void OnStart() override;
    void OnFrame() override;

    engine::Ref<AnimationController> hands;
    engine::Vec3 heldPosition{};
    engine::Quat heldRotation{};
    bool slung = false;
};

}  // namespace game
