/*
 * Lets the player choose a weapon slot, and sells the slots that have to be bought first.
 * CheckAvailable decides whether a button's slot takes the weapon and marks the button as locked;
 * GetImage relies on that mark, so it has to run after it. A chosen slot goes to StuffManager, a
 * purchase through a yes/no dialog to the shop.
 */
#include "game/economy/stuff/WeaponDialogPanel.h"

#include <fmt/format.h>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/stuff/StuffManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/panels/UniversalYesNoPanel.h"

namespace game {

REGISTER_TYPE(DialogWeaponSlotHelper);
REGISTER_TYPE(WeaponDialogPanel);

namespace {

WeaponController* DefaultWeapons() {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->DefaultWeaponController.Get() : nullptr;
}

WeaponSlot* SlotOf(const DialogSlotHelper& button) {
    const auto* weaponButton = dynamic_cast<const DialogWeaponSlotHelper*>(&button);
    return weaponButton ? weaponButton->RelatedSlot() : nullptr;
}

// A slot with no unlocking item is open from the start.
bool Locked(const WeaponSlot& slot) {
    return slot.BuyToUnlock && !ShopManager::BoughtAlredy(*slot.BuyToUnlock);
}

}  // namespace

void DialogWeaponSlotHelper::Describe(engine::Fields<DialogWeaponSlotHelper>& fields) {
    fields.Extends<DialogSlotHelper>();
}

WeaponSlot* DialogWeaponSlotHelper::RelatedSlot() const {
    WeaponController* weapons = DefaultWeapons();
    if (!weapons || !weapons->WeaponSet.ValidIndex(SlotIndex)) return nullptr;
    // The pointer leads into the controller's own slot list, so use it at once and do not keep it.
    return &weapons->WeaponSet.Slots[SlotIndex];
}

void WeaponDialogPanel::Describe(engine::Fields<WeaponDialogPanel>& fields) {
    fields.Extends<ShopDialogPanel>();
    fields.Add("LockedSlotSprite", &WeaponDialogPanel::LockedSlotSprite);
}

bool WeaponDialogPanel::CheckAvailable(DialogSlotHelper& button, GameItem* item) {
    const WeaponSlot* slot = SlotOf(button);
    const auto* weaponItem = dynamic_cast<const GameItemWeapon*>(item);
    const Weapon* weapon = weaponItem && weaponItem->Weapon ? weaponItem->Weapon->Get<Weapon>() : nullptr;
    if (!slot || !weapon) return false;
    // The lock is recorded whether or not the weapon fits, and a locked slot can still be reported
    // as available: the result speaks only of the slot's kind.
    button.BuyFirst = Locked(*slot);
    return slot->WeaponSlotType == WeaponController::GetTargetSlot(*weapon) ||
           slot->WeaponSlotType == WeaponSlotTypes::Universal;
}

std::shared_ptr<engine::Sprite> WeaponDialogPanel::GetImage(DialogSlotHelper& button) {
    if (button.BuyFirst) return LockedSlotSprite;
    WeaponController* weapons = DefaultWeapons();
    const Weapon* weapon = weapons ? weapons->WeaponSet.WeaponInSlot(button.SlotIndex) : nullptr;
    return weapon ? weapon->image : nullptr;
}

void WeaponDialogPanel::ProceedSlot(DialogSlotHelper& button) {
    auto* weapon = dynamic_cast<GameItemWeapon*>(currItem.Get());
    StuffManager* stuff = StuffManager::Instance();
    // With false, choosing the slot the weapon is already in takes it off, and choosing another
    // moves it there.
    if (weapon && stuff) stuff->EquipWeapon(*weapon, button.SlotIndex, false);
    Deinit();
}

void WeaponDialogPanel::BuySlot(DialogSlotHelper& button) {
    const WeaponSlot* slot = SlotOf(button);
    if (slot && slot->BuyToUnlock) BuyWeaponSlot(*slot->BuyToUnlock, {});
}

// Only asks the question; the purchase happens in the callback if the player agrees.
// `additionalAction` may be empty and runs after the shop's dialog has been refreshed.
void WeaponDialogPanel::BuyWeaponSlot(GameItem& slotItem, std::function<void()> additionalAction) {
    ShopManager* shop = ShopManager::Instance();
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    if (!shop || !dialog) {
        engine::LogError("A weapon slot is bought through the shop and its dialog, and the scene lacks one");
        return;
    }
    const bool affordable = shop->ItemAvailableForBuy(slotItem) && shop->EnoughMoneyToBuyItem(slotItem);
    const std::string message = fmt::format("Do you realy want to buy {} for {} gems?",
                                            TranslateText(slotItem.ShopVariables.Name), slotItem.ShopVariables.price);
    // The answer comes after this method has returned, so the callback holds a handle that can be
    // tested, not a reference, and looks the shop up afresh.
    engine::Ref<GameItem> item = &slotItem;
    dialog->DisplayOffer(
        "Buy slot?", message,
        [item, additionalAction = std::move(additionalAction)] {
            ShopManager* buyer = ShopManager::Instance();
            if (!buyer || !item) return;
            buyer->Buy(item.Get(), 0);
            buyer->UpdateDialogPanel(nullptr);
            if (additionalAction) additionalAction();
        },
        true, {}, !affordable);
}

}  // namespace game
