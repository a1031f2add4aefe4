#pragma once

#include <memory>

#include "engine/core/Fields.h"
#include "game/economy/stats/CharacterStat.h"
#include "game/economy/stats/UpgradeList.h"

namespace game {

/// The player's upgradable stats and stamina, held by the player as its `stats`. Weapons, vehicles, projectiles and
/// pickups read the stats; a stat without a table reads 0.
class StatsManager {
public:
    int TimeForFullStaminaRegeneration = 60;  ///< seconds from empty to full
    CharacterStat stamina;
    std::shared_ptr<UpgradeList> upgradeValues;

    static void Describe(engine::Fields<StatsManager>& fields);

    /// The first one initialised, or null.
    static StatsManager* Instance();

    StatsManager() = default;
    StatsManager(const StatsManager&) = delete;
    StatsManager& operator=(const StatsManager&) = delete;
    ~StatsManager();

    /// Becomes the instance when there is none, loads the spent points and refills stamina.
    void Init();
    float GetPlayerStat(StatsList stat) const;
    /// Stamina's maximum from the `Stamina` stat and its regeneration to match; `resetCurrent` refills it.
    void UpdateStats(bool resetCurrent);
    void UpdateSpentPoints();

    static int GetStat(StatsList stat);
    /// Stores the spent points, then re-initialises the instance.
    static void SaveStat(StatsList stat, int value);
};

}  // namespace game
