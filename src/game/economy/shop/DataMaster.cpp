/*
 * Clears the stored values whose keys are listed in one saved array; the array goes last, because
 * it names the keys to clear.
 */
#include "game/economy/shop/DataMaster.h"

#include <string>
#include <vector>

#include "game/foundation/save/BaseProfile.h"

namespace game {

void DataMaster::DeleteAllPropertys() {
    const auto keys = BaseProfile::ResolveArray<std::string>(SavedPropertyArrayName);
    for (const std::string& key : keys.value_or(std::vector<std::string>{})) BaseProfile::ClearValue(key);
    BaseProfile::ClearArray(SavedPropertyArrayName);
}

}  // namespace game
