#include "game/traffic/DummyDriver.h"

#include "engine/core/Fields.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {

REGISTER_TYPE(DummyDriver);
REGISTER_TYPE(TrafficDriver);

void DummyDriver::Describe(engine::Fields<DummyDriver>& fields) {
    fields.Add("HaveDriver", &DummyDriver::HaveDriver);
    fields.Add("DriverDead", &DummyDriver::DriverDead);
}

void DummyDriver::InitOutOfVehicle(bool /*force*/, HitEntity* /*disturber*/, bool /*isReplaceOnRagdoll*/) {
    HaveDriver = false;
}

void DummyDriver::DropRagdoll(HitEntity* /*disturber*/, const engine::Vec3& /*direction*/, bool /*canWakeUp*/,
                              bool /*isOnWater*/, float /*waterHight*/) {
    HaveDriver = false;
}

void TrafficDriver::Describe(engine::Fields<TrafficDriver>& /*fields*/) {}

void TrafficDriver::DestroyVehicle() {
    engine::Object* vehicle = &Owner();
    while (vehicle->Parent()) vehicle = vehicle->Parent();
    if (!PoolManager::Instance().ReturnToPool(vehicle)) vehicle->Destroy();
}

}  // namespace game
