/*
 * Recycles copies of template objects instead of creating and destroying them. Pools are keyed by
 * their template's name: storage holds the parked copies, poolConfigsByName the settings and
 * counts, and itemsInUse the copies that are out, with their pool and take number. GetFromPool
 * makes a missing pool, takes a parked copy or grows the pool by one, then activates and
 * initialises the copy; ReturnToPool runs its callbacks, deactivates it, resets it and parks it
 * again. OnStep drives the timed work, which refills emptied pools bit by bit and forgets copies
 * destroyed while in use.
 */
#include "game/foundation/pool/PoolManager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"
#include "game/foundation/app/GameManager.h"
#include "game/foundation/pool/IInitable.h"

namespace game {
namespace {

using engine::Object;
using engine::Ref;

constexpr std::string_view kCopySuffix = "(Clone)";
constexpr std::string_view kWrapperSuffix = "_Pool";

/// Clears the mark of a return in progress however the return ends.
class Returning {
public:
    Returning(std::vector<Ref<Object>>& list, const Ref<Object>& copy) : list(list), copy(copy) {
        list.push_back(copy);
    }
    // A mark left behind would make every later ReturnToPool of this copy answer true without
    // doing anything.
    ~Returning() { std::erase(list, copy); }
    Returning(const Returning&) = delete;
    Returning& operator=(const Returning&) = delete;

private:
    std::vector<Ref<Object>>& list;
    Ref<Object> copy;
};

}  // namespace

REGISTER_TYPE(PoolManager);

bool PoolEventProcessor::Add(Object& copy, PoolEvent callback) {
    auto& callbacks = beforeReturnToPoolEvent[Ref<Object>(copy)];
    if (std::ranges::find(callbacks, callback) != callbacks.end()) return false;
    callbacks.push_back(std::move(callback));
    return true;
}

void PoolEventProcessor::Run(Object& copy) {
    const auto found = beforeReturnToPoolEvent.find(Ref<Object>(copy));
    if (found == beforeReturnToPoolEvent.end()) return;
    // The list is run as it stood and emptied only afterwards: a callback added by one of these is part of this
    // use, so it must not survive into the copy's next one.
    const std::vector<PoolEvent> callbacks = found->second;
    // The last registered runs first. An ordinary exception is logged so that the remaining
    // callbacks still run; a FatalError passes through and ends the return.
    for (auto callback = callbacks.rbegin(); callback != callbacks.rend(); ++callback) {
        try {
            (*callback)(copy);
        } catch (const engine::FatalError&) {
            throw;
        } catch (const std::exception& error) {
            engine::LogError("{}\nin a callback before '{}' went back to its pool", error.what(), copy.Name);
        }
    }
    // Found again: a callback may have registered on other copies meanwhile.
    beforeReturnToPoolEvent[Ref<Object>(copy)].clear();
}

void PoolManager::Describe(engine::Fields<PoolManager>& fields) {
    fields.Add("IsDebug", &PoolManager::IsDebug);
}

PoolManager& PoolManager::Instance() {
    if (PoolManager* registered = Instances::Find<PoolManager>()) return *registered;
    throw std::logic_error("PoolManager is not initialized");
}

void PoolManager::OnCreate() {
    Instances::Register(*this);
    createdAt = World().Time().Now();
    slowUpdateProc.emplace([this] { DebugSlowUpdate(); }, kDebugPeriod);
    autoFillUpdateProc.emplace([this] { AutoFillSlowUpdate(); }, kRefillPeriod);
}

void PoolManager::OnStep() {
    slowUpdateProc->ProceedOnFixedUpdate();
    autoFillUpdateProc->ProceedOnFixedUpdate();
}

// Making pools.

void PoolManager::InitPoolingPrefab(const Object& prefab, int initialCount) {
    // The name is the pool's identity: a second template of the same name shares the first one's
    // pool, and its initialCount is ignored.
    if (storage.contains(prefab.Name)) return;
    if (prefab.Name.find(kCopySuffix) != std::string::npos) {
        throw std::invalid_argument("Prefab based objects are only allowed");
    }
    PoolConfig config;
    config.Prefab = const_cast<Object*>(&prefab);
    config.InitialCount = initialCount;
    for (const auto& component : prefab.Components()) {
        if (dynamic_cast<const IInitable*>(component.get())) config.InitableComponents.push_back(&component->Class());
    }
    InitCustomConfig(std::move(config));
}

void PoolManager::InitPoolingPrefab(const engine::Template& prefab, int initialCount) {
    InitPoolingPrefab(prefab.Root(), initialCount);
}

void PoolManager::InitCustomConfig(PoolConfig config) {
    if (!config.Prefab) throw std::invalid_argument("A pool needs a template");
    const std::string name = config.Prefab->Name;
    // Parked copies wait below an inactive object, so that none of them comes to life before it is taken.
    Object& wrapper = Owner().AddChild(name + std::string(kWrapperSuffix));
    wrapper.SetActive(false);
    wrapper.SetPosition(engine::kZero);
    config.Wrapper = wrapper;
    auto& vacant = storage[name];
    // A negative count would turn into a huge size; clamped to 0 it reserves nothing, and the loop
    // below makes no copies.
    vacant.reserve(std::max(config.InitialCount, 0));
    PoolConfig& held = poolConfigsByName[name] = std::move(config);
    for (int i = 0; i < held.InitialCount; ++i) InitObject(held, vacant);
}

void PoolManager::InitObject(PoolConfig& config, std::vector<Ref<Object>>& vacant) {
    Object& copy = World().Instantiate(*config.Prefab, config.Wrapper.Get());
    copy.SetPosition(engine::kZero);
    copy.SetActive(false);
    vacant.emplace_back(copy);
    ++TotalItemsCount;
}

// Taking.

Object* PoolManager::GetFromPool(const Object& prefab, const engine::Vec3& position, const engine::Quat& rotation) {
    // Does nothing when the pool exists, so the first request for a template pays for its initial
    // copies.
    InitPoolingPrefab(prefab, kDefaultInitialCount);
    return Take(prefab.Name, position, rotation);
}

Object* PoolManager::GetFromPool(const engine::Template& prefab, const engine::Vec3& position,
                                 const engine::Quat& rotation) {
    return GetFromPool(prefab.Root(), position, rotation);
}

// Takes by name alone and makes no pool, so an unknown name ends in Nothing: null, or an exception
// with IsDebug.
Object* PoolManager::GetFromPoolNotInitable(std::string_view poolName, const engine::Vec3& position,
                                            const engine::Quat& rotation) {
    return Take(std::string(poolName), position, rotation);
}

Object* PoolManager::Take(const std::string& poolName, const engine::Vec3& position, const engine::Quat& rotation) {
    const auto config = poolConfigsByName.find(poolName);
    if (config == poolConfigsByName.end() || !config->second.Prefab) return Nothing(poolName);
    auto& vacant = storage[poolName];
    // Parked copies may have been destroyed meanwhile; their empty references go first, so that
    // back() below names a live object.
    std::erase_if(vacant, [](const Ref<Object>& copy) { return !copy; });
    if (vacant.empty()) CompleteRequest(poolName, 1);
    if (vacant.empty()) return Nothing(poolName);

    const Ref<Object> taken = vacant.back();
    Object& copy = *taken;
    copy.SetParent(nullptr, false);
    copy.SetPose(position, rotation);
    // The number differs for each take, which lets DelayedReturn tell this use of the copy from a
    // later one.
    itemsInUse[taken] = {poolName, ++takes};
    activeItems.push_back(taken);
    if (IsDebug) debugItemsInUse[taken] = World().Time().Now() - createdAt;
    vacant.pop_back();
    if (vacant.empty()) AskForRefill(poolName);

    // Counted and listed before activation and Init, so that code they run already finds the copy
    // with IsInUse, and a nested take measures the right count against the maximum.
    ++config->second.ItemsInUse;
    copy.SetActive(true);
    Initialise(config->second, copy, true);
    ++ItemInUseCount;
    return &copy;
}

Object* PoolManager::Nothing(std::string_view poolName) const {
    if (IsDebug) throw std::runtime_error(fmt::format("No such pool named {}", poolName));
    return nullptr;
}

void PoolManager::Initialise(PoolConfig& config, Object& copy, bool init) {
    const Ref<Object> alive = copy;
    for (const engine::Type* type : config.InitableComponents) {
        // Gathered first, since Init or DeInit may add or remove components, which would upset a
        // loop over the copy's own list. A component destroyed meanwhile leaves an empty reference
        // and is skipped.
        std::vector<Ref<engine::Component>> components;
        for (const auto& component : copy.Components()) {
            if (component->Class().DerivesFrom(*type)) components.emplace_back(component.get());
        }
        for (const Ref<engine::Component>& component : components) {
            auto* initable = dynamic_cast<IInitable*>(component.Get());
            if (!initable) continue;
            if (init) {
                initable->Init();
            } else {
                initable->DeInit();
            }
            // A hook may destroy the copy itself, and then nothing of it may be touched.
            if (!alive) return;
        }
    }
}

// Growing.

int PoolManager::CompleteRequest(const std::string& poolName, int toFill) {
    PoolConfig& config = poolConfigsByName.at(poolName);
    auto& vacant = storage[poolName];
    if (config.ItemsInUse >= config.MaximumCount) {
        engine::LogWarning("PoolManager: pool, named {} exceed maximum object count {}", poolName, config.MaximumCount);
        return 0;
    }
    const int have = config.ItemsInUse + static_cast<int>(vacant.size());
    // Adds at most one copy a call, which spreads the cost of creation. With a maximum of 10, 3 in
    // use, none vacant and toFill 5, have is 3 and target is min(10, 4, 8) = 4, so one copy is
    // made and 1 returned.
    const int target = std::min({config.MaximumCount, have + 1, have + std::max(toFill, 0)});
    for (int i = have; i < target; ++i) InitObject(config, vacant);
    return std::max(target - have, 0);
}

void PoolManager::AskForRefill(const std::string& poolName) {
    // One request a pool at most, so that taking the same copy over and over does not grow the queue.
    for (PoolFillRequest& request : fillRequests) {
        if (request.Pool != poolName) continue;
        request.ToFillCount = std::max(request.ToFillCount, kRefillCount);
        return;
    }
    fillRequests.push_back({poolName, kRefillCount});
}

void PoolManager::AutoFillSlowUpdate() {
    // Comes before any filling, because lost copies count towards the maximum until they are
    // forgotten.
    ForgetLostCopies();
    if (fillRequests.empty()) return;
    PoolFillRequest& head = fillRequests.front();
    const int made = CompleteRequest(head.Pool, head.ToFillCount);
    // The head stays until its count is used up: a request for 3 takes three passes, one copy
    // each, before the next pool gets its turn.
    head.ToFillCount -= made;
    // A pool at its maximum cannot be filled; its request would hold back every other pool's.
    if (head.ToFillCount <= 0 || made == 0) fillRequests.pop_front();
}

void PoolManager::ForgetLostCopies() {
    for (auto it = itemsInUse.begin(); it != itemsInUse.end();) {
        if (it->first) {
            ++it;
            continue;
        }
        engine::LogWarning("A copy from the pool '{}' was destroyed instead of given back", it->second.Pool);
        if (const auto config = poolConfigsByName.find(it->second.Pool); config != poolConfigsByName.end()) {
            // Frees the place of the lost copy; otherwise the pool would reach its maximum with
            // fewer live copies.
            --config->second.ItemsInUse;
        }
        --ItemInUseCount;
        // Erased before the itemsInUse entry, which owns the key.
        debugItemsInUse.erase(it->first);
        it = itemsInUse.erase(it);
    }
    std::erase_if(activeItems, [](const Ref<Object>& copy) { return !copy; });
}

// Giving back.

bool PoolManager::ReturnToPool(Object* object) {
    if (!object) return false;
    const Ref<Object> copy = object;
    // A callback or DeInit that gives the same copy back again ends here, which stops the
    // recursion.
    if (std::ranges::find(returning, copy) != returning.end()) return true;
    const auto found = itemsInUse.find(copy);
    // Not in use: true for a copy already parked below this manager, false for an object from
    // elsewhere.
    if (found == itemsInUse.end()) return object->IsChildOf(Owner());

    const Returning inProgress(returning, copy);
    // Copied, since the entry it comes from is erased below.
    const std::string poolName = found->second.Pool;
    eventProcessor.Run(*object);
    // The callbacks ran while the copy was still active and listed as in use. If one destroyed it,
    // the entry stays for ForgetLostCopies to clear.
    if (!copy) return true;
    PoolConfig& config = poolConfigsByName.at(poolName);
    // Deactivated before DeInit runs, as IInitable promises.
    object->SetActive(false);
    --config.ItemsInUse;
    Initialise(config, *object, false);

    itemsInUse.erase(copy);
    std::erase(activeItems, copy);
    debugItemsInUse.erase(copy);
    if (!copy) return true;
    storage[poolName].push_back(copy);
    if (config.Wrapper) object->SetParent(config.Wrapper.Get(), false);
    object->SetPosition(engine::kZero);
    --ItemInUseCount;
    return true;
}

bool PoolManager::ReturnToPoolWithDelay(Object* object, float seconds) {
    const auto found = object ? itemsInUse.find(Ref<Object>(object)) : itemsInUse.end();
    if (found == itemsInUse.end()) return false;
    // The routine carries the take's number: if use 7 goes back early and the copy is out again as
    // use 9, it wakes, finds 9 and leaves the copy alone.
    Start(DelayedReturn(object, found->second.Number, seconds));
    return true;
}

engine::Routine PoolManager::DelayedReturn(Ref<Object> copy, uint64_t use, float seconds) {
    co_await engine::Seconds(seconds);
    // Only the use it was asked for: the copy may have gone back and been taken by someone else meanwhile.
    const auto found = itemsInUse.find(copy);
    if (found != itemsInUse.end() && found->second.Number == use) ReturnToPool(copy.Get());
}

bool PoolManager::AddBeforeReturnEvent(Object* object, PoolEvent callback) {
    if (!object || !itemsInUse.contains(Ref<Object>(object))) return false;
    // An equal callback already registered is not added twice, yet the answer is still true, as it
    // will run before the return.
    eventProcessor.Add(*object, std::move(callback));
    return true;
}

// Questions.

Object* PoolManager::PrefabOf(const Object& object) const {
    const auto found = itemsInUse.find(Ref<Object>(const_cast<Object*>(&object)));
    if (found == itemsInUse.end()) return nullptr;
    const auto config = poolConfigsByName.find(found->second.Pool);
    return config == poolConfigsByName.end() ? nullptr : config->second.Prefab.Get();
}

int PoolManager::VacantCount(std::string_view poolName) const {
    const auto found = storage.find(std::string(poolName));
    return found == storage.end() ? 0 : static_cast<int>(found->second.size());
}

bool PoolManager::IsInUse(const Object& object) const {
    return itemsInUse.contains(Ref<Object>(const_cast<Object*>(&object)));
}

void PoolManager::DebugSlowUpdate() {
    if (!IsDebug) return;
    DebugArray.clear();
    std::string listing;
    // The time is that of the take, counted from the manager's creation. A destroyed copy has no
    // path to print and stays out of the listing.
    for (const auto& [copy, since] : debugItemsInUse) {
        DebugArray.push_back(copy);
        if (copy) listing += fmt::format("{} {}\n", since, copy->Path());
    }
    if (GameManager::ShowDebugs()) engine::LogInfo("{}", listing);
}

}  // namespace game
