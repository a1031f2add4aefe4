#include "game/combat/weapons/WeaponController.h"

#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/stuff/PlayerStoreProfile.h"

namespace game {

REGISTER_TYPE(WeaponController);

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

bool WeaponSet::SlotIsEmpty(int index) const {
    return index < 0 || index >= static_cast<int>(Slots.size()) || !Slots[index].WeaponPrefab;
}

int WeaponSet::GetEmptySlotOfTypeInt(WeaponSlotTypes type) const {
    for (size_t i = 0; i < Slots.size(); ++i) {
        const WeaponSlot& slot = Slots[i];
        if ((slot.WeaponSlotType == type || slot.WeaponSlotType == WeaponSlotTypes::Universal) && slot.Available() &&
            !slot.WeaponPrefab)
            return static_cast<int>(i);
    }
    return -1;
}

void WeaponController::Describe(engine::Fields<WeaponController>& fields) {
    fields.Add("WeaponSet", &WeaponController::WeaponSet);
}

WeaponSlotTypes WeaponController::GetTargetSlot(const GameItemWeapon& item) {
    const Weapon* weapon = item.Weapon ? item.Weapon->Get<Weapon>() : nullptr;
    switch (weapon ? weapon->Type : WeaponTypes::None) {
        case WeaponTypes::None: return WeaponSlotTypes::None;
        case WeaponTypes::Melee: return WeaponSlotTypes::Melee;
        case WeaponTypes::Pistol:
        case WeaponTypes::SMG: return WeaponSlotTypes::Additional;
        case WeaponTypes::Rifle:
        case WeaponTypes::Shotgun: return WeaponSlotTypes::Main;
        case WeaponTypes::Heavy: return WeaponSlotTypes::Heavy;
    }
    return WeaponSlotTypes::Universal;
}

int WeaponController::EquipWeapon(GameItemWeapon& weaponItem, int slotIndex, bool temporary) {
    if (WeaponSet.Locked || slotIndex < 0 || slotIndex >= static_cast<int>(WeaponSet.Slots.size())) return -1;
    int& stored = PlayerStoreProfile::CurrentLoadout().Weapons[Loadout::KeyFromWeaponSlot(slotIndex)];
    const int previous = stored;
    stored = weaponItem.ID;
    WeaponSet.Slots[slotIndex].WeaponPrefab = weaponItem.Weapon;
    UpdateWeaponSlotPlaceholder(slotIndex);
    if (!temporary) PlayerStoreProfile::SaveLoadout();
    return previous;
}

void WeaponController::UnEquipWeapon(int slotIndex) {
    if (WeaponSet.Locked || slotIndex < 0 || slotIndex >= static_cast<int>(WeaponSet.Slots.size())) return;
    PlayerStoreProfile::CurrentLoadout().Weapons[Loadout::KeyFromWeaponSlot(slotIndex)] = 0;
    WeaponSlot& slot = WeaponSet.Slots[slotIndex];
    slot.WeaponPrefab = nullptr;
    if (engine::Object* instance = slot.WeaponInstance.Get()) instance->Destroy();
    slot.WeaponInstance = nullptr;
    PlayerStoreProfile::SaveLoadout();
}

void WeaponController::UpdateWeaponSlotPlaceholder(int slotIndex) {
    WeaponSlot& slot = WeaponSet.Slots[slotIndex];
    if (engine::Object* instance = slot.WeaponInstance.Get()) instance->Destroy();
    slot.WeaponInstance = nullptr;
    if (!slot.WeaponPrefab) return;
    engine::Object* parent = slot.Placeholder ? slot.Placeholder.Get() : &Owner();
    engine::Object& made = World().Instantiate(*slot.WeaponPrefab, parent);
    made.SetLocalPose(engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    made.SetLocalScale(engine::Vec3(1));
    // It shows only when chosen.
    made.SetActive(false);
    slot.WeaponInstance = &made;
}

}  // namespace game
