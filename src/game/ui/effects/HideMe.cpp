/*
 * Each frame compares whether the player sits in a vehicle with the state last applied, and
 * switches the models only when the two differ.
 */
#include "game/ui/effects/HideMe.h"

#include "engine/core/Fields.h"
#include "game/player/PlayerInteractionsManager.h"

namespace game {

REGISTER_TYPE(HideMe);

void HideMe::Describe(engine::Fields<HideMe>& fields) {
    fields.Add("Models", &HideMe::Models);
}

void HideMe::OnFrame() {
    const PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    // Without a manager the models count as shown.
    const bool hide = interactions && interactions->sitInVehicle;
    if (hide == isHiden) return;
    isHiden = hide;
    for (const auto& model : Models) {
        if (model) model->SetActive(!hide);
    }
}

}  // namespace game
