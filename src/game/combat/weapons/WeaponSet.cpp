/*
 * Looks up and filters the slots of a loadout by index and by type. A slot counts as filled by its
 * WeaponPrefab alone, so the pooled WeaponInstance plays no part here. The searches run in index
 * order, so the order in which the slots were set up decides which of several matches wins.
 */
#include "game/combat/weapons/WeaponSet.h"

#include "engine/scene/Template.h"
#include "game/economy/items/GameItem.h"
#include "game/economy/shop/ShopManager.h"

namespace game {

void WeaponSlot::Describe(engine::Fields<WeaponSlot>& fields) {
    fields.Add("WeaponSlotType", &WeaponSlot::WeaponSlotType);
    fields.Add("WeaponPrefab", &WeaponSlot::WeaponPrefab);
    fields.Add("Placeholder", &WeaponSlot::Placeholder);
    fields.Add("BuyToUnlock", &WeaponSlot::BuyToUnlock);
}

bool WeaponSlot::Available() const {
    return !BuyToUnlock || ShopManager::BoughtAlredy(*BuyToUnlock);
}

void WeaponSet::Describe(engine::Fields<WeaponSet>& fields) {
    fields.Add("Slots", &WeaponSet::Slots);
    fields.Add("Locked", &WeaponSet::Locked);
}

Weapon* WeaponSet::WeaponInSlot(int index) const {
    if (!ValidIndex(index) || !Slots[index].WeaponPrefab) return nullptr;
    return Slots[index].WeaponPrefab->Get<Weapon>();
}

bool WeaponSet::SlotIsEmpty(int index) const {
    return !ValidIndex(index) || !Slots[index].WeaponPrefab;
}

int WeaponSet::FirstSlotOfType(WeaponSlotTypes type) const {
    for (int i = 0; i < Count(); ++i) {
        if (Slots[i].WeaponSlotType == type) return i;
    }
    return -1;
}

WeaponSlot* WeaponSet::GetFirstSlotOfType(WeaponSlotTypes type) {
    const int index = FirstSlotOfType(type);
    // The pointer leads into Slots itself, so it holds only until that vector grows or shrinks.
    return index < 0 ? nullptr : &Slots[index];
}

WeaponSlot* WeaponSet::GetEmptySlotOfType(WeaponSlotTypes type) {
    for (WeaponSlot& slot : Slots) {
        if (slot.WeaponSlotType == type && !slot.WeaponPrefab) return &slot;
    }
    return nullptr;
}

int WeaponSet::GetEmptySlotOfTypeInt(WeaponSlotTypes type) const {
    for (int i = 0; i < Count(); ++i) {
        const WeaponSlot& slot = Slots[i];
        // Unlike GetEmptySlotOfType, this also takes Universal slots and passes over those still
        // waiting to be bought. Index order beats an exact match: with an empty Universal slot at
        // 1 and an empty slot of the wanted type at 2, the result is 1.
        if ((slot.WeaponSlotType == type || slot.WeaponSlotType == WeaponSlotTypes::Universal) && slot.Available() &&
            !slot.WeaponPrefab)
            return i;
    }
    return -1;
}

}  // namespace game
