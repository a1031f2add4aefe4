/*
 * Arms the tank and the mech for as long as the player drives them. `Drive` lets the base attach
 * its controller, then takes a gun object from the pool, hangs it at the vehicle's origin and
 * hands its gun controller the vehicle and the driver. `GetOut` and `DeInit` both end in the same
 * give-back. The gun reference doubles as the sign that a gun is mounted, so a second give-back
 * finds it empty and does nothing.
 */
#include "game/vehicles/DrivableTank.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/combat/DriverStatus.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Player.h"
#include "game/traffic/Autopilot.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/vehicles/weapons/VehicleGuns.h"

namespace game {

REGISTER_TYPE(DrivableTank);
REGISTER_TYPE(DrivableMech);

namespace {

// Works on the caller's own reference and empties it before the gun controllers shut down, so a
// call that comes back here meanwhile finds nothing to return. Both controller types are looked
// for, which lets tank and mech share this; what the pool does not take is destroyed.
void GiveBackGun(engine::Ref<engine::Object>& gun) {
    if (!gun) return;
    engine::Object* copy = gun.Get();
    gun = nullptr;
    if (auto* tank = copy->Get<TankGunController>()) tank->DeInit();
    if (auto* mech = copy->Get<MechGunController>()) mech->DeInit();
    if (!PoolManager::Instance().ReturnToPool(copy)) copy->Destroy();
}

// Null when no prefab is set or the pool gives nothing, and the vehicle is then driven unarmed.
// The local pose is set afresh because a pooled gun may still hold the one from its last use.
engine::Object* TakeGun(const engine::TemplateRef& prefab, engine::Object& vehicle) {
    if (!prefab) return nullptr;
    engine::Object* gun = PoolManager::Instance().GetFromPool(*prefab);
    if (!gun) return nullptr;
    gun->SetParent(&vehicle, false);
    gun->SetLocalPosition(engine::kZero);
    gun->SetLocalRotation(engine::kIdentity);
    return gun;
}

}  // namespace

void DrivableTank::Describe(engine::Fields<DrivableTank>& fields) {
    fields.Extends<DrivableVehicle>();
    fields.Add("GunController", &DrivableTank::GunController);
    fields.Add("WheelCollidersLeft", &DrivableTank::WheelCollidersLeft);
    fields.Add("WheelCollidersRight", &DrivableTank::WheelCollidersRight);
    fields.Add("ExhaustGasPoint", &DrivableTank::ExhaustGasPoint);
    fields.Add("Tower", &DrivableTank::Tower);
    fields.Add("MainGun", &DrivableTank::MainGun);
    fields.Add("MainGunOut", &DrivableTank::MainGunOut);
}

void DrivableTank::ReturnGun() {
    GiveBackGun(gunControll);
}

// A crew that has neither left nor been killed refuses the player before the base is asked;
// without an `Autopilot` the base alone decides.
bool DrivableTank::IsAbleToEnter() {
    const Autopilot* crew = FindInChildren<Autopilot>(true);
    if (crew && !crew->DriverExit && !crew->DriverWasKilled) return false;
    return DrivableVehicle::IsAbleToEnter();
}

void DrivableTank::DeInit() {
    DrivableVehicle::DeInit();
    // A tank can be pooled with no `GetOut` before it. A gun kept here would make the next `Drive`
    // take the tank for armed and skip the setup for its new driver.
    ReturnGun();
}

void DrivableTank::Drive(game::Player& driver) {
    DrivableVehicle::Drive(driver);
    // Taking a second gun would overwrite the one reference through which the first is given back.
    if (gunControll) return;
    if (engine::Object* gun = TakeGun(GunController, Owner())) {
        gunControll = gun;
        if (auto* turret = gun->Get<TankGunController>()) turret->Init(*this, &driver);
    }
}

void DrivableTank::GetOut() {
    DrivableVehicle::GetOut();
    ReturnGun();
}

// Reached from the end of the base's `HandleContact`, so a touch slower than `SpeedForImpact`
// crushes nobody.
void DrivableTank::OnCollisionSpecific(const engine::Contact& contact) {
    if (!contact.Other || contact.Points.empty()) return;
    auto* victim = contact.Other->FindInParents<HitEntity>();
    // People under the tracks are crushed; other vehicles take the collision damage of the base.
    if (!victim || dynamic_cast<VehicleStatus*>(victim) || victim == CurrentDriver.Get()) return;
    if (contact.Other->Owner().Layer != engine::LayerNamed("Character")) return;
    victim->OnHit(DamageType::Collision, CurrentDriver.Get(), kCrushDamage, contact.Points.front().Point,
                  contact.Points.front().Normal, 0);
}

void DrivableMech::Describe(engine::Fields<DrivableMech>& fields) {
    fields.Extends<DrivableVehicle>();
    fields.Add("GunControllerPrefab", &DrivableMech::GunControllerPrefab);
    fields.Add("rotatedPart", &DrivableMech::rotatedPart);
    fields.Add("fixCameraTarget", &DrivableMech::fixCameraTarget);
    fields.Add("LasergunPoint1", &DrivableMech::LasergunPoint1);
    fields.Add("LasergunPoint2", &DrivableMech::LasergunPoint2);
    fields.Add("LauncherPoint1", &DrivableMech::LauncherPoint1);
}

// Null while no gun is mounted, so callers have to check it.
MechGunController* DrivableMech::GunController() const {
    return gunControll ? gunControll->Get<MechGunController>() : nullptr;
}

void DrivableMech::Init() {
    DrivableVehicle::Init();
    // The base has just set a tensor worked out from the vehicle's box; resetting it before that
    // call would have no lasting effect.
    if (engine::Rigidbody* body = MainRigidbody()) body->ResetInertiaTensor();
}

void DrivableMech::DeInit() {
    DrivableVehicle::DeInit();
    if (engine::Rigidbody* body = MainRigidbody()) body->ResetInertiaTensor();
    ReturnGun();
}

void DrivableMech::ReturnGun() {
    GiveBackGun(gunControll);
}

void DrivableMech::Drive(game::Player& driver) {
    DrivableVehicle::Drive(driver);
    // Leaves just the turn about y free while ridden; `GetOut` unlocks the other axes again.
    if (engine::Rigidbody* body = MainRigidbody()) body->SetRotationLocks(engine::kLockX | engine::kLockZ);
    if (gunControll) return;
    if (engine::Object* gun = TakeGun(GunControllerPrefab, Owner())) {
        gunControll = gun;
        if (auto* guns = gun->Get<MechGunController>()) guns->Init(*this, &driver);
    }
}

void DrivableMech::GetOut() {
    DrivableVehicle::GetOut();
    if (engine::Rigidbody* body = MainRigidbody()) body->SetRotationLocks(engine::kLockNone);
    ReturnGun();
}

}  // namespace game
