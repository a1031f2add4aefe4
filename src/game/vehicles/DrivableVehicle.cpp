#include "game/vehicles/DrivableVehicle.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/combat/DriverStatus.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/traffic/DummyDriver.h"
#include "game/traffic/TrafficDriver.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {

REGISTER_TYPE(VehicleSource);
REGISTER_TYPE(DrivableVehicle);
REGISTER_TYPE(DrivableCar);
REGISTER_TYPE(DrivableCarWithGuns);

void VehiclePointsContainer::Describe(engine::Fields<VehiclePointsContainer>& fields) {
    fields.Add("TrafficDriverPosition", &VehiclePointsContainer::TrafficDriverPosition);
    fields.Add("EnterFromPositions", &VehiclePointsContainer::EnterFromPositions);
}

void VehicleSource::Describe(engine::Fields<VehicleSource>&) {}

DrivableVehicle* VehicleSource::RootVehicle() {
    if (!rootVehicle) rootVehicle = FindInParents<DrivableVehicle>(true);
    return rootVehicle.Get();
}

void DrivableVehicle::Describe(engine::Fields<DrivableVehicle>& fields) {
    fields.Add("VehicleControllerPrefab", &DrivableVehicle::VehicleControllerPrefab);
    fields.Add("VehicleSpecificPrefab", &DrivableVehicle::VehicleSpecificPrefab);
    fields.Add("Acceleration", &DrivableVehicle::Acceleration);
    fields.Add("MaxSpeed", &DrivableVehicle::MaxSpeed);
    fields.Add("VehiclePoints", &DrivableVehicle::VehiclePoints);
}

engine::Rigidbody* DrivableVehicle::MainRigidbody() {
    if (!mainRigidbody) mainRigidbody = Get<engine::Rigidbody>();
    return mainRigidbody.Get();
}

VehicleStatus* DrivableVehicle::GetVehicleStatus() {
    if (!vehStatus) vehStatus = FindInChildren<VehicleStatus>(true);
    return vehStatus.Get();
}

VehicleSpecific* DrivableVehicle::SpecificTemplate() const {
    return VehicleSpecificPrefab ? VehicleSpecificPrefab->Get<VehicleSpecific>() : nullptr;
}

bool DrivableVehicle::DriverIsVulnerable() {
    const VehicleStatus* status = GetVehicleStatus();
    return !status || !status->IsArmored;
}

std::vector<engine::WheelCollider*> DrivableVehicle::AllWheels() const {
    return Owner().FindAllInChildren<engine::WheelCollider>(true);
}

void DrivableVehicle::ApplyStabilization(float force) {
    engine::Rigidbody* body = MainRigidbody();
    if (!body || !OnGround) return;
    const engine::Vec3 centre = body->WorldCenterOfMass();
    float roll = 0;
    for (const engine::WheelCollider* wheel : AllWheels()) {
        if (!wheel->IsGrounded() || wheel->SuspensionDistance <= 0) continue;
        const float compression = (wheel->SuspensionDistance - wheel->Extension()) / wheel->SuspensionDistance;
        roll += compression * engine::Dot(centre - wheel->Owner().Position(), Right());
    }
    body->AddTorque(Forward() * (-force * roll));
}

void DrivableVehicle::SetDummyDriver(game::DummyDriver* driver) {
    DummyDriver = driver;
    CurrentDriver = driver ? driver->DriverStatus.Get() : nullptr;
    if (!driver) return;
    PoolManager::Instance().AddBeforeReturnEvent(driver, PoolEvent(this, [this](engine::Object&) {
                                                     DummyDriver = nullptr;
                                                     CurrentDriver = nullptr;
                                                 }));
}

void DrivableVehicle::DeInit() {
    DummyDriver = nullptr;
    CurrentDriver = nullptr;
    OnGround = false;
    DeepInWater = false;
}

void DrivableVehicle::ConstraintsSetup(bool) {}
void DrivableVehicle::SteerStabilization(float) {}

void DrivableVehicle::StopVehicle() {
    for (engine::WheelCollider* wheel : AllWheels()) wheel->BrakeTorque = kStopBrakeTorque;
}

void DrivableVehicle::OpenVehicleDoor(VehicleDoor, bool) {}

bool DrivableVehicle::IsDoorBlockedOffset(engine::LayerMask, engine::Object*, engine::Vec3& offset, bool) {
    offset = engine::kZero;
    return false;
}

void DrivableVehicle::DestroyVehicle() {
    if (TrafficDriver* driver = FindInChildren<TrafficDriver>()) {
        driver->DestroyVehicle();
        return;
    }
    if (PoolManager::Instance().ReturnToPool(&Owner())) return;
    engine::LogInfo("Shouldn't happen: Vehicle Destroy on DrivableVehicle");
    Owner().Destroy();
}

void DrivableVehicle::OnStep() {
    OnGround = false;
    for (const engine::WheelCollider* wheel : AllWheels())
        if (wheel->IsGrounded()) OnGround = true;
}

}  // namespace game
