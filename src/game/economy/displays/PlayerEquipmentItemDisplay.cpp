#include "game/economy/displays/PlayerEquipmentItemDisplay.h"

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/economy/items/GameItem.h"
#include "game/economy/shop/ShopManager.h"

namespace game {

REGISTER_TYPE(PlayerEquipmentItemDisplay);

void PlayerEquipmentItemDisplay::Describe(engine::Fields<PlayerEquipmentItemDisplay>& fields) {
    fields.Add("gameItem", &PlayerEquipmentItemDisplay::gameItem);
    fields.Add("amountText", &PlayerEquipmentItemDisplay::amountText);
    fields.Add("shopButton", &PlayerEquipmentItemDisplay::shopButton);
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
    }
    initialized = true;
}

void PlayerEquipmentItemDisplay::OnDisable() {
    OnAmountChanged().Remove(engine::Listener<GameItem*, int>(this, &PlayerEquipmentItemDisplay::UpdateText));
}

void PlayerEquipmentItemDisplay::UpdateText(GameItem* item, int amount) {
    const GameItem* mine = gameItem.Get();
    if (!item || !mine || item->ID != mine->ID) return;
    if (engine::Text* text = amountText.Get()) text->SetContent(std::to_string(amount));
}

}  // namespace game
