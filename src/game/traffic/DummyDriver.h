#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class HitEntity;

/// The seated body of a traffic driver, as the vehicles see it: whether someone sits at the wheel, and the ways it
/// leaves. Traffic drives the car itself.
class DummyDriver : public engine::Component {
public:
    bool HaveDriver = false;
    bool DriverDead = false;
    engine::Ref<HitEntity> DriverStatus;

    static void Describe(engine::Fields<DummyDriver>& fields);

    /// The driver leaves the seat; `force` when the hero pulls it out, `isReplaceOnRagdoll` when it falls after.
    virtual void InitOutOfVehicle(bool force, HitEntity* disturber, bool isReplaceOnRagdoll);
    /// The driver falls out as a ragdoll pushed along `direction`.
    virtual void DropRagdoll(HitEntity* disturber, const engine::Vec3& direction, bool canWakeUp, bool isOnWater,
                             float waterHight);
};

/// The driver of a traffic vehicle, among the vehicle's children.
class TrafficDriver : public engine::Component {
public:
    static void Describe(engine::Fields<TrafficDriver>& fields);

    /// Traffic takes the vehicle away with its driver.
    virtual void DestroyVehicle();
};

}  // namespace game
