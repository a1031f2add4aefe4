#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

/// One pool: the copies of one template, keyed by the template's name.
struct PoolConfig {
    engine::Ref<engine::Object> Prefab;
    int InitialCount = 2;                 ///< made when the pool is made
    int MaximumCount = 100;               ///< copies in use at most; growth stops there too
    engine::Ref<engine::Object> Wrapper;  ///< the parking object, template name + "_Pool"
    int ItemsInUse = 0;
};

/// Everything that comes and goes in play is a copy of a template taken from here and given back, never made and
/// destroyed by its user. A pool is made per template on first use; parked copies wait inactive under the pool's
/// parking object and are reused last-parked-first; a pool grows by one copy when a take finds it empty, up to its
/// maximum. Components that are `IInitable` are initialised on take and de-initialised on return.
///
/// Callers follow one rule on giving back: `ReturnToPool(x)`, and when that is false (x is not the pool's), destroy x.
class PoolManager : public engine::Component {
public:
    static constexpr int kDefaultInitialCount = 2;

    /// Throws "PoolManager is not initialized" when there is none.
    static PoolManager& Instance();

    /// A copy of a template placed at a point, active and initialised; made ready in a pool of 2 on first use. Null
    /// when the pool is at its maximum. The caller owns it until it gives it back.
    engine::Object* GetFromPool(const engine::Object& prefab, const engine::Vec3& position = engine::kZero,
                                const engine::Quat& rotation = engine::kIdentity);

    /// Makes the template's pool with that many copies, unless it has one. A copy ("(Clone)") is refused.
    void InitPoolingPrefab(const engine::Object& prefab, int initialCount);
    void InitCustomConfig(PoolConfig config);

    /// True when a taken copy went back, or the object was parked already; false for anything else, which the
    /// caller then destroys.
    bool ReturnToPool(engine::Object* object);

    bool IsInUse(const engine::Object& object) const;

private:
    void OnCreate() override;
    void OnDestroy() override;

    void MakeCopy(PoolConfig& config, std::vector<engine::Ref<engine::Object>>& vacant);
    void Initialise(engine::Object& copy, bool init);

    std::unordered_map<std::string, std::vector<engine::Ref<engine::Object>>> storage;
    std::unordered_map<std::string, PoolConfig> poolConfigsByName;
    std::vector<std::pair<engine::Ref<engine::Object>, std::string>> itemsInUse;
};

}  // namespace game
