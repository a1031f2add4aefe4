#include "game/foundation/pool/PoolManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/IInitable.h"

namespace game {

REGISTER_TYPE(PoolManager);

PoolManager& PoolManager::Instance() {
    PoolManager* found = Instances::Find<PoolManager>();
    if (!found) throw std::logic_error("PoolManager is not initialized");
    return *found;
}

void PoolManager::OnCreate() {
    Instances::Register(*this);
}

void PoolManager::OnDestroy() {
    Instances::Unregister(*this);
}

void PoolManager::InitPoolingPrefab(const engine::Object& prefab, int initialCount) {
    if (storage.contains(prefab.Name)) return;
    if (prefab.Name.find("(Clone)") != std::string::npos) {
        throw std::invalid_argument("Prefab based objects are only allowed");
    }
    PoolConfig config;
    config.Prefab = const_cast<engine::Object*>(&prefab);
    config.InitialCount = initialCount;
    InitCustomConfig(config);
}

void PoolManager::InitCustomConfig(PoolConfig config) {
    const std::string name = config.Prefab->Name;
    engine::Object& wrapper = Owner().AddChild(name + "_Pool");
    wrapper.SetPosition(engine::kZero);
    config.Wrapper = wrapper;
    auto& vacant = storage[name];
    for (int i = 0; i < config.InitialCount; ++i) MakeCopy(config, vacant);
    poolConfigsByName[name] = config;
}

void PoolManager::MakeCopy(PoolConfig& config, std::vector<engine::Ref<engine::Object>>& vacant) {
    engine::Object& copy = World().Instantiate(*config.Prefab, config.Wrapper.Get());
    copy.SetActive(false);
    copy.SetLocalPosition(engine::kZero);
    vacant.emplace_back(copy);
}

engine::Object* PoolManager::GetFromPool(const engine::Object& prefab, const engine::Vec3& position,
                                         const engine::Quat& rotation) {
    InitPoolingPrefab(prefab, kDefaultInitialCount);
    PoolConfig& config = poolConfigsByName.at(prefab.Name);
    auto& vacant = storage.at(prefab.Name);
    std::erase_if(vacant, [](const auto& copy) { return !copy; });
    if (vacant.empty()) {
        if (config.ItemsInUse >= config.MaximumCount) {
            engine::LogWarning("PoolManager: pool, named {0} exceed maximum object count {1}", prefab.Name,
                               config.MaximumCount);
            return nullptr;
        }
        MakeCopy(config, vacant);
    }
    engine::Object& copy = *vacant.back();
    vacant.pop_back();
    copy.SetParent(nullptr, false);
    copy.SetPose(position, rotation);
    itemsInUse.emplace_back(copy, prefab.Name);
    ++config.ItemsInUse;
    copy.SetActive(true);
    Initialise(copy, true);
    return &copy;
}

bool PoolManager::ReturnToPool(engine::Object* object) {
    if (!object) return false;
    const auto use = std::find_if(itemsInUse.begin(), itemsInUse.end(),
                                  [object](const auto& entry) { return entry.first.Get() == object; });
    if (use == itemsInUse.end()) return object->IsChildOf(Owner());
    const std::string name = use->second;
    itemsInUse.erase(use);
    PoolConfig& config = poolConfigsByName.at(name);
    object->SetActive(false);
    --config.ItemsInUse;
    Initialise(*object, false);
    object->SetParent(config.Wrapper.Get(), false);
    object->SetLocalPosition(engine::kZero);
    storage.at(name).emplace_back(*object);
    return true;
}

bool PoolManager::IsInUse(const engine::Object& object) const {
    return std::any_of(itemsInUse.begin(), itemsInUse.end(),
                       [&](const auto& entry) { return entry.first.Get() == &object; });
}

void PoolManager::Initialise(engine::Object& copy, bool init) {
    copy.Visit([init](engine::Object& part) {
        for (IInitable* initable : part.GetAll<IInitable>()) init ? initable->Init() : initable->DeInit();
    });
}

}  // namespace game
