/*
 * Lets a body run its own actions at named moments, such as hiding and showing worn accessories
 * around a ride. On creation the controller looks through its owner's components for a context and
 * hands it to each trigger, which passes it on to its actions. It then indexes the triggers by
 * moment, so that a pull is one lookup followed by the actions in order. Actions reach the body
 * through that context alone and do nothing when there is none.
 */
#include "game/player/PlayerActions.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/stuff/StuffHelper.h"
#include "game/economy/stuff/StuffManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleSpecific.h"

namespace game {

REGISTER_TYPE(HideAccessorys);
REGISTER_TYPE(ShowAccessorys);
REGISTER_TYPE(SimplePlayerContext);
REGISTER_TYPE(PlayerActionController);

bool HidesInVehicle(const GameItemAccessory& accessory, VehicleList vehicleModel) {
    // An empty exception list hides a flagged accessory in every model; an unflagged one stays
    // visible whatever the list says.
    return accessory.HideInVehicles &&
           std::ranges::find(accessory.ExceptVehicles, vehicleModel) == accessory.ExceptVehicles.end();
}

void HideAccessorys::Describe(engine::Fields<HideAccessorys>& fields) {
    fields.Add("slots", &HideAccessorys::slots);
}

void HideAccessorys::Act(std::span<engine::Object* const> theObjects) {
    if (theObjects.empty() || !theObjects.front() || !context) return;
    const auto* vehicle = theObjects.front()->Get<DrivableVehicle>();
    if (!vehicle) return;
    const VehicleSpecific* specific = vehicle->SpecificTemplate();
    // A vehicle without a specific template counts as None, so flagged accessories still hide in
    // it unless None itself is among their exceptions.
    const VehicleList model = specific ? specific->Name : VehicleList::None;
    const StuffManager* stuff = StuffManager::Instance();
    StuffHelper* helper = context->GetStuffHelper();
    for (const SkinSlot slot : slots) {
        // A null manager, an empty slot or an item of another kind gives null here, and the slot
        // is left as it is.
        accessoryToCheck = stuff ? dynamic_cast<GameItemAccessory*>(stuff->ItemInSkinSlot(slot)) : nullptr;
        if (!accessoryToCheck || !HidesInVehicle(*accessoryToCheck, model)) continue;
        if (engine::Object* placeholder = helper ? helper->GetPlaceholder(slot) : nullptr) {
            placeholder->SetActive(false);
        }
    }
}

void ShowAccessorys::Describe(engine::Fields<ShowAccessorys>& fields) {
    fields.Add("slots", &ShowAccessorys::slots);
}

void ShowAccessorys::Act(std::span<engine::Object* const> /*theObjects*/) {
    StuffHelper* helper = context ? context->GetStuffHelper() : nullptr;
    if (!helper) return;
    for (const SkinSlot slot : slots) {
        // Switches on each slot's placeholder without asking what was hidden before, so it needs
        // no vehicle and keeps no record.
        if (engine::Object* placeholder = helper->GetPlaceholder(slot)) placeholder->SetActive(true);
    }
}

void SimplePlayerContext::Describe(engine::Fields<SimplePlayerContext>& fields) {
    fields.Add("StuffHelper", &SimplePlayerContext::StuffHelper);
}

void PlayerActionTrigger::Describe(engine::Fields<PlayerActionTrigger>& fields) {
    fields.Add("triggerType", &PlayerActionTrigger::triggerType);
    fields.Add("actions", &PlayerActionTrigger::actions);
}

void PlayerActionTrigger::Init(IPlayerContext* context) {
    // Starting afresh also drops actions merged in from other triggers, so a repeated Init does
    // not run them twice.
    playerActions.clear();
    for (const auto& action : actions) {
        if (!action) continue;
        playerActions.push_back(action.Get());
        action->Init(context);
    }
}

void PlayerActionTrigger::Pull(std::span<engine::Object* const> theObjects) const {
    for (IPlayerAction* action : playerActions) action->Act(theObjects);
}

void PlayerActionTrigger::AddActions(std::span<IPlayerAction* const> incActions) {
    playerActions.insert(playerActions.end(), incActions.begin(), incActions.end());
}

void PlayerActionController::Describe(engine::Fields<PlayerActionController>& fields) {
    fields.Add("triggers", &PlayerActionController::triggers);
}

void PlayerActionController::OnCreate() {
    IPlayerContext* context = nullptr;
    for (const auto& component : Owner().Components()) {
        if ((context = dynamic_cast<IPlayerContext*>(component.get()))) break;
    }
    Init(context);
}

void PlayerActionController::Init(IPlayerContext* context) {
    // The map points into `triggers`, so adding or removing elements there calls for another Init
    // before the next pull.
    triggersMap.clear();
    for (PlayerActionTrigger& trigger : triggers) trigger.Init(context);
    for (PlayerActionTrigger& trigger : triggers) {
        // The first trigger of a moment keeps the entry and later ones append to it: two for
        // OnVehicleExitEnd with 2 and 1 actions leave the first running 3. Merging has to follow a
        // trigger's own Init, which clears its list.
        auto [entry, added] = triggersMap.emplace(trigger.GetType(), &trigger);
        if (!added) entry->second->AddActions(trigger.GetActions());
    }
}

void PlayerActionController::PullActionTrigger(PlayerActionTriggerTypes trigger,
                                               std::span<engine::Object* const> theObjects) {
    const auto found = triggersMap.find(trigger);
    if (found != triggersMap.end()) found->second->Pull(theObjects);
}

}  // namespace game
