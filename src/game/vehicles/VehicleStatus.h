#pragma once

#include "game/combat/HitEntity.h"

namespace game {

class DrivableVehicle;

/// A vehicle's health, found in the parents of its colliders.
class VehicleStatus : public HitEntity {
public:
    bool IsArmored = false;

    static void Describe(engine::Fields<VehicleStatus>& fields);

    DrivableVehicle* RootVehicle();
    /// Whoever drives the vehicle, or null.
    HitEntity* GetVehicleDriver();
};

}  // namespace game
