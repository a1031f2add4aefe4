/*
 * Gathers the parts of a player body and starts them up. Both components look up only the
 * references that content left empty, so an assigned part wins over the body's own. The
 * initializer then runs each part's setup, while the helper merely holds the parts and settings
 * for others to read.
 */
#include "game/player/PlayerInitializer.h"

#include "engine/core/Fields.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/SurfaceSensor.h"

namespace game {

REGISTER_TYPE(PlayerInitializer);
REGISTER_TYPE(PlayerSetuperHelper);

void PlayerInitializer::Describe(engine::Fields<PlayerInitializer>& fields) {
    fields.Add("PlayerAm", &PlayerInitializer::PlayerAm);
    fields.Add("PlayerWc", &PlayerInitializer::PlayerWc);
    fields.Add("PlayerStatus", &PlayerInitializer::PlayerStatus);
    fields.Add("WaterSensor", &PlayerInitializer::WaterSensor);
}

// All four references are resolved before the first setup call, and a part that is still missing
// is skipped without stopping the rest.
void PlayerInitializer::Initialaize() {
    if (!PlayerAm) PlayerAm = Get<AnimationController>();
    if (!PlayerWc) PlayerWc = Get<WeaponController>();
    if (!PlayerStatus) PlayerStatus = Get<Player>();
    // Unlike the other parts, the sensor is searched for among the children.
    if (!WaterSensor) WaterSensor = FindInChildren<SurfaceSensor>(true);
    if (PlayerAm) PlayerAm->Initialization();
    if (PlayerWc) PlayerWc->Initialization();
    if (PlayerStatus) PlayerStatus->Initialization(true, true);
    if (WaterSensor) WaterSensor->Init();
}

void PlayerSetuperHelper::Describe(engine::Fields<PlayerSetuperHelper>& fields) {
    fields.Add("PlayerScript", &PlayerSetuperHelper::PlayerScript);
    fields.Add("AnimationController", &PlayerSetuperHelper::AnimationController);
    fields.Add("WeaponController", &PlayerSetuperHelper::WeaponController);
    fields.Add("Initializer", &PlayerSetuperHelper::Initializer);
    fields.Add("CollisionConfigName", &PlayerSetuperHelper::CollisionConfigName);
    fields.Add("CameraModeType", &PlayerSetuperHelper::CameraModeType);
    fields.Add("Rope", &PlayerSetuperHelper::Rope);
    fields.Add("SuperFly", &PlayerSetuperHelper::SuperFly);
    fields.Add("SuperKick", &PlayerSetuperHelper::SuperKick);
    fields.Add("TransformationControlsPanels", &PlayerSetuperHelper::TransformationControlsPanels);
}

void PlayerSetuperHelper::FindParts() {
    if (!PlayerScript) PlayerScript = Get<Player>();
    // The member has the same name as the class and hides it here, so the type needs its
    // namespace.
    if (!AnimationController) AnimationController = Get<game::AnimationController>();
    if (!WeaponController) WeaponController = Get<game::WeaponController>();
    if (!Initializer) Initializer = Get<PlayerInitializer>();
}

}  // namespace game
