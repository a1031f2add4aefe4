/*
 * Connects a slot dialog with its buttons. The panel remembers the item being placed and pushes a
 * fresh state to each linked button; a press travels back through OnClick to the panel's BuySlot
 * or ProceedSlot. Those two do nothing in the base class, so a derived panel supplies the real
 * work. Closing is only announced by an event, and the listener does the hiding.
 */
#include "game/economy/shop/ShopDialogPanel.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/economy/items/GameItem.h"

namespace game {

REGISTER_TYPE(DialogSlotHelper);
REGISTER_TYPE(ShopDialogPanel);

void DialogSlotHelper::Describe(engine::Fields<DialogSlotHelper>& fields) {
    fields.Add("DialogPanel", &DialogSlotHelper::DialogPanel);
    fields.Add("BuyFirst", &DialogSlotHelper::BuyFirst);
    fields.Add("SlotIndex", &DialogSlotHelper::SlotIndex);
    fields.Add("Button", &DialogSlotHelper::Button);
    fields.Add("ButtonIcon", &DialogSlotHelper::ButtonIcon);
    fields.Add("ItemIcon", &DialogSlotHelper::ItemIcon);
    fields.Add("EmptySlotIcon", &DialogSlotHelper::EmptySlotIcon);
    fields.Add("AvailavleColor", &DialogSlotHelper::AvailavleColor);
    fields.Add("NotAvailavleColor", &DialogSlotHelper::NotAvailavleColor);
    fields.Add("HighlightedColor", &DialogSlotHelper::HighlightedColor);
    fields.Operation("OnClick", &DialogSlotHelper::OnClick);
}

void DialogSlotHelper::OnStart() {
    // A button set up without links uses its own.
    if (!Button) Button = Owner().Get<engine::Button>();
    if (!ButtonIcon) ButtonIcon = Owner().Get<engine::Image>();
}

void DialogSlotHelper::UpdateSlot(bool IsAvailable, const std::shared_ptr<engine::Sprite>& sprite, bool highlighted) {
    if (engine::Button* button = Button.Get()) button->SetInteractable(IsAvailable);
    if (engine::Image* icon = ButtonIcon.Get()) {
        icon->Colour = IsAvailable ? AvailavleColor : NotAvailavleColor;
        // Applied last, so the highlight wins over both other colours, even on a slot that cannot
        // be pressed.
        if (highlighted) icon->Colour = HighlightedColor;
    }
    if (engine::Image* item = ItemIcon.Get()) {
        item->Sprite = sprite;
        // The icon's whole object is switched, so a slot without a sprite shows no blank image.
        item->Owner().SetActive(sprite != nullptr);
    }
}

void DialogSlotHelper::OnClick() {
    ShopDialogPanel* panel = DialogPanel.Get();
    if (!panel) return;
    if (BuyFirst) {
        panel->BuySlot(*this);
    } else {
        panel->ProceedSlot(*this);
    }
}

void ShopDialogPanel::Describe(engine::Fields<ShopDialogPanel>& fields) {
    fields.Add("DialogPanelTypes", &ShopDialogPanel::DialogPanelTypes);
    fields.Add("DialogHelpers", &ShopDialogPanel::DialogHelpers);
    fields.Operation("Deinit", &ShopDialogPanel::Deinit);
}

bool ShopDialogPanel::Serves(ItemsTypes type) const {
    return std::ranges::find(DialogPanelTypes, type) != DialogPanelTypes.end();
}

void ShopDialogPanel::UpdatePanel(GameItem* item) {
    // A call without an item keeps the former one, which lets a caller refresh the buttons after a
    // slot has changed.
    if (item) currItem = item;
    for (const engine::Ref<DialogSlotHelper>& held : DialogHelpers) {
        // Links that are unset or whose button is gone are passed over. The item handed to the
        // checks can be null too, when none was ever given.
        if (DialogSlotHelper* slot = held.Get())
            slot->UpdateSlot(CheckAvailable(*slot, currItem.Get()), GetImage(*slot),
                             CheckHighlighted(*slot, currItem.Get()));
    }
}

void ShopDialogPanel::Deinit() {
    CloseDialogEvent.Raise();
}

}  // namespace game
