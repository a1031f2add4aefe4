#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/combat/HitEntity.h"
#include "game/input/panels/WeaponControlPanel.h"

namespace engine {
class Collider;
}

namespace game {

/// What a car's slot holds.
enum class PartType { None = -1, Detail = 0, Weapon = 1 };

/// A part of a car's body that takes its own damage, such as a fitted gun: shot to pieces, its colliders go and it
/// says so once through `DiedEvent`, and the car itself is not hurt by what hits it.
class CarPart : public HitEntity {
public:
    float PartMass = 0;
    PartType CarPartType = PartType::Weapon;
    CarPlaceType CarDetailType = CarPlaceType::Roof;
    std::vector<engine::Ref<engine::Collider>> PartColliders;

    static void Describe(engine::Fields<CarPart>& fields);

    /// Whole again, its colliders back: the car it belongs to comes back from the pool as new.
    void Rebuild();

protected:
    void OnDie() override;
};

/// On a collider of a car part that hangs elsewhere in the car, as a turret's shape on the turning tower it is drawn
/// with: a blow on it is a blow on the part.
class CarPartHitShape : public engine::Component, public ICarHitEntity {
public:
    engine::Ref<CarPart> Part;

    static void Describe(engine::Fields<CarPartHitShape>& fields);

    HitEntity* GetCarHitEntity() const override { return Part.Get(); }
};

}  // namespace game
