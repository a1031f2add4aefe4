#include "game/traffic/DummyDriver.h"

#include "game/combat/HitEntity.h"

namespace game {
namespace {

constexpr int kFreeExit = 0;
constexpr int kForcedExit = 2;
constexpr int kDeadExit = 4;

}  // namespace

REGISTER_TYPE(DummyDriver);

int ExitEntryPoint(bool forced, bool dead, int entryPointCount) {
    if (entryPointCount <= 0) return -1;
    const int wanted = dead ? kDeadExit : forced ? kForcedExit : kFreeExit;
    return wanted < entryPointCount ? wanted : kFreeExit;
}

void CopyTransformRecurse(const engine::Object& ideal, engine::Object& model) {
    model.SetLocalPose(ideal.LocalPosition(), ideal.LocalRotation());
    model.SetLocalScale(ideal.LocalScale());
    for (const auto& child : model.Children()) {
        for (const auto& idealChild : ideal.Children())
            if (idealChild->Name == child->Name) {
                CopyTransformRecurse(*idealChild, *child);
                break;
            }
    }
}

void DummyDriver::Describe(engine::Fields<DummyDriver>& fields) {
    fields.Add("DriverModel", &DummyDriver::DriverModel);
    fields.Add("DriverNPC", &DummyDriver::DriverNPC);
    fields.Add("DriverVehStatusPrefab", &DummyDriver::DriverVehStatusPrefab);
    fields.Add("forceGetOutAnimationLength", &DummyDriver::forceGetOutAnimationLength);
    fields.Add("getOutAnimationLength", &DummyDriver::getOutAnimationLength);
}

void DummyDriver::InitDriver(DrivableVehicle&) {}
void DummyDriver::DeInitDriver() {}
void DummyDriver::DriverDie() {}
void DummyDriver::InitOutOfVehicle(bool, HitEntity*, bool) {}
void DummyDriver::DropRagdoll(HitEntity*, const engine::Vec3&, bool, bool, float) {}
void DummyDriver::DeInitTrafficDriver() {}
void DummyDriver::DeInit() {}
engine::Routine DummyDriver::OutOfVehicle(bool, engine::Ref<HitEntity>, bool) {
    co_return;
}
void DummyDriver::Finish(HitEntity*, bool) {}

}  // namespace game
