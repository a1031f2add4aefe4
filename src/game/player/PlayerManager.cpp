/*
 * Tracks which body the hero is played through: the default one, or one instantiated from a
 * template to take its place. SetDefualtPlayer resolves the default parts and makes them the
 * current ones, SwitchPlayer points the current ones at a new body, and ResetPlayer points them
 * back. Both swaps first free the old body from its vehicle, car form and ragdoll, then rewire the
 * camera, the buttons and the bars. The default body and its ragdoll are hidden and kept through a
 * swap, while a swapped-in body and its ragdoll are destroyed when replaced.
 */
#include "game/player/PlayerManager.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/effects/WeaponManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/stuff/StuffHelper.h"
#include "game/foundation/Instances.h"
#include "game/input/panels/ControlPanel.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerActions.h"
#include "game/player/PlayerInitializer.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/Transformer.h"
#include "game/player/abilities/SuperKick.h"
#include "game/vehicles/DrivableVehicle.h"

namespace game {

REGISTER_TYPE(PlayerManager);

void PlayerManager::Describe(engine::Fields<PlayerManager>& fields) {
    fields.Add("PlayerSignlineMask", &PlayerManager::PlayerSignlineMask);
    fields.Add("PlayerSignlineRadius", &PlayerManager::PlayerSignlineRadius);
    fields.Add("Player", &PlayerManager::Player);
    fields.Add("DefaultPlayer", &PlayerManager::DefaultPlayer);
    fields.Add("DefaultStuffHelper", &PlayerManager::DefaultStuffHelper);
    fields.Add("DefaultRagdollStuffHelper", &PlayerManager::DefaultRagdollStuffHelper);
    fields.Add("DefaultWeaponController", &PlayerManager::DefaultWeaponController);
}

// The world is searched only when nothing is registered; the find is then registered, so later
// calls skip the search. Null when the scene has none.
PlayerManager* PlayerManager::Instance() {
    if (auto* registered = Instances::Find<PlayerManager>()) return registered;
    auto* found = engine::App().World().FindOfType<PlayerManager>();
    if (found) Instances::Register(*found);
    return found;
}

void PlayerManager::OnCreate() {
    Instances::Register(*this);
}

void PlayerManager::OnStart() {
    SetDefualtPlayer();
}

void PlayerManager::OnDestroy() {
    Instances::Unregister(*this);
}

// The body is the one already in `Player`, else `DefaultPlayer`, else the first in the world, and
// whichever wins becomes the default. With none found nothing is changed, so the call can be
// repeated later.
void PlayerManager::SetDefualtPlayer() {
    if (!Player) Player = DefaultPlayer;
    if (!Player) Player = World().FindOfType<game::Player>();
    if (!Player) return;
    DefaultPlayer = Player;
    // Parts named by content win; only the empty ones are looked up on the body. The current set
    // then starts out equal to the default set.
    if (!DefaultStuffHelper) DefaultStuffHelper = Player->Get<StuffHelper>();
    if (!DefaultWeaponController) DefaultWeaponController = Player->Get<game::WeaponController>();
    CurrentStuffHelper = DefaultStuffHelper;
    if (!DefaultActionController) DefaultActionController = Player->Get<PlayerActionController>();
    CurrentActionController = DefaultActionController;
    AnimationController = Player->Get<game::AnimationController>();
    WeaponController = DefaultWeaponController;
    defaultPlayerInstance = currPlayerInstance = &Player->Owner();
    // A ragdoll placed in the scene, named by content as the ragdoll's accessory holder, is the one made already.
    if (!defaultRagdollInstance && DefaultRagdollStuffHelper) {
        defaultRagdollInstance = &DefaultRagdollStuffHelper->Owner();
        playerRagdollInstance = defaultRagdollInstance;
    }
    // Reached with no ragdoll only when content named no holder; the body's own template then
    // supplies one, made where the body stands.
    if (!defaultRagdollInstance && Player->Ragdoll) {
        defaultRagdollInstance = &World().Instantiate(*Player->Ragdoll, Player->Position(), Player->Rotation());
        playerRagdollInstance = defaultRagdollInstance;
        if (!DefaultRagdollStuffHelper) DefaultRagdollStuffHelper = defaultRagdollInstance->Get<StuffHelper>();
        // The ragdoll is dressed as the body is.
        if (DefaultRagdollStuffHelper && DefaultStuffHelper) {
            DefaultRagdollStuffHelper->DefaultClotheses = DefaultStuffHelper->DefaultClotheses;
        }
    }
    // Placed or newly made, the ragdoll waits inactive.
    if (defaultRagdollInstance) defaultRagdollInstance->SetActive(false);
    defaultHelper = Player->Get<PlayerSetuperHelper>();
    if (defaultHelper) {
        // FindParts goes first because the initializer is read from the helper right after. A body
        // without a helper can still be initialized by its own component, but ResetPlayer does
        // nothing without a default helper.
        defaultHelper->FindParts();
        if (defaultHelper->Initializer) defaultHelper->Initializer->Initialaize();
    } else if (auto* initializer = Player->Get<PlayerInitializer>()) {
        initializer->Initialaize();
    }
    // Remembered here because SetUpCamera overwrites ActivateModeOnStart on a swap; ResetPlayer
    // needs the first mode to go back to.
    if (CameraManager* camera = CameraManager::Instance()) defaulCameraMode = camera->ActivateModeOnStart;
}

// Makes the current body's ragdoll on first request and hands back the same one afterwards.
// SwitchPlayer clears the reference so that the next call builds from the new body's template.
// Null when there is no body or it names no ragdoll.
engine::Object* PlayerManager::PlayerRagdoll() {
    if (!playerRagdollInstance && Player && Player->Ragdoll) {
        playerRagdollInstance = &World().Instantiate(*Player->Ragdoll, Player->Position(), Player->Rotation());
        playerRagdollInstance->SetActive(false);
    }
    return playerRagdollInstance.Get();
}

HitEntity* PlayerManager::PlayerAsTarget() const {
    if (!Player) return nullptr;
    // At the wheel it is the figure in the seat that is shot at.
    if (const PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
        interactions && interactions->inVehicle && interactions->LastDrivableVehicle) {
        // Whatever the seat holds is the answer, null included: there is no falling back to the
        // hidden body while he is in a vehicle.
        return interactions->LastDrivableVehicle->CurrentDriver.Get();
    }
    if (engine::Object* ragdoll = Player->CurrentRagdoll()) {
        // A ragdoll that carries no RagdollStatus falls through to the body itself.
        if (auto* status = ragdoll->FindInChildren<RagdollStatus>(true)) return status;
    }
    return Player.Get();
}

bool PlayerManager::IsGettingInOrOut() const {
    return AnimationController && AnimationController->IsGettingInOrOut();
}

bool PlayerManager::WeaponIsRecharging() const {
    // The cast gives null for an empty hand as well as for a weapon that is not ranged, so both
    // read as not recharging.
    const auto* gun = WeaponController ? dynamic_cast<const RangedWeapon*>(WeaponController->CurrentWeapon()) : nullptr;
    return gun && gun->IsRecharging;
}

// Asks the default body even while another one is being played, unlike the `AnimationController`
// field.
game::AnimationController* PlayerManager::DefaulAnimationController() const {
    return DefaultPlayer ? DefaultPlayer->Get<game::AnimationController>() : nullptr;
}

// True when a ray between the two positions meets nothing in PlayerSignlineMask; triggers do not
// block it. The ray runs the whole way to the target's position, so which layers the mask holds
// decides whether things right at the target count.
bool PlayerManager::OnPlayerSignline(const engine::Object& target) const {
    if (!Player) return false;
    const engine::Vec3 from = Player->Position();
    const engine::Vec3 to = target.Position();
    const float distance = engine::Length(to - from);
    // Two coinciding points count as in sight; this also keeps the division below from dividing by
    // zero.
    if (distance <= 0) return true;
    return !engine::App().State<engine::Physics>().Raycast(
        {from, (to - from) / distance}, distance,
        {.Mask = PlayerSignlineMask, .Triggers = engine::QueryTriggers::Ignore});
}

// Like the other overload, but between the points given by each side's NPCShootVectorOffset, and
// with the ray cut at `maxDistance`. With the target 30 away and a limit of 20, only the first 20
// are tested, so a wall at 25 still gives true. The result says nothing about the target being in
// range; a caller that cares has to measure that itself.
bool PlayerManager::OnPlayerSignline(const HitEntity& target, float maxDistance) const {
    if (!Player) return false;
    const engine::Vec3 from = Player->Position() + Player->NPCShootVectorOffset();
    const engine::Vec3 to = target.Position() + target.NPCShootVectorOffset();
    const float distance = engine::Length(to - from);
    if (distance <= 0) return true;
    return !engine::App().State<engine::Physics>().Raycast(
        {from, (to - from) / distance}, std::min(distance, maxDistance),
        {.Mask = PlayerSignlineMask, .Triggers = engine::QueryTriggers::Ignore});
}

// Asked before OnStart has run, it resolves the defaults first. Still null when no body is found
// or the default body has no helper.
PlayerSetuperHelper* PlayerManager::GetDefaultHelper() {
    if (!defaultHelper) SetDefualtPlayer();
    return defaultHelper.Get();
}

// Undoes what ties the current body to a car form, a vehicle or a ragdoll, but leaves the body
// itself in place: the callers hide or destroy it afterwards.
void PlayerManager::ReleaseCurrentBody() {
    if (currPlayerInstance) {
        if (auto* transformer = currPlayerInstance->FindInChildren<Transformer>(true);
            transformer && transformer->currentForm == TransformerForm::Car) {
            transformer->ResetToRobotForm();
        }
    }
    // Inside a vehicle the body is parented to it, so he has to be out before the body is moved,
    // hidden or destroyed.
    if (PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
        interactions && interactions->inVehicle) {
        interactions->InstantExitVehicle(Player && Player->IsTransformer);
    }
    if (Player) Player->ResetRagdoll();
}

// The default body is only switched off, since ResetPlayer brings it back with its weapons. A
// swapped-in body is destroyed, so its weapons are returned first.
void PlayerManager::DropCurrentBody() {
    ReleaseCurrentBody();
    if (IsOriginalPlayer()) {
        if (currPlayerInstance) currPlayerInstance->SetActive(false);
    } else if (currPlayerInstance) {
        if (WeaponManager* shots = WeaponManager::Instance()) shots->ResetShootSFX();
        if (WeaponController) WeaponController->ReturnWeapons();
        currPlayerInstance->Destroy();
    }
}

void PlayerManager::SetUpCamera(game::Type startMode, const std::string& collisionConfig) {
    if (CameraManager* camera = CameraManager::Instance()) {
        // A mode of the wanted type that is already set is kept as it is; otherwise one is looked
        // up by type. Mode and collision settings are both in place before the camera is reset.
        if (!camera->ActivateModeOnStart || camera->ActivateModeOnStart->Type() != startMode) {
            camera->ActivateModeOnStart = &camera->GetCameraModeByType(startMode);
        }
        if (CameraCollision* collision = CameraCollision::Instance()) collision->SetCollisionConfig(collisionConfig);
        camera->ResetCameraMode();
    }
    // The kick reset is the default body's, whichever body is being played.
    if (defaultPlayerInstance) {
        if (auto* kick = defaultPlayerInstance->FindInChildren<SuperKick>(true)) kick->Reset();
    }
}

void PlayerManager::SwitchPlayer(const engine::Template& newPlayerPrefab) {
    if (!Player) return;
    // Place and facing are read before DropCurrentBody, which may destroy the object `Player` sits
    // on.
    const engine::Vec3 at = Player->Position();
    const engine::Quat facing = Player->Rotation();
    DropCurrentBody();
    engine::Object& body = World().Instantiate(newPlayerPrefab, at, facing);
    currPlayerInstance = &body;
    auto* helper = body.Get<PlayerSetuperHelper>();
    if (!helper) throw std::logic_error("a player body needs a PlayerSetuperHelper");
    // The helper's parts are read from here on, so they have to be found first.
    helper->FindParts();
    Player = helper->PlayerScript;
    AnimationController = helper->AnimationController;
    WeaponController = body.Get<game::WeaponController>();
    CurrentStuffHelper = body.Get<StuffHelper>();
    CurrentActionController = body.Get<PlayerActionController>();
    // The default ragdoll is put aside for ResetPlayer and any other is destroyed. Clearing the
    // reference afterwards is what lets PlayerRagdoll make the new body's own; left set, it would
    // return the old one.
    if (playerRagdollInstance && playerRagdollInstance != defaultRagdollInstance) {
        playerRagdollInstance->Destroy();
    } else if (playerRagdollInstance) {
        playerRagdollInstance->SetActive(false);
    }
    playerRagdollInstance = nullptr;
    if (Player && Player->Ragdoll) PlayerRagdoll();
    SetUpManagers(body);
    // Buttons and bars are handed over before the initializer runs, and always come from the
    // default body, so switching from one swapped body to another loses none of them.
    if (defaultHelper) SetUpUI(*helper, *defaultHelper);
    if (helper->Initializer) helper->Initializer->Initialaize();
    SetUpCamera(helper->CameraModeType, helper->CollisionConfigName);
}

// Does nothing when the default body is already the one played, or when its defaults were never
// resolved. Otherwise the default body reappears where the current one stands.
void PlayerManager::ResetPlayer() {
    if (IsOriginalPlayer() || !defaultPlayerInstance || !defaultHelper) return;
    // Taken before the current body is released and destroyed; the default body's own place serves
    // when there is no `Player`.
    const engine::Vec3 at = Player ? Player->Position() : defaultPlayerInstance->Position();
    const engine::Vec3 facing = Player ? Player->Forward() : defaultPlayerInstance->Forward();
    ReleaseCurrentBody();
    defaultPlayerInstance->SetPosition(at);
    // Only the flattened facing is kept, so the body comes back upright even if the old one was
    // tilted.
    defaultPlayerInstance->SetRotation(engine::LookRotation(engine::Flat(facing)));
    if (WeaponManager* shots = WeaponManager::Instance()) shots->ResetShootSFX();
    // The swapped body's weapons are the pool's: they go back before the body goes.
    if (WeaponController && WeaponController != DefaultWeaponController) WeaponController->ReturnWeapons();
    if (currPlayerInstance) currPlayerInstance->Destroy();
    currPlayerInstance = defaultPlayerInstance;
    defaultPlayerInstance->SetActive(true);
    // Every part of the current body goes back to the default body's, so nothing is left on the destroyed one.
    Player = defaultHelper->PlayerScript;
    AnimationController = defaultHelper->AnimationController;
    WeaponController = DefaultWeaponController;
    CurrentStuffHelper = DefaultStuffHelper;
    CurrentActionController = DefaultActionController;
    if (playerRagdollInstance && playerRagdollInstance != defaultRagdollInstance) playerRagdollInstance->Destroy();
    playerRagdollInstance = defaultRagdollInstance;
    if (playerRagdollInstance) playerRagdollInstance->SetActive(false);
    SetUpManagers(*defaultPlayerInstance);
    // With the same helper on both sides the hand-over changes nothing; the call is made for the
    // shared buttons, whose visibility still follows the body that was swapped out.
    SetUpUI(*defaultHelper, *defaultHelper);
    if (defaultHelper->Initializer) defaultHelper->Initializer->Initialaize();
    SetUpCamera(defaulCameraMode ? defaulCameraMode->Type() : defaultHelper->CameraModeType, "Default");
}

// Lends the default body's screen elements to `body`: ammo text, weapon image, kick, sprint, rope
// and fly buttons, health and stamina displays. Each group is skipped when either side lacks the
// part. Both arguments may be the same helper.
void PlayerManager::SetUpUI(PlayerSetuperHelper& body, PlayerSetuperHelper& defaults) {
    body.FindParts();
    defaults.FindParts();
    if (body.WeaponController && defaults.WeaponController) {
        body.WeaponController->AmmoText = defaults.WeaponController->AmmoText;
        body.WeaponController->WeaponImage = defaults.WeaponController->WeaponImage;
    }
    SuperKick* kick = body.Owner().FindInChildren<SuperKick>(true);
    const SuperKick* defaultKick = defaults.Owner().FindInChildren<SuperKick>(true);
    if (kick && defaultKick) {
        kick->SuperKickButton = defaultKick->SuperKickButton;
        // The default body's kick is on while the hero owns the kick; a body that can kick kicks then too.
        if (kick != defaultKick) kick->SetEnabled(body.SuperKick && defaultKick->Enabled());
    }
    if (game::AnimationController* motor = body.AnimationController.Get()) {
        if (const game::AnimationController* defaultMotor = defaults.AnimationController.Get()) {
            motor->SprintButton = defaultMotor->SprintButton;
            motor->ShootRopeButtons = defaultMotor->ShootRopeButtons;
            motor->FlyInputs = defaultMotor->FlyInputs;
        }
        // These are the same button objects for each body they are lent to, so their state
        // outlasts a swap and has to be set anew for the body now played.
        for (const auto& button : motor->ShootRopeButtons) {
            if (button) button->SetActive(body.Rope);
        }
        for (const auto& button : motor->FlyInputs) {
            if (button) button->SetActive(body.SuperFly);
        }
    }
    if (body.PlayerScript && defaults.PlayerScript) {
        body.PlayerScript->Health.StatDisplay = defaults.PlayerScript->Health.StatDisplay;
        body.PlayerScript->stats.stamina.StatDisplay = defaults.PlayerScript->stats.stamina.StatDisplay;
    }
    ShowTransformationButtons(body.TransformationControlsPanels);
}

namespace {

/// The first object of that name in the layout, however deep its button groups nest it.
engine::Object* FindButton(engine::Object& layout, std::string_view name) {
    // Goes depth first: a child's whole subtree is searched before its next sibling, so a nested
    // match in an earlier group beats a direct child further on. The layout's own name is not
    // tested.
    for (const auto& child : layout.Children()) {
        if (child->Name == name) return child.get();
        if (engine::Object* found = FindButton(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// `kinds` lists the layouts in which the body gets a transformation button; an empty list means a
// body that does not transform. Buttons a layout lacks are skipped.
void PlayerManager::ShowTransformationButtons(const std::vector<ControlsType>& kinds) {
    const bool transforms = !kinds.empty();
    for (ControlPanel* panel : engine::App().World().FindAllOfType<ControlPanel>(true)) {
        engine::Object& layout = panel->Owner();
        engine::Object* transformation = FindButton(layout, "Transformation");
        if (panel->ControlsType == ControlsType::OnFoot) {
            if (transformation) transformation->SetActive(transforms);
            // On foot the get-in button is the vehicle logic's to show beside a vehicle; a body that transforms
            // gets in by transforming, so it never shows.
            if (engine::Object* getIn = FindButton(layout, "GetIn"); getIn && transforms) getIn->SetActive(false);
            continue;
        }
        // Layouts that are neither on foot nor in kTransformationLayouts keep their buttons as
        // they are.
        if (std::ranges::find(kTransformationLayouts, panel->ControlsType) == kTransformationLayouts.end()) continue;
        if (transformation) {
            // With one layout in `kinds`, that layout shows the button and the other
            // transformation layouts hide it, yet all of them lose GetOut below. With `kinds`
            // empty, all hide the button and show GetOut again.
            transformation->SetActive(transforms && std::ranges::find(kinds, panel->ControlsType) != kinds.end());
        }
        if (engine::Object* getOut = FindButton(layout, "GetOut")) getOut->SetActive(!transforms);
    }
}

void PlayerManager::SetUpManagers(engine::Object& body) {
    if (CameraManager* camera = CameraManager::Instance()) camera->SetCameraTarget(&body);
}

}  // namespace game
