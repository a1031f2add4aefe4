#pragma once

#include <string>
#include <vector>

#include "engine/scene/DataAsset.h"
#include "game/economy/stats/StatsList.h"

namespace game {

/// One upgradable stat: its value after 0, 1, 2... spent points, plus what worn items add.
struct StatsMas {
    std::string name;  ///< the designers' label
    StatsList stat = StatsList::none;
    std::vector<float> values = std::vector<float>(6);
    int SpentPoints = 0;   ///< loaded from the store
    float bonusvalue = 0;  ///< from equipped items, recomputed on every equip

    static void Describe(engine::Fields<StatsMas>& fields);

    /// The value at the spent points (kept within the table) plus the bonus; 0 for an empty table.
    float ActualValue() const;
};

/// A stat and an amount, as items carry their bonuses.
struct StatAttribute {
    StatsList statType = StatsList::none;
    float value = 0;

    static void Describe(engine::Fields<StatAttribute>& fields);

    StatsList StatType() const { return statType; }
    float GetStatValue() const { return value; }
};

/// The designers' tables of the upgradable stats.
class UpgradeList : public engine::Data<UpgradeList> {
public:
    std::vector<StatsMas> Items;

    static void Describe(engine::Fields<UpgradeList>& fields);

    /// The first entry of the stat, or null.
    StatsMas* GetStatMas(StatsList stat);
    void ResetBonusValues();
};

}  // namespace game
