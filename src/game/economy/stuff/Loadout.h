#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/OrderedMap.h"
#include "game/economy/items/ItemsTypes.h"

namespace game {

/// What the player wears and carries, stored as one value: weapon slot key → item ID, skin slot key → item ID
/// (0 when empty), and the IDs in the 3 active and 5 passive ability slots.
struct Loadout {
    static constexpr const char* WeaponsKeyPrefix = "WeaponSlot";
    static constexpr int fromBase = 10;
    static constexpr int ActiveSlots = 3;
    static constexpr int PassiveSlots = 5;

    engine::OrderedMap<std::string, int> Weapons;
    engine::OrderedMap<std::string, int> Skin;
    std::vector<int> ActiveSuperpowers = std::vector<int>(ActiveSlots);
    std::vector<int> PasiveSuperpowers = std::vector<int>(PassiveSlots);

    static void Describe(engine::Fields<Loadout>& fields);

    /// Empty weapons and the 26 skin keys at 0.
    static Loadout New();

    /// "WeaponSlot" and the index in decimal.
    static std::string KeyFromWeaponSlot(int slotIndex);
    /// -1 for a key that is no weapon slot's.
    static int WeaponSlotFromKey(std::string_view key);
    /// Empty for a slot without a key.
    static std::string KeyFromSkinSlot(SkinSlot slot);
    /// `SkinSlot::None` for an unknown key.
    static SkinSlot SkinSlotFromKey(std::string_view key);
    /// Every skin slot that has a key, in the table's order.
    static const std::vector<SkinSlot>& SkinSlots();

    /// All skin IDs, then all weapon IDs.
    std::vector<int> AllValues() const;
    /// The distinct non-zero skin IDs, in key order.
    std::vector<int> GetEquipedSkinIDs() const;
};

}  // namespace game
