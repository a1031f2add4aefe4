/*
 * Matches abilities to the slot buttons of the ability dialog and passes the player's choice to
 * StuffManager. Active and passive slots are two separate lists, each numbered from 0, so a
 * button's index means something only together with its Active flag.
 */
#include "game/economy/stuff/SuperPowerDialogPanel.h"

#include "engine/core/Fields.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/stuff/PlayerAbilityManager.h"
#include "game/economy/stuff/StuffManager.h"

namespace game {

REGISTER_TYPE(DialogSuperpowerSlotHelper);
REGISTER_TYPE(SuperPowerDialogPanel);

void DialogSuperpowerSlotHelper::Describe(engine::Fields<DialogSuperpowerSlotHelper>& fields) {
    fields.Extends<DialogSlotHelper>();
    fields.Add("Active", &DialogSuperpowerSlotHelper::Active);
}

void SuperPowerDialogPanel::Describe(engine::Fields<SuperPowerDialogPanel>& fields) {
    fields.Extends<ShopDialogPanel>();
}

bool SuperPowerDialogPanel::CheckAvailable(DialogSlotHelper& slot, GameItem* item) {
    const auto* button = dynamic_cast<DialogSuperpowerSlotHelper*>(&slot);
    const auto* ability = dynamic_cast<GameItemAbility*>(item);
    // A button of another class or an item that is not an ability fits nowhere.
    return button && ability && button->Active == ability->IsActive;
}

std::shared_ptr<engine::Sprite> SuperPowerDialogPanel::GetImage(DialogSlotHelper& slot) {
    const auto* button = dynamic_cast<DialogSuperpowerSlotHelper*>(&slot);
    if (!button) return nullptr;
    const auto& slots =
        button->Active ? PlayerAbilityManager::ActiveAbilities() : PlayerAbilityManager::PasiveAbilities();
    // The index comes from the button's own data, so it is checked against the list; outside it,
    // as in an empty slot, there is no icon.
    if (button->SlotIndex < 0 || button->SlotIndex >= static_cast<int>(slots.size())) return nullptr;
    const GameItemAbility* held = slots[button->SlotIndex].Get();
    return held ? held->ShopVariables.ItemIcon : nullptr;
}

void SuperPowerDialogPanel::ProceedSlot(DialogSlotHelper& slot) {
    auto* ability = dynamic_cast<GameItemAbility*>(currItem.Get());
    // The fit is checked again on the press, and a slot of the wrong kind leaves the dialog open.
    if (!ability || !CheckAvailable(slot, ability)) return;
    if (StuffManager* stuff = StuffManager::Instance()) stuff->EquipAbility(*ability, slot.SlotIndex);
    Deinit();
}

}  // namespace game
