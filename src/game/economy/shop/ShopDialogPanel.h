#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/economy/items/ItemsTypes.h"

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine

namespace game {

class GameItem;
class ShopDialogPanel;

/// One slot button of a slot dialog. A press places the dialog's item in its slot, or buys the slot first when it is
/// locked.
class DialogSlotHelper : public engine::Component {
public:
    engine::Ref<ShopDialogPanel> DialogPanel;
    bool BuyFirst = false;
    int SlotIndex = 0;
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Image> ButtonIcon;
    engine::Ref<engine::Image> ItemIcon;
    std::shared_ptr<engine::Sprite> EmptySlotIcon;
    engine::Color AvailavleColor = engine::kWhite;
    engine::Color NotAvailavleColor{0.5f, 0.5f, 0.5f, 1};
    engine::Color HighlightedColor{1, 0.85f, 0.4f, 1};

    static void Describe(engine::Fields<DialogSlotHelper>& fields);

    /// Interactable only when available; the icon shows what the slot holds, or is hidden.
    virtual void UpdateSlot(bool IsAvailable, const std::shared_ptr<engine::Sprite>& sprite, bool highlighted);
    void OnClick();

protected:
    void OnStart() override;
};

/// A dialog in which the player chooses the slot for an item: one per kind of slot, listed by the shop.
class ShopDialogPanel : public engine::Component {
public:
    std::vector<ItemsTypes> DialogPanelTypes;
    std::vector<engine::Ref<DialogSlotHelper>> DialogHelpers;
    engine::Event<> CloseDialogEvent;

    static void Describe(engine::Fields<ShopDialogPanel>& fields);

    /// Places the item in the slot.
    virtual void ProceedSlot(DialogSlotHelper& /*slot*/) {}
    /// Buys a locked slot.
    virtual void BuySlot(DialogSlotHelper& /*slot*/) {}
    virtual bool CheckAvailable(DialogSlotHelper& /*slot*/, GameItem* /*item*/) { return true; }
    virtual bool CheckHighlighted(DialogSlotHelper& /*slot*/, GameItem* /*item*/) { return false; }
    /// What the slot holds.
    virtual std::shared_ptr<engine::Sprite> GetImage(DialogSlotHelper& /*slot*/) { return nullptr; }

    bool Serves(ItemsTypes type) const;
    /// With an item it becomes the one being placed; then every slot button is refreshed.
    void UpdatePanel(GameItem* item = nullptr);
    /// Closes the dialog through whoever opened it.
    void Deinit();

protected:
    engine::Ref<GameItem> currItem;
};

}  // namespace game
