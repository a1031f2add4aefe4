/*
 * Opens and closes the weapon choice, pausing the game screen on opening and resuming it on
 * closing. CanChooseWeapon is a free function, so other code can ask the same question that
 * OpenPanel asks before it shows anything.
 */
#include "game/ui/panels/ChooseWeaponPanel.h"

#include "engine/core/Fields.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/shell/UIGame.h"

namespace game {

REGISTER_TYPE(ChooseWeaponPanel);

void ChooseWeaponPanel::Describe(engine::Fields<ChooseWeaponPanel>& fields) {
    fields.Operation("OpenPanel", &ChooseWeaponPanel::OpenPanel);
    fields.Operation("ClosePanel", &ChooseWeaponPanel::ClosePanel);
}

bool CanChooseWeapon() {
    if (const PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance()) {
        if (interactions->sitInVehicle) return false;
    }
    // A ragdoll takes the body's place, which is put away until he stands up.
    const PlayerManager* players = PlayerManager::Instance();
    // A missing manager or player does not forbid the choice; only a hero in a vehicle or one
    // whose object is inactive does.
    const Player* player = players ? players->Player.Get() : nullptr;
    return !player || player->Owner().ActiveInHierarchy();
}

void ChooseWeaponPanel::OpenPanel() {
    if (!CanChooseWeapon()) return;
    Owner().SetActive(true);
    // Reached only when the panel has opened, so a refused call leaves the game running.
    if (UIGame* screen = UIGame::Instance()) screen->Pause();
}

void ChooseWeaponPanel::ClosePanel() {
    Owner().SetActive(false);
    if (UIGame* screen = UIGame::Instance()) screen->Resume();
}

}  // namespace game
