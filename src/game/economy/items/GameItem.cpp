#include "game/economy/items/GameItem.h"

#include "engine/ui/Sprite.h"

namespace game {

REGISTER_TYPE(GameItem);

void ShopVariables::Describe(engine::Fields<ShopVariables>& fields) {
    fields.Add("isDivision", &ShopVariables::isDivision);
    fields.Add("HideInShop", &ShopVariables::HideInShop);
    fields.Add("price", &ShopVariables::price);
    fields.Add("gemPrice", &ShopVariables::gemPrice);
    fields.Add("InstantEquip", &ShopVariables::InstantEquip);
    fields.Add("Name", &ShopVariables::Name);
    fields.Add("ItemIcon", &ShopVariables::ItemIcon);
    fields.Add("MaxAmount", &ShopVariables::MaxAmount);
    fields.Add("PerStackAmount", &ShopVariables::PerStackAmount);
    fields.Add("Description", &ShopVariables::Description);
    fields.Add("playerLvl", &ShopVariables::playerLvl);
    fields.Add("VipLvl", &ShopVariables::VipLvl);
}

void GameItem::Describe(engine::Fields<GameItem>& fields) {
    fields.Add("ID", &GameItem::ID);
    fields.Add("Type", &GameItem::Type);
    fields.Add("ShopVariables", &GameItem::ShopVariables);
}

bool GameItem::SameParametrWithOther(const std::vector<ItemParameter>&) const {
    return false;
}

const std::string& GameItem::ObjectName() const {
    return Owner().Name;
}

}  // namespace game
