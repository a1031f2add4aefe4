#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Template;
}

namespace game {

/// Everything that comes and goes in play is a copy of a template taken from here and given back, never made and
/// destroyed by its user. Parked copies wait inactive under the pool's parking object and are reused
/// last-parked-first.
///
/// This is the part of the pool that the sound and the benchmark use; the full pool, with its limits, refills and
/// initialisable components, takes its place.
class PoolManager : public engine::Component {
public:
    /// Throws "PoolManager is not initialized" when there is none.
    static PoolManager& Instance();

    /// A copy of a template placed at a point, active. The caller owns it until it gives it back.
    engine::Object* GetFromPool(const engine::Template& prefab, const engine::Vec3& position = engine::kZero,
                                const engine::Quat& rotation = engine::kIdentity);

    /// True when a taken copy went back; false for anything else, which the caller then destroys.
    bool ReturnToPool(engine::Object* object);
    /// Gives the copy back after that many seconds of game time, if it is still in the same use then. False when it
    /// is not taken.
    bool ReturnToPoolWithDelay(engine::Object* object, float seconds);

    /// Copies parked in a pool; 0 for no pool.
    int VacantCount(const std::string& poolName) const;
    bool IsInUse(const engine::Object& object) const;

private:
    struct Use {
        std::string Pool;
        uint64_t Number = 0;  ///< which take of the copy this is
    };

    void OnCreate() override;
    void OnDestroy() override;

    engine::Object& Parking(const std::string& poolName);
    engine::Routine DelayedReturn(engine::Ref<engine::Object> copy, uint64_t use, float seconds);

    std::unordered_map<std::string, std::vector<engine::Ref<engine::Object>>> storage;
    std::unordered_map<std::string, engine::Ref<engine::Object>> parkings;
    std::unordered_map<engine::Ref<engine::Object>, Use> itemsInUse;
    uint64_t takes = 0;
};

}  // namespace game
