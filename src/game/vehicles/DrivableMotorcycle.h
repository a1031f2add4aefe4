#pragma once

#include "game/vehicles/DrivableVehicle.h"

namespace game {

class BikeTrigger;
class VehicleController;

/// The rider's volume on a two-wheeler: whatever runs into it at body height (a pole, a person, a low sign) throws
/// the rider off, unless it meets him at a walk. Enabled and bound to the controller only while the player rides.
class BikeTrigger : public engine::Component {
public:
    /// m/s between the bike and what it meets, under which the rider is only bumped.
    static constexpr float MinThrowSpeed = 5;

    static void Describe(engine::Fields<BikeTrigger>& fields);
    /// Whether something moving at `otherVelocity`, its nearest point `toOther` from the rider, knocks the rider of a
    /// bike moving at `bikeVelocity` off: it must close on him at `MinThrowSpeed`, seen from above. A post or a trunk
    /// that his shoulder brushes as he passes it, or turns up onto the kerb beside it, leaves him on.
    static bool KnocksOff(const engine::Vec3& bikeVelocity, const engine::Vec3& otherVelocity,
                          const engine::Vec3& toOther);

    void Bind(VehicleController* controller);

private:
    void OnTriggerEnter(engine::Collider& other) override;

    engine::Ref<VehicleController> controller;
};

/// A motorcycle: its roll is locked while ridden and set by the controller, hard knocks throw the rider off, and its
/// doors are its two sides.
class DrivableMotorcycle : public DrivableVehicle {
public:
    static constexpr float SpeedForDrop = 5;
    static constexpr float DamageForDropMultipler = 0.003f;
    static constexpr float kStopBrakeTorque = 400;

    engine::Ref<game::BikeTrigger> BikeTrigger;

    static void Describe(engine::Fields<DrivableMotorcycle>& fields);

    VehicleType GetVehicleType() const override { return VehicleType::Motorbike; }
    void Init() override;
    bool IsAbleToEnter() override;
    void ConstraintsSetup(bool isIn) override;
    void SteerStabilization(float steer) override;
    void ApplyStabilization(float /*force*/) override {}
    void Drive(game::Player& driver) override;
    void GetOut() override;
    void StopVehicle() override;
    engine::Vec3 GetExitPosition(bool toLeft) override;
    /// Each side is tried; the rider goes out of the side that is free, up only when both are blocked.
    bool IsDoorBlockedOffset(engine::LayerMask blockedLayerMask, engine::Object* driver, engine::Vec3& offset,
                             bool horizontalCheckOnly) override;
    void HandleContact(const engine::Contact& contact) override;
    /// A traffic rider falls off when he is shot, and when the bike is roped.
    void SetDummyDriver(game::DummyDriver* driver) override;
    void OnDriverStatusDamageEvent(float damage, HitEntity* owner) override;
    void Drag(const engine::RaycastHit& hit, engine::Rigidbody& source) override;

private:
    /// The traffic rider falls off as a ragdoll pushed along `direction`; the bike is free to topple.
    void DropRider(HitEntity* disturber, const engine::Vec3& direction, bool canWakeUp);
    void FreeBody();
};

/// A bicycle: pedalled with the rider's stamina, it jumps, and its own animator poses the rider.
class DrivableBike : public DrivableVehicle {
public:
    engine::Ref<engine::Object> metarig;
    engine::Ref<engine::Object> DriverStatPoint;
    engine::Ref<game::BikeTrigger> BikeTrigger;

    static void Describe(engine::Fields<DrivableBike>& fields);

    /// Parked, it stands; so it does when its rider steps off.
    void Init() override;
    void Drive(game::Player& driver) override;
    void GetOut() override;

    VehicleType GetVehicleType() const override { return VehicleType::Bicycle; }
    bool HasExitAnimation() const override { return false; }
    bool HasEnterAnimation() const override { return false; }
    bool IsControlsPlayerAnimations() const override { return true; }
    /// Bicycles make no crash sounds nor damage: a hard knock or a landing on neither wheel throws the rider.
    void HandleContact(const engine::Contact& contact) override;
};

/// Where a rider leaving a two-wheeler goes: out of the free side, up when neither is free. `leftDoor` and
/// `rightDoor` are the door points less the rider's position.
bool TwoWheelerExit(bool leftBlocked, bool rightBlocked, const engine::Vec3& leftDoor, const engine::Vec3& rightDoor,
                    float upDistance, engine::Vec3& offset);

}  // namespace game
