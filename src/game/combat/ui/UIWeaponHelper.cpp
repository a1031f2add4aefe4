/*
 * Draws one weapon slot of the current player as a button and turns a press into a choice or a
 * purchase. Nothing about the slot is stored: each refresh and press looks up player, controller
 * and slot again, so a changed player or loadout shows at the next Refresh. Changes are not
 * watched, so code that alters the slot while the button is shown has to call Refresh.
 */
#include "game/combat/ui/UIWeaponHelper.h"

#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/combat/effects/WeaponManager.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/items/GameItem.h"
#include "game/economy/stuff/WeaponDialogPanel.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"

namespace game {

REGISTER_TYPE(UIWeaponHelper);

namespace {

WeaponController* PlayerWeapons() {
    PlayerManager* players = PlayerManager::Instance();
    Player* player = players ? players->Player.Get() : nullptr;
    return player ? player->Get<WeaponController>() : nullptr;
}

}  // namespace

void UIWeaponHelper::Describe(engine::Fields<UIWeaponHelper>& fields) {
    fields.Add("RelatedSlotIndex", &UIWeaponHelper::RelatedSlotIndex);
    fields.Add("Button", &UIWeaponHelper::Button);
    fields.Add("ButtonIcon", &UIWeaponHelper::ButtonIcon);
    fields.Add("WeaponIcon", &UIWeaponHelper::WeaponIcon);
    fields.Add("BackgroundIcon", &UIWeaponHelper::BackgroundIcon);
    fields.Add("EmptySlotIcon", &UIWeaponHelper::EmptySlotIcon);
    fields.Add("LockedSlotSprite", &UIWeaponHelper::LockedSlotSprite);
    fields.Add("bgColor", &UIWeaponHelper::bgColor);
    fields.Add("activeColor", &UIWeaponHelper::activeColor);
    fields.Add("lockColor", &UIWeaponHelper::lockColor);
    fields.Operation("OnClick", &UIWeaponHelper::OnClick);
}

WeaponSlot* UIWeaponHelper::RelatedSlot() const {
    WeaponController* weapons = PlayerWeapons();
    if (!weapons || !weapons->WeaponSet.ValidIndex(RelatedSlotIndex)) return nullptr;
    return &weapons->WeaponSet.Slots[RelatedSlotIndex];
}

// A missing slot counts as not locked, so a button without a player is greyed out instead of
// offering a purchase.
bool UIWeaponHelper::SlotIsLocked() const {
    const WeaponSlot* slot = RelatedSlot();
    return slot && !slot->Available();
}

void UIWeaponHelper::OnStart() {
    // A button set up without links uses its own.
    if (!Button) Button = Owner().Get<engine::Button>();
    if (!ButtonIcon) ButtonIcon = Owner().Get<engine::Image>();
    // Drawn again here because the links filled just above may have been empty at an earlier
    // Refresh.
    Refresh();
}

void UIWeaponHelper::OnEnable() {
    Refresh();
}

void UIWeaponHelper::Refresh() {
    const WeaponSlot* slot = RelatedSlot();
    const Weapon* weapon = slot ? slot->Instance() : nullptr;
    const bool locked = SlotIsLocked();
    // An empty slot is pressed only to buy it.
    if (engine::Button* button = Button.Get()) button->SetInteractable(weapon || locked);
    if (engine::Image* icon = WeaponIcon.Get()) {
        // A weapon wins over the lock, and the lock over the empty picture; when the chosen
        // picture is not set, the icon object is hidden.
        icon->Sprite = weapon ? weapon->image : locked ? LockedSlotSprite : EmptySlotIcon;
        icon->Colour = weapon ? engine::kWhite : lockColor;
        icon->Owner().SetActive(icon->Sprite != nullptr);
    }
    if (engine::Image* background = BackgroundIcon.Get()) background->Colour = weapon ? activeColor : bgColor;
}

void UIWeaponHelper::OnClick() {
    WeaponController* weapons = PlayerWeapons();
    if (!weapons) return;
    if (SlotIsLocked()) {
        // The answer comes later, from the dialog: the button is found again then, in case it went meanwhile.
        engine::Ref<UIWeaponHelper> self = this;
        // SlotIsLocked was true, so RelatedSlot is not null here. BuyToUnlock is dereferenced, so
        // a locked slot must have one.
        WeaponDialogPanel::BuyWeaponSlot(*RelatedSlot()->BuyToUnlock, [self] {
            if (UIWeaponHelper* button = self.Get()) button->Refresh();
        });
        return;
    }
    weapons->ChooseSlot(RelatedSlotIndex);
    if (WeaponManager* manager = WeaponManager::Instance()) manager->CloseWeaponPanel();
}

}  // namespace game
