/*
 * Turns weapon keys into slot choices on the physics step and writes the name of the weapon in
 * hand on each frame. Both look the player's weapons up anew, so a change of player needs no
 * notice.
 */
#include "game/combat/ui/WeaponPanel.h"

#include <fmt/format.h>

#include "engine/ui/Text.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/input/panels/Controls.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/ui/panels/ChooseWeaponPanel.h"

namespace game {

REGISTER_TYPE(WeaponPanel);

void WeaponPanel::Describe(engine::Fields<WeaponPanel>& fields) {
    fields.Add("WeaponName", &WeaponPanel::WeaponName);
    fields.Add("Choice", &WeaponPanel::Choice);
    fields.Operation("ChooseSlot", &WeaponPanel::ChooseSlot);
}

WeaponController* WeaponPanel::PlayerWeapons() {
    PlayerManager* players = PlayerManager::Instance();
    Player* player = players ? players->Player.Get() : nullptr;
    return player ? player->Get<WeaponController>() : nullptr;
}

void WeaponPanel::ChooseSlot(int slotIndex) {
    if (WeaponController* weapons = PlayerWeapons()) weapons->ChooseSlot(slotIndex);
}

void WeaponPanel::OnStep() {
    WeaponController* weapons = PlayerWeapons();
    if (!weapons) return;
    const WeaponSet& set = weapons->WeaponSet;
    for (int slot = 0; slot < set.Count(); ++slot) {
        // Keys count from 1 and slots from 0: "Weapon1" is slot 0. The first pressed key in slot
        // order ends the step, so with "Weapon2" and "Weapon3" down together slot 1 is handled and
        // slot 2 ignored.
        if (!Controls::GetButtonDown(fmt::format("Weapon{}", slot + 1))) continue;
        // A lent weapon holds the set: no key changes it, nor opens a choice that could not either.
        if (set.Locked) return;
        if (set.Slots[slot].Instance()) {
            weapons->ChooseSlot(slot);
        } else if (Choice) {
            Choice->OpenPanel();
        }
        return;
    }
}

void WeaponPanel::OnFrame() {
    const WeaponController* weapons = PlayerWeapons();
    const Weapon* weapon = weapons ? weapons->CurrentWeapon() : nullptr;
    if (!WeaponName) return;
    LocalizationManager* texts = LocalizationManager::Instance();
    const std::string name = weapon ? weapon->Name : std::string();
    // An empty name skips translation and clears the label; without a localization manager the
    // untranslated name is shown.
    WeaponName->SetContent(texts && !name.empty() ? texts->Translate(name) : name);
}

}  // namespace game
