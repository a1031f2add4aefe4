#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/combat/weapons/Weapon.h"

namespace engine {
class Template;
}

namespace game {

class GameItem;
class GameItemWeapon;

/// One weapon slot: its kind, the weapon template in it, and the copy of it that hangs under the placeholder.
struct WeaponSlot {
    WeaponSlotTypes WeaponSlotType = WeaponSlotTypes::None;
    std::shared_ptr<engine::Template> WeaponPrefab;
    engine::Ref<engine::Object> Placeholder;
    engine::Ref<GameItem> BuyToUnlock;
    engine::Ref<engine::Object> WeaponInstance;

    static void Describe(engine::Fields<WeaponSlot>& fields);
    /// Without `BuyToUnlock`, or once it was bought.
    bool Available() const;
};

/// The slots of a character's weapons. A locked set refuses every change.
struct WeaponSet {
    std::vector<WeaponSlot> Slots;
    bool Locked = false;

    static void Describe(engine::Fields<WeaponSet>& fields);

    bool SlotIsEmpty(int index) const;
    /// The first available empty slot of the type or of the universal type; -1 when none.
    int GetEmptySlotOfTypeInt(WeaponSlotTypes type) const;
};

/// The holder of a character's weapons. So far only the loadout's side: putting weapons into slots and taking them
/// out, with the loadout's "WeaponSlot" entries kept in step.
class WeaponController : public engine::Component {
public:
    game::WeaponSet WeaponSet;

    static void Describe(engine::Fields<WeaponController>& fields);

    static WeaponSlotTypes GetTargetSlot(const GameItemWeapon& item);
    bool WeaponSlotIsEmpty(int slotIndex) const { return WeaponSet.SlotIsEmpty(slotIndex); }
    /// The ID that the slot held before (0 when none); -1, changing nothing, for a locked set or a slot past the
    /// last. A `temporary` weapon (lent by a quest) leaves the stored loadout as it was.
    int EquipWeapon(GameItemWeapon& weaponItem, int slotIndex, bool temporary);
    void UnEquipWeapon(int slotIndex);
    void LockWeponSet() { WeaponSet.Locked = true; }
    void UnlockWeponSet() { WeaponSet.Locked = false; }

private:
    void UpdateWeaponSlotPlaceholder(int slotIndex);
};

}  // namespace game
