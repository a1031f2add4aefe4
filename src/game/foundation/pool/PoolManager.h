#pragma once

#include <concepts>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/foundation/timers/SlowUpdateProc.h"

namespace engine {
class Template;
}

namespace game {

/// Runs just before a copy goes back to its pool, with the copy; the common sign that a pooled thing has gone.
using PoolEvent = engine::Listener<engine::Object&>;

/// One pool: the copies of one template, keyed by the template's name.
struct PoolConfig {
    engine::Ref<engine::Object> Prefab;
    int InitialCount = 2;    ///< made when the pool is made
    int MaximumCount = 100;  ///< copies in use at most; growth stops there too
    /// The class of each component of the template that is `IInitable`, in component order, one entry a component.
    std::vector<const engine::Type*> InitableComponents;
    engine::Ref<engine::Object> Wrapper;  ///< the parking object, template name + "_Pool"
    int ItemsInUse = 0;
};

/// Copies still to be made for a pool, one a refill tick.
struct PoolFillRequest {
    std::string Pool;
    int ToFillCount = 0;
};

/// The callbacks to run before copies go back. They last for one use of a copy.
class PoolEventProcessor {
public:
    /// False when an equal callback is there already.
    bool Add(engine::Object& copy, PoolEvent callback);
    /// Newest first, each once, then forgets them. One that throws is logged and the rest still run.
    void Run(engine::Object& copy);

private:
    std::unordered_map<engine::Ref<engine::Object>, std::vector<PoolEvent>> beforeReturnToPoolEvent;
};

/// Everything that comes and goes in play is a copy of a template taken from here and given back, never made and
/// destroyed by its user. A pool is made per template on first use; parked copies wait inactive under the pool's
/// parking object and are reused last-parked-first; a pool grows by one copy when a take finds it empty, and refills
/// in the background, one copy each 0.6 s, up to its maximum. Components that are `IInitable` are initialised on
/// take and de-initialised on return.
///
/// Callers follow one rule on giving back: `ReturnToPool(x)`, and when that is false (x is not the pool's), destroy x.
class PoolManager : public engine::Component {
public:
    static constexpr int kDefaultInitialCount = 2;
    static constexpr int kRefillCount = 3;
    static constexpr float kRefillPeriod = 0.6f;
    static constexpr float kDebugPeriod = 10;

    bool IsDebug = false;  ///< a take that finds nothing throws; takes are timed; copies in use are listed every 10 s
    std::vector<engine::Ref<engine::Object>> DebugArray;  ///< the copies in use at the last listing
    int TotalItemsCount = 0;                              ///< copies made, all pools
    int ItemInUseCount = 0;                               ///< copies taken, all pools

    static void Describe(engine::Fields<PoolManager>& fields);

    /// Throws "PoolManager is not initialized" when there is none.
    static PoolManager& Instance();

    /// A copy of a template placed at a point, active and initialised; made ready in a pool of 2 on first use. Null
    /// when the pool is at its maximum. The caller owns it until it gives it back.
    engine::Object* GetFromPool(const engine::Object& prefab, const engine::Vec3& position = engine::kZero,
                                const engine::Quat& rotation = engine::kIdentity);
    engine::Object* GetFromPool(const engine::Template& prefab, const engine::Vec3& position = engine::kZero,
                                const engine::Quat& rotation = engine::kIdentity);
    /// The same component of a copy of the template that `component` is on.
    template <std::derived_from<engine::Component> T>
    T* GetFromPool(const T& component, const engine::Vec3& position = engine::kZero,
                   const engine::Quat& rotation = engine::kIdentity) {
        engine::Object* copy = GetFromPool(component.Owner(), position, rotation);
        return copy ? copy->Get<T>() : nullptr;
    }
    /// Takes the template's own `T` first: none gives null.
    template <std::derived_from<engine::Component> T>
    T* GetFromPool(const engine::Object& prefab) {
        const T* component = prefab.Get<T>();
        return component ? GetFromPool(*component) : nullptr;
    }
    /// From a pool made before, by its name. Despite the name, the copy is initialised as every take's is.
    engine::Object* GetFromPoolNotInitable(std::string_view poolName, const engine::Vec3& position,
                                           const engine::Quat& rotation);
    template <std::derived_from<engine::Component> T>
    T* GetFromPoolNotInitable(std::string_view poolName, const engine::Vec3& position, const engine::Quat& rotation) {
        engine::Object* copy = GetFromPoolNotInitable(poolName, position, rotation);
        return copy ? copy->Get<T>() : nullptr;
    }

    /// Makes the template's pool with that many copies, unless it has one. A copy ("(Clone)") is refused.
    void InitPoolingPrefab(const engine::Object& prefab, int initialCount);
    void InitPoolingPrefab(const engine::Template& prefab, int initialCount);
    void InitPoolingPrefab(const engine::Component& component, int initialCount) {
        InitPoolingPrefab(component.Owner(), initialCount);
    }
    void InitCustomConfig(PoolConfig config);

    /// True when a taken copy went back, or the object was parked already; false for anything else, which the
    /// caller then destroys. A return asked for inside the copy's own callbacks is the same return.
    bool ReturnToPool(engine::Object* object);
    bool ReturnToPool(engine::Component* component) { return ReturnToPool(component ? &component->Owner() : nullptr); }
    /// Gives the copy back after that many seconds of game time, if it is still in the same use then. False when it
    /// is not taken.
    bool ReturnToPoolWithDelay(engine::Object* object, float seconds);
    bool ReturnToPoolWithDelay(engine::Component* component, float seconds) {
        return ReturnToPoolWithDelay(component ? &component->Owner() : nullptr, seconds);
    }
    /// For the copy's next return only. False when the object is not taken.
    bool AddBeforeReturnEvent(engine::Object* object, PoolEvent callback);
    bool AddBeforeReturnEvent(engine::Component* component, PoolEvent callback) {
        return AddBeforeReturnEvent(component ? &component->Owner() : nullptr, std::move(callback));
    }

    /// The template of a taken copy, or null.
    engine::Object* PrefabOf(const engine::Object& object) const;
    /// Fills `items` from its start with the `T` of each taken copy that has one, in order of taking.
    template <class T>
    int GetItemInUse(std::span<T*> items) const {
        int written = 0;
        for (const auto& copy : activeItems) {
            if (written == static_cast<int>(items.size())) break;
            if (T* component = copy ? copy->Get<T>() : nullptr) items[written++] = component;
        }
        return written;
    }

    /// Copies parked in a pool; 0 for no pool.
    int VacantCount(std::string_view poolName) const;
    bool IsInUse(const engine::Object& object) const;

private:
    struct Use {
        std::string Pool;
        uint64_t Number = 0;  ///< which take of the copy this is
    };

    void OnCreate() override;
    void OnStep() override;

    engine::Object* Take(const std::string& poolName, const engine::Vec3& position, const engine::Quat& rotation);
    engine::Object* Nothing(std::string_view poolName) const;
    void InitObject(PoolConfig& config, std::vector<engine::Ref<engine::Object>>& vacant);
    int CompleteRequest(const std::string& poolName, int toFill);
    void AskForRefill(const std::string& poolName);
    void AutoFillSlowUpdate();
    void DebugSlowUpdate();
    void ForgetLostCopies();
    void Initialise(PoolConfig& config, engine::Object& copy, bool init);
    engine::Routine DelayedReturn(engine::Ref<engine::Object> copy, uint64_t use, float seconds);

    std::unordered_map<std::string, std::vector<engine::Ref<engine::Object>>> storage;
    std::unordered_map<engine::Ref<engine::Object>, Use> itemsInUse;
    std::vector<engine::Ref<engine::Object>> activeItems;
    std::unordered_map<engine::Ref<engine::Object>, double> debugItemsInUse;
    std::unordered_map<std::string, PoolConfig> poolConfigsByName;
    std::deque<PoolFillRequest> fillRequests;
    PoolEventProcessor eventProcessor;
    std::optional<SlowUpdateProc> slowUpdateProc;
    std::optional<SlowUpdateProc> autoFillUpdateProc;
    std::vector<engine::Ref<engine::Object>> returning;  ///< returns in progress
    uint64_t takes = 0;
    double createdAt = 0;
};

}  // namespace game
