/*
 * Keeps an equipment button's count current and handles its press. While enabled, each button
 * listens on one shared static event, and UpdateText picks out the changes of its own item. The
 * count is read from ShopManager when the button is enabled, which covers changes raised while it
 * was not listening. A press reads the count afresh and either hands over to BodyArmorManager or
 * opens the shop.
 */
#include "game/economy/displays/PlayerEquipmentItemDisplay.h"

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/combat/BodyArmorManager.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/shop/ShopManager.h"
#include "game/world/pickups/PickUpManager.h"

namespace game {

REGISTER_TYPE(PlayerEquipmentItemDisplay);

void PlayerEquipmentItemDisplay::Describe(engine::Fields<PlayerEquipmentItemDisplay>& fields) {
    fields.Add("gameItem", &PlayerEquipmentItemDisplay::gameItem);
    fields.Add("amountText", &PlayerEquipmentItemDisplay::amountText);
    fields.Add("shopButton", &PlayerEquipmentItemDisplay::shopButton);
    fields.Operation("UseEquipmentItem", &PlayerEquipmentItemDisplay::UseEquipmentItem);
}

PlayerEquipmentItemDisplay::AmountChanged& PlayerEquipmentItemDisplay::OnAmountChanged() {
    // Listeners follow the life of their buttons, and each button leaves when it is disabled.
    static AmountChanged changed;
    return changed;
}

void PlayerEquipmentItemDisplay::CallEvent(GameItem* item, int amount) {
    OnAmountChanged().Raise(item, amount);
}

void PlayerEquipmentItemDisplay::OnEnable() {
    OnAmountChanged().Add(engine::Listener<GameItem*, int>(this, &PlayerEquipmentItemDisplay::UpdateText));
    if (const GameItem* item = gameItem.Get()) {
        const int owned = ShopManager::GetBIValue(item->ID, item->ShopVariables.gemPrice);
        if (engine::Text* text = amountText.Get()) text->SetContent(std::to_string(owned));
        // Back on screen with armour owned: the bar comes back, filled from the next item.
        BodyArmorManager* armour = BodyArmorManager::Instance();
        // initialized is still false during the first enable, so the armour bar is switched on
        // only from the second enable onwards.
        if (initialized && owned > 0 && armour && PickUpManager::Instance().BodyArmorGameItem.Get() == item)
            armour->EnableSlider(true);
    }
    initialized = true;
}

void PlayerEquipmentItemDisplay::UseEquipmentItem() {
    GameItem* item = gameItem.Get();
    const PickUpManager& pickups = PickUpManager::Instance();
    BodyArmorManager* armour = BodyArmorManager::Instance();
    if (!item) return;
    // Read again instead of trusting the number on the button, which is only text.
    const int owned = ShopManager::GetBIValue(item->ID, item->ShopVariables.gemPrice);
    const bool isArmour = pickups.BodyArmorGameItem.Get() == item;
    const bool isKit = pickups.HealthKitGameItem.Get() == item;
    // The body armour and the health kit are matched by object, and a press for another item does
    // nothing.
    if (!isArmour && !isKit) return;
    if (owned > 0) {
        // With items owned but no armour manager the press ends here, without opening the shop.
        // The manager is needed for the health kit too.
        if (!armour) return;
        if (isArmour) {
            armour->ResurrectBodyArmor();
        } else {
            armour->ResurrectHealth();
        }
        return;
    }
    // The shop is opened before its instance is asked for and sent to the category.
    if (engine::Button* open = shopButton.Get()) open->Click();
    if (ShopManager* shop = ShopManager::Instance()) {
        if (isArmour) {
            shop->JumpToCategory<GameItemBodyArmor>(ItemsTypes::BodyArmor);
        } else {
            shop->JumpToCategory<GameItemHealth>(ItemsTypes::HealthKit);
        }
    }
}

void PlayerEquipmentItemDisplay::OnDisable() {
    // The listener must name the same object and method as the one added in OnEnable.
    OnAmountChanged().Remove(engine::Listener<GameItem*, int>(this, &PlayerEquipmentItemDisplay::UpdateText));
}

void PlayerEquipmentItemDisplay::UpdateText(GameItem* item, int amount) {
    const GameItem* mine = gameItem.Get();
    // Compared by ID, so a different object that stands for the same item still updates this
    // button.
    if (!item || !mine || item->ID != mine->ID) return;
    if (engine::Text* text = amountText.Get()) text->SetContent(std::to_string(amount));
}

}  // namespace game
