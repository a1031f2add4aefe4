#include "game/vehicles/DrivableMotorcycle.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/combat/DriverStatus.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/traffic/DummyDriver.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/vehicles/controllers/VehicleController.h"
#include "game/vehicles/weapons/CarWeaponController.h"

namespace game {

REGISTER_TYPE(DrivableMotorcycle);
REGISTER_TYPE(DrivableBike);
REGISTER_TYPE(BikeTrigger);

namespace {

/// Switches the rider's volume on for `controller`, or off without one.
void SetBikeTrigger(BikeTrigger* trigger, VehicleController* controller) {
    if (!trigger) return;
    trigger->Bind(controller);
    trigger->SetEnabled(controller != nullptr);
    if (auto* volume = trigger->Get<engine::Collider>()) volume->SetEnabled(controller != nullptr);
}

/// A two-wheeler nobody rides stands as on its stand: level in roll and held so. Without it a bike at rest topples
/// at the first touch, or at once when it is parked with its weight a little off its wheels' line.
void HoldUpright(DrivableVehicle& vehicle) {
    engine::Rigidbody* body = vehicle.MainRigidbody();
    if (!body) return;
    const engine::Vec3 angles = engine::EulerAngles(body->BodyRotation());
    body->Owner().SetRotation(engine::Euler(angles.x, angles.y, 0));
    body->SetAngularVelocity(engine::kZero);
    body->SetRotationLocks(engine::kLockZ);
}

/// Whether the rider left the bike on its wheels: he stepped off, neither thrown nor leaving it to roll on alone.
bool SteppedOff(DrivableVehicle& vehicle, const VehicleController* released) {
    const engine::Rigidbody* body = vehicle.MainRigidbody();
    if (!body || (released && released->Thrown())) return false;
    return std::abs(vehicle.Speed()) < interactions::DropFromSpeedMoto &&
           engine::Dot(body->Owner().Up(), engine::kUp) > 0.9f;
}

}  // namespace

void BikeTrigger::Describe(engine::Fields<BikeTrigger>& /*fields*/) {}

bool BikeTrigger::KnocksOff(const engine::Vec3& bikeVelocity, const engine::Vec3& otherVelocity,
                            const engine::Vec3& toOther) {
    const engine::Vec3 closing = engine::Flat(bikeVelocity - otherVelocity);
    const engine::Vec3 way = engine::Flat(toOther);
    // Met square in the middle of him (or from straight above), all of the speed counts.
    if (engine::Length(way) < 0.05f) return engine::Length(closing) >= MinThrowSpeed;
    return engine::Dot(closing, engine::Normalized(way)) >= MinThrowSpeed;
}

void BikeTrigger::Bind(VehicleController* bound) {
    controller = bound;
}

void BikeTrigger::OnTriggerEnter(engine::Collider& other) {
    VehicleController* bound = controller.Get();
    if (!Enabled() || !bound || !bound->IsActiveAndEnabled()) return;
    // Only solid things knock a rider off: not sensors, nor the ground under a ramp, nor the triggers of the world.
    static const int sensorLayer = engine::LayerNamed("CollisionSensor");
    static const int groundLayer = engine::LayerNamed("Terrain");
    if (other.IsTrigger() || other.Owner().Layer == sensorLayer || other.Owner().Layer == groundLayer) return;
    auto* interactions = PlayerInteractionsManager::Instance();
    game::Player* player = interactions ? interactions->Player() : nullptr;
    if (!player || !interactions->IsDrivingAVehicle()) return;
    if (&other.Owner() == &player->Owner() || other.Owner().IsChildOf(player->Owner())) return;
    // The bike itself and what rides on it are no obstacle; another vehicle is met by the hull first, and a crash
    // into it throws the rider with what speed the crash has left him rather than at full tilt.
    if (other.FindInParents<DrivableVehicle>()) return;
    // A pole nudged at a walk, a person walking into him, or a trunk his shoulder brushes as he turns up onto the
    // kerb beside it, bumps him and no more.
    DrivableVehicle* bike = FindInParents<DrivableVehicle>(true);
    const engine::Rigidbody* body = bike ? bike->MainRigidbody() : nullptr;
    const engine::Rigidbody* otherBody = other.AttachedBody();
    const engine::Vec3 rider = Owner().Position();
    if (body && !KnocksOff(body->Velocity(), otherBody ? otherBody->Velocity() : engine::kZero,
                           other.ClosestPoint(rider) - rider))
        return;
    bound->DropFrom();
}

bool TwoWheelerExit(bool leftBlocked, bool rightBlocked, const engine::Vec3& leftDoor, const engine::Vec3& rightDoor,
                    float upDistance, engine::Vec3& offset) {
    offset = engine::kZero;
    if (leftBlocked && rightBlocked) {
        offset = engine::kUp * upDistance;
        return true;
    }
    // A wall on one side sends the rider out of the other.
    if (leftBlocked) offset = rightDoor;
    if (rightBlocked) offset = leftDoor;
    return false;
}

void DrivableMotorcycle::Describe(engine::Fields<DrivableMotorcycle>& fields) {
    fields.Extends<DrivableVehicle>();
    fields.Add("BikeTrigger", &DrivableMotorcycle::BikeTrigger);
}

void DrivableMotorcycle::Init() {
    if (VehicleStatus* status = GetVehicleStatus()) status->Initialization(true, true);
    if (engine::Rigidbody* body = MainRigidbody()) {
        body->SetRotationLocks(engine::kLockNone);
        ApplyCenterOfMass(VehiclePoints.CenterOfMass.Get());
    }
    HoldUpright(*this);
    if (!WaterSensor) WaterSensor = FindInChildren<game::WaterSensor>(true);
}

bool DrivableMotorcycle::IsAbleToEnter() {
    return !(DeepInWater && WaterSensor && WaterSensor->InWater()) && CanUse;
}

void DrivableMotorcycle::ConstraintsSetup(bool isIn) {
    if (engine::Rigidbody* body = MainRigidbody()) body->SetRotationLocks(isIn ? engine::kLockZ : engine::kLockNone);
}

void DrivableMotorcycle::SteerStabilization(float steer) {
    engine::Rigidbody* body = MainRigidbody();
    if (!body) return;
    const engine::Vec3 angles = engine::EulerAngles(body->BodyRotation());
    const float roll = engine::LerpAngle(angles.z, steer * -0.5f, 15 * World().Time().Delta());
    body->MoveRotation(engine::Euler(angles.x, angles.y, roll));
}

void DrivableMotorcycle::Drive(game::Player& driver) {
    DrivableVehicle::Drive(driver);
    ApplyCenterOfMass(VehiclePoints.CenterOfMass.Get());
    ConstraintsSetup(true);
    SetBikeTrigger(BikeTrigger.Get(), controller.Get());
}

void DrivableMotorcycle::GetOut() {
    const engine::Ref<VehicleController> released = controller;
    DrivableVehicle::GetOut();
    SetBikeTrigger(BikeTrigger.Get(), nullptr);
    if (SteppedOff(*this, released.Get())) HoldUpright(*this);
}

void DrivableMotorcycle::StopVehicle() {
    for (engine::WheelCollider* wheel : AllWheels()) {
        wheel->MotorTorque = 0;
        wheel->BrakeTorque = kStopBrakeTorque;
    }
    if (engine::Rigidbody* body = MainRigidbody()) body->SetVelocity(engine::kZero);
}

engine::Vec3 DrivableMotorcycle::GetExitPosition(bool toLeft) {
    engine::Object* point = VehiclePoints.EnterPoint(toLeft ? 0 : 1);
    return point ? point->Position() : Position() + (toLeft ? -Right() : Right());
}

bool DrivableMotorcycle::IsDoorBlockedOffset(engine::LayerMask blockedLayerMask, engine::Object* driver,
                                             engine::Vec3& offset, bool /*horizontalCheckOnly*/) {
    auto& physics = engine::App().State<engine::Physics>();
    const VehicleSpecific* specific = SpecificTemplate();
    const float height = specific ? specific->MaxHeight : VehicleSpecific{}.MaxHeight;
    const engine::Vec3 origin = Position() + Up() * height * 0.5f;
    const engine::QueryOptions options{blockedLayerMask, engine::QueryTriggers::Ignore};
    const bool left = physics.Raycast({origin, -Right()}, ExitLeftMinDistance, options).has_value();
    const bool right = physics.Raycast({origin, Right()}, ExitRightMinDistance, options).has_value();
    const engine::Vec3 from = driver ? driver->Position() : Position();
    engine::Object* leftDoor = VehiclePoints.EnterPoint(0);
    engine::Object* rightDoor = VehiclePoints.EnterPoint(1);
    return TwoWheelerExit(left, right, leftDoor ? leftDoor->Position() - from : engine::kZero,
                          rightDoor ? rightDoor->Position() - from : engine::kZero, ExitUpMinDistance, offset);
}

void DrivableMotorcycle::HandleContact(const engine::Contact& contact) {
    DrivableVehicle::HandleContact(contact);
    if (controller && !contact.Points.empty()) {
        const float impact = contact.ApproachSpeed();
        bool grounded = false;
        for (engine::WheelCollider* wheel : AllWheels()) grounded |= wheel->IsGrounded();
        constexpr float kDropSpeed = 15;
        if (std::abs(impact) >= kDropSpeed || !grounded) controller->DropFrom();
    }
    // A traffic rider goes over the bars of a bike that is rammed or rams.
    if (DummyDriver && DummyDriver->HaveDriver() && !contact.Points.empty() && contact.ApproachSpeed() > SpeedForDrop) {
        HitEntity* disturber = nullptr;
        if (contact.Other) {
            if (auto* other = contact.Other->FindInParents<VehicleStatus>()) disturber = other->GetVehicleDriver();
        }
        DropRider(disturber, contact.Points.front().Normal, true);
    }
}

void DrivableMotorcycle::SetDummyDriver(game::DummyDriver* driver) {
    DrivableVehicle::SetDummyDriver(driver);
    if (!driver || !driver->DriverStatus) return;
    engine::Ref<game::DriverStatus> seat = driver->DriverStatus;
    seat->DamageEvent.Add(this, [this](float damage, HitEntity* owner) { OnDriverStatusDamageEvent(damage, owner); });
    engine::Ref<DrivableMotorcycle> self(this);
    PoolManager::Instance().AddBeforeReturnEvent(&driver->Owner(), PoolEvent(this, [self, seat](engine::Object&) {
        if (seat && self) seat->DamageEvent.RemoveAll(self.Get());
        if (self && !self->Controller()) self->FreeBody();
    }));
}

void DrivableMotorcycle::OnDriverStatusDamageEvent(float damage, HitEntity* owner) {
    if (!DummyDriver || !DummyDriver->HaveDriver() || !owner) return;
    const engine::Vec3 rider = DummyDriver->Owner().Position();
    const engine::Vec3 away = engine::Normalized(owner->Position() - rider) * (damage * -DamageForDropMultipler);
    const bool dead = DummyDriver->DriverStatus && DummyDriver->DriverStatus->IsDead();
    DropRider(owner, away, !dead);
}

void DrivableMotorcycle::Drag(const engine::RaycastHit& hit, engine::Rigidbody& source) {
    if (DummyDriver && DummyDriver->HaveDriver()) {
        auto* interactions = PlayerInteractionsManager::Instance();
        DropRider(interactions ? interactions->Player() : nullptr, Up(), false);
    }
    DrivableVehicle::Drag(hit, source);
}

void DrivableMotorcycle::DropRider(HitEntity* disturber, const engine::Vec3& direction, bool canWakeUp) {
    FreeBody();
    if (game::DummyDriver* rider = DummyDriver.Get()) rider->DropRagdoll(disturber, direction, canWakeUp, false, 0);
}

void DrivableMotorcycle::FreeBody() {
    ConstraintsSetup(false);
    if (engine::Rigidbody* body = MainRigidbody()) body->ResetInertiaTensor();
}

void DrivableBike::Describe(engine::Fields<DrivableBike>& fields) {
    fields.Extends<DrivableVehicle>();
    fields.Add("metarig", &DrivableBike::metarig);
    fields.Add("DriverStatPoint", &DrivableBike::DriverStatPoint);
    fields.Add("BikeTrigger", &DrivableBike::BikeTrigger);
}

void DrivableBike::Init() {
    DrivableVehicle::Init();
    HoldUpright(*this);
}

void DrivableBike::Drive(game::Player& driver) {
    // A bike has no guns: the panel lets go of those of the last armed car.
    CarWeaponController::InitWeapons(nullptr);
    DrivableVehicle::Drive(driver);
    SetBikeTrigger(BikeTrigger.Get(), controller.Get());
}

void DrivableBike::GetOut() {
    const engine::Ref<VehicleController> released = controller;
    DrivableVehicle::GetOut();
    SetBikeTrigger(BikeTrigger.Get(), nullptr);
    if (SteppedOff(*this, released.Get())) HoldUpright(*this);
}

void DrivableBike::HandleContact(const engine::Contact& contact) {
    auto* interactions = PlayerInteractionsManager::Instance();
    if (!interactions || !interactions->IsDrivingAVehicle() || !controller || contact.Points.empty()) return;
    constexpr float kDropSpeed = 14.8f;
    const float impact = std::abs(contact.ApproachSpeed());
    bool grounded = false;
    for (engine::WheelCollider* wheel : AllWheels()) grounded |= wheel->IsGrounded();
    if (impact >= kDropSpeed || !grounded) controller->DropFrom();
}

}  // namespace game
