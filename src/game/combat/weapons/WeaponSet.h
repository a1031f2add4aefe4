#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Object.h"
#include "game/combat/weapons/Weapon.h"

namespace engine {
class Template;
}

namespace game {

class GameItem;

/// One weapon slot: its kind, the weapon template in it, and the pooled copy of it under the placeholder.
struct WeaponSlot {
    WeaponSlotTypes WeaponSlotType = WeaponSlotTypes::None;
    std::shared_ptr<engine::Template> WeaponPrefab;
    engine::Ref<engine::Object> Placeholder;
    engine::Ref<GameItem> BuyToUnlock;
    engine::Ref<engine::Object> WeaponInstance;

    static void Describe(engine::Fields<WeaponSlot>& fields);
    /// Without `BuyToUnlock`, or once it was bought.
    bool Available() const;
    Weapon* Instance() const { return WeaponInstance ? WeaponInstance->Get<Weapon>() : nullptr; }
};

/// The slots of a character's weapons (the loadout). A locked set refuses equip, unequip, slot choice and fists.
struct WeaponSet {
    std::vector<WeaponSlot> Slots;
    bool Locked = false;

    static void Describe(engine::Fields<WeaponSet>& fields);

    int Count() const { return static_cast<int>(Slots.size()); }
    bool ValidIndex(int index) const { return index >= 0 && index < Count(); }
    /// The weapon template's weapon in the slot; null for an empty slot or an index out of range.
    Weapon* WeaponInSlot(int index) const;
    bool SlotIsEmpty(int index) const;
    /// -1 when none.
    int FirstSlotOfType(WeaponSlotTypes type) const;
    WeaponSlot* GetFirstSlotOfType(WeaponSlotTypes type);
    WeaponSlot* GetEmptySlotOfType(WeaponSlotTypes type);
    /// The first available empty slot of the type or of the universal type; -1 when none.
    int GetEmptySlotOfTypeInt(WeaponSlotTypes type) const;
};

}  // namespace game
