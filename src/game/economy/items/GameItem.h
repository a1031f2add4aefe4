#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/scene/Component.h"
#include "game/economy/items/ItemsTypes.h"

namespace engine {
class Sprite;
class Template;
}  // namespace engine

namespace game {

/// One part of a description an item kind may match: a number (an ammunition type, a bonus kind or value) or a
/// shared thing (a template, a list).
using ItemParameter = std::variant<int, const void*>;

/// How the shop offers an item. Prices are whole money or gems.
struct ShopVariables {
    bool isDivision = false;
    bool HideInShop = false;
    int price = 0;
    bool gemPrice = false;      ///< priced in gems rather than money
    bool InstantEquip = false;  ///< worn at once when bought or given
    std::string Name;           ///< a localisation key
    std::shared_ptr<engine::Sprite> ItemIcon;
    int MaxAmount = 1;        ///< how many may be owned; 1 is a one-time purchase
    int PerStackAmount = 1;   ///< how many one purchase gives
    std::string Description;  ///< a localisation key
    int playerLvl = 1;        ///< the level needed to buy
    int VipLvl = 0;           ///< the VIP level needed to buy

    static void Describe(engine::Fields<ShopVariables>& fields);
};

/// How the shop's preview room shows the item. Distances in metres.
struct PreviewVariables {
    std::shared_ptr<engine::Template> PreviewModel;
    PreviewCameraPositions CameraPosition = PreviewCameraPositions::Weaponry;
    float AdditionalCameraDistance = 0;
    PreviewDummyPositions DummyPosition = PreviewDummyPositions::Weaponry;
    PreviewItemPositions ItemPosition = PreviewItemPositions::None;
    engine::Vec3 PositionOffset{0};
    PreviewAnimType PreviewAnimation = PreviewAnimType::Idle;

    static void Describe(engine::Fields<PreviewVariables>& fields);
};

/// Everything the player can buy, own or equip. Its class gives the behaviour, its ID identifies it in the owned
/// tables, the loadout, quests and sales.
class GameItem : public engine::Component {
public:
    int ID = 0;
    ItemsTypes Type = ItemsTypes::None;
    game::ShopVariables ShopVariables;
    game::PreviewVariables PreviewVariables;

    static void Describe(engine::Fields<GameItem>& fields);

    virtual bool CanBeBought() const { return true; }
    virtual bool CanBeEquiped() const { return true; }
    /// Once, when the catalogue is assembled.
    virtual void Init() {}
    virtual void UpdateItem() {}
    /// After every purchase or gift.
    virtual void OnBuy() {}
    virtual void OnEquip() {}
    virtual void OnUnequip() {}
    /// Whether the item matches a description made of its own kind's parameters.
    virtual bool SameParametrWithOther(const std::vector<ItemParameter>& parametrs) const;

    /// The designer's name of the item's object, for log lines.
    const std::string& ObjectName() const;
};

}  // namespace game
