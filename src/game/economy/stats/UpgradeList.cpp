/*
 * Finds a stat's table and reads its value at the points spent, with the bonus of worn items on
 * top.
 */
#include "game/economy/stats/UpgradeList.h"

#include <algorithm>

namespace game {

REGISTER_TYPE(UpgradeList);

void StatsMas::Describe(engine::Fields<StatsMas>& fields) {
    fields.Add("name", &StatsMas::name);
    fields.Add("stat", &StatsMas::stat);
    fields.Add("values", &StatsMas::values);
}

// With values 10, 20 and 30, five points spent and a bonus of 2, the index is held at 2 and the
// result is 32; an empty table gives the bonus alone.
float StatsMas::ActualValue() const {
    if (values.empty()) return bonusvalue;
    const int last = static_cast<int>(values.size()) - 1;
    return values[std::clamp(SpentPoints, 0, last)] + bonusvalue;
}

void StatAttribute::Describe(engine::Fields<StatAttribute>& fields) {
    fields.Add("statType", &StatAttribute::statType);
    fields.Add("value", &StatAttribute::value);
}

void UpgradeList::Describe(engine::Fields<UpgradeList>& fields) {
    fields.Add("Items", &UpgradeList::Items);
}

StatsMas* UpgradeList::GetStatMas(StatsList stat) {
    const auto found = std::ranges::find(Items, stat, &StatsMas::stat);
    return found == Items.end() ? nullptr : &*found;
}

void UpgradeList::ResetBonusValues() {
    for (StatsMas& entry : Items) entry.bonusvalue = 0;
}

}  // namespace game
