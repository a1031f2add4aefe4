#pragma once

#include <functional>
#include <memory>

#include "game/economy/shop/ShopDialogPanel.h"

namespace engine {
class Sprite;
}

namespace game {

struct WeaponSlot;

/// A slot button of the weapon dialog: slot `SlotIndex` of the player's loadout.
class DialogWeaponSlotHelper : public DialogSlotHelper {
public:
    static void Describe(engine::Fields<DialogWeaponSlotHelper>& fields);

    /// The slot of the default player's loadout; none without one.
    WeaponSlot* RelatedSlot() const;
};

/// The dialog in which the player puts a weapon into a slot of his loadout: a slot takes the weapons of its kind, and
/// a universal slot any weapon. A locked slot is bought first, from here or from the weapon choice over the game.
class WeaponDialogPanel : public ShopDialogPanel {
public:
    std::shared_ptr<engine::Sprite> LockedSlotSprite;

    static void Describe(engine::Fields<WeaponDialogPanel>& fields);

    void ProceedSlot(DialogSlotHelper& slot) override;
    void BuySlot(DialogSlotHelper& slot) override;
    bool CheckAvailable(DialogSlotHelper& slot, GameItem* item) override;
    std::shared_ptr<engine::Sprite> GetImage(DialogSlotHelper& slot) override;

    /// Asks whether to buy the slot's item for its price; the yes button works only when it may be bought and the
    /// wallet covers it. Yes buys it, refreshes the open slot dialog, then runs `additionalAction` when given.
    static void BuyWeaponSlot(GameItem& slotItem, std::function<void()> additionalAction);
};

}  // namespace game
