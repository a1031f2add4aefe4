#pragma once

#include "game/economy/shop/ShopDialogPanel.h"

namespace game {

/// A slot button of the ability dialog: an active slot or a passive one, `SlotIndex` within its kind.
class DialogSuperpowerSlotHelper : public DialogSlotHelper {
public:
    bool Active = false;

    static void Describe(engine::Fields<DialogSuperpowerSlotHelper>& fields);
};

/// The dialog in which the player puts an ability into a slot: an active ability fits only the active slots, a
/// passive one only the passive slots; the ability put there replaces the one that was.
class SuperPowerDialogPanel : public ShopDialogPanel {
public:
    static void Describe(engine::Fields<SuperPowerDialogPanel>& fields);

    void ProceedSlot(DialogSlotHelper& slot) override;
    /// Ability slots are never bought.
    void BuySlot(DialogSlotHelper&) override {}
    bool CheckAvailable(DialogSlotHelper& slot, GameItem* item) override;
    std::shared_ptr<engine::Sprite> GetImage(DialogSlotHelper& slot) override;
};

}  // namespace game
