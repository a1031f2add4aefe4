/*
 * Gives the listed items that are not owned yet when the component starts, so a second run adds
 * nothing. The shop does the giving; an ability not yet in a slot then goes through the stuff
 * manager into the first empty one.
 */
#include "game/economy/shop/StartingItems.h"

#include "game/economy/items/GameItemKinds.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/stuff/PlayerAbilityManager.h"
#include "game/economy/stuff/StuffManager.h"

namespace game {

REGISTER_TYPE(StartingItems);

namespace {

// Returns -1 when each slot of the ability's kind is taken.
int FreeSlot(const GameItemAbility& ability) {
    const auto& slots =
        ability.IsActive ? PlayerAbilityManager::ActiveAbilities() : PlayerAbilityManager::PasiveAbilities();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i]) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void StartingItems::Describe(engine::Fields<StartingItems>& fields) {
    fields.Add("Items", &StartingItems::Items);
    // After the shop has loaded the tables and the loadout.
    fields.Order(100);
}

void StartingItems::OnStart() {
    GiveMissing();
}

void StartingItems::GiveMissing() {
    ShopManager* shop = ShopManager::Instance();
    StuffManager* stuff = StuffManager::Instance();
    if (!shop || !stuff) return;
    shop->Init();
    for (const engine::Ref<GameItem>& wanted : Items) {
        GameItem* item = wanted.Get();
        if (!item || ShopManager::BoughtAlredy(*item)) continue;
        shop->Give(*item, false);
        // Giving may already have equipped the ability; without this check it could take a second
        // slot.
        if (auto* ability = dynamic_cast<GameItemAbility*>(item);
            ability && !PlayerAbilityManager::IsAbilityAdded(*ability)) {
            // With no free slot the ability stays owned but unslotted.
            if (const int slot = FreeSlot(*ability); slot >= 0) stuff->EquipAbility(*ability, slot);
        }
    }
}

}  // namespace game
