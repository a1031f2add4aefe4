#include "game/foundation/pool/PoolManager.h"

#include <stdexcept>

#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"

namespace game {
namespace {

/// A template's pool is named after its file, as copies of one template share it.
std::string PoolName(const engine::Template& prefab) {
    return prefab.Path().empty() ? prefab.Root().Name : prefab.Path();
}

}  // namespace

REGISTER_TYPE(PoolManager);

PoolManager& PoolManager::Instance() {
    PoolManager* found = Instances::Find<PoolManager>();
    if (!found) throw std::runtime_error("PoolManager is not initialized");
    return *found;
}

void PoolManager::OnCreate() {
    Instances::Register(*this);
}

void PoolManager::OnDestroy() {
    Instances::Unregister(*this);
}

engine::Object& PoolManager::Parking(const std::string& poolName) {
    engine::Ref<engine::Object>& parking = parkings[poolName];
    if (!parking) {
        engine::Object& made = Owner().AddChild(poolName + "_Pool");
        made.SetActive(false);
        parking = &made;
    }
    return *parking;
}

engine::Object* PoolManager::GetFromPool(const engine::Template& prefab, const engine::Vec3& position,
                                         const engine::Quat& rotation) {
    const std::string pool = PoolName(prefab);
    auto& vacant = storage[pool];
    std::erase_if(vacant, [](const auto& copy) { return !copy; });
    engine::Object* copy = nullptr;
    if (vacant.empty()) {
        copy = &World().Instantiate(prefab, position, rotation, &Parking(pool));
        copy->SetParent(nullptr);
    } else {
        copy = vacant.back().Get();
        vacant.pop_back();
        copy->SetParent(nullptr);
        copy->SetPose(position, rotation);
    }
    itemsInUse[copy] = {pool, ++takes};
    copy->SetActive(true);
    return copy;
}

bool PoolManager::ReturnToPool(engine::Object* object) {
    if (!object) return false;
    const auto found = itemsInUse.find(object);
    if (found == itemsInUse.end()) return false;
    const std::string pool = found->second.Pool;
    itemsInUse.erase(found);
    object->SetActive(false);
    object->SetParent(&Parking(pool), false);
    storage[pool].emplace_back(object);
    return true;
}

bool PoolManager::ReturnToPoolWithDelay(engine::Object* object, float seconds) {
    if (!object) return false;
    const auto found = itemsInUse.find(object);
    if (found == itemsInUse.end()) return false;
    Start(DelayedReturn(object, found->second.Number, seconds));
    return true;
}

engine::Routine PoolManager::DelayedReturn(engine::Ref<engine::Object> copy, uint64_t use, float seconds) {
    co_await engine::Seconds(seconds);
    if (!copy) co_return;
    const auto found = itemsInUse.find(copy);
    // Given back and taken again meanwhile: the new user owns it now.
    if (found == itemsInUse.end() || found->second.Number != use) co_return;
    ReturnToPool(copy.Get());
}

int PoolManager::VacantCount(const std::string& poolName) const {
    const auto found = storage.find(poolName);
    if (found == storage.end()) return 0;
    return static_cast<int>(std::ranges::count_if(found->second, [](const auto& copy) { return bool(copy); }));
}

bool PoolManager::IsInUse(const engine::Object& object) const {
    return itemsInUse.contains(engine::Ref<engine::Object>(const_cast<engine::Object*>(&object)));
}

}  // namespace game
