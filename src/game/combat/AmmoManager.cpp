#include "game/combat/AmmoManager.h"

#include "engine/core/Fields.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/items/ItemsManager.h"
#include "game/economy/shop/ShopManager.h"

namespace game {

REGISTER_TYPE(AmmoManager);

namespace {

engine::Ref<AmmoManager> registered;

}  // namespace

AmmoManager* AmmoManager::Instance() {
    return registered.Get();
}

void AmmoManager::OnCreate() {
    if (!registered) registered = this;
}

void AmmoManager::OnDestroy() {
    if (registered.Get() == this) registered = nullptr;
}

int AmmoManager::AddAmmo(AmmoTypes type) {
    if (type == AmmoTypes::None) return -1;
    const ItemsManager* items = ItemsManager::Instance();
    if (items == nullptr) return -1;
    for (const auto& [id, item] : items->Items) {
        const auto* ammo = dynamic_cast<const GameItemAmmo*>(item);
        if (ammo == nullptr || ammo->AmmoType != static_cast<int>(type)) continue;
        const int count =
            ShopManager::GetBIValue(id, ammo->ShopVariables.gemPrice) + ammo->ShopVariables.PerStackAmount;
        ShopManager::SetBIValue(id, count, ammo->ShopVariables.gemPrice);
        return count;
    }
    return -1;
}

}  // namespace game
