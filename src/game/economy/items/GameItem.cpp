/*
 * Lists the fields of a shop item under their names and gives the item's base behaviour. The shop
 * and preview settings are two nested groups, each with its own Describe, and GameItem adds them
 * as single fields next to its ID and type. Only GameItem is registered as a type; the groups are
 * reached through it.
 */
#include "game/economy/items/GameItem.h"

#include "engine/scene/Template.h"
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

void PreviewVariables::Describe(engine::Fields<PreviewVariables>& fields) {
    fields.Add("PreviewModel", &PreviewVariables::PreviewModel);
    fields.Add("CameraPosition", &PreviewVariables::CameraPosition);
    fields.Add("AdditionalCameraDistance", &PreviewVariables::AdditionalCameraDistance);
    fields.Add("DummyPosition", &PreviewVariables::DummyPosition);
    fields.Add("ItemPosition", &PreviewVariables::ItemPosition);
    fields.Add("PositionOffset", &PreviewVariables::PositionOffset);
    fields.Add("PreviewAnimation", &PreviewVariables::PreviewAnimation);
}

void GameItem::Describe(engine::Fields<GameItem>& fields) {
    fields.Add("ID", &GameItem::ID);
    fields.Add("Type", &GameItem::Type);
    // The member has the same name as its type, so inside GameItem the plain name means the
    // member.
    fields.Add("ShopVariables", &GameItem::ShopVariables);
    fields.Add("PreviewVariables", &GameItem::PreviewVariables);
}

// The base answer is false for whatever list is passed, an empty one included.
bool GameItem::SameParametrWithOther(const std::vector<ItemParameter>&) const {
    return false;
}

// Returns a reference to the owner's own name, not a copy, so it follows a rename and must not be
// kept beyond the life of the owner.
const std::string& GameItem::ObjectName() const {
    return Owner().Name;
}

}  // namespace game
