#pragma once

#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "game/camera/CameraMode.h"
#include "game/input/panels/ControlsType.h"

namespace game {

class AnimationController;
class HitEntity;
class Player;
class PlayerActionController;
class PlayerSetuperHelper;
class StuffHelper;
class WeaponController;

/// The one owner of the current player body in the game scene. When its scene starts it adopts the player placed
/// there, makes that body's ragdoll (kept inactive) and initialises the body; it also swaps the whole body for
/// another template and back. Other code reaches the player through it.
class PlayerManager : public engine::Component {
public:
    engine::LayerSet PlayerSignlineMask;
    float PlayerSignlineRadius = 100;  ///< metres, the reach of the line-of-sight test to an entity
    engine::Ref<game::Player> Player;
    engine::Ref<game::WeaponController> WeaponController;
    engine::Ref<game::AnimationController> AnimationController;
    /// The body placed in the scene and its parts; content may name them, else they are found on the body.
    engine::Ref<game::Player> DefaultPlayer;
    engine::Ref<StuffHelper> DefaultStuffHelper;
    engine::Ref<StuffHelper> DefaultRagdollStuffHelper;
    engine::Ref<game::WeaponController> DefaultWeaponController;
    engine::Ref<PlayerActionController> DefaultActionController;
    /// The current body's accessories and actions, back on the default body's after a reset.
    engine::Ref<StuffHelper> CurrentStuffHelper;
    engine::Ref<PlayerActionController> CurrentActionController;

    static void Describe(engine::Fields<PlayerManager>& fields);

    /// The registered one, else the first in the loaded scenes (then registered), else null.
    static PlayerManager* Instance();

    engine::Object* PlayerRagdoll();
    /// What attackers aim at: the ragdoll's status while he lies, else the player.
    HitEntity* PlayerAsTarget() const;
    bool PlayerIsDefault() const { return Player == DefaultPlayer; }
    bool IsOriginalPlayer() const { return currPlayerInstance == defaultPlayerInstance; }
    bool IsGettingInOrOut() const;
    /// The gun in hand is being reloaded.
    bool WeaponIsRecharging() const;
    game::Player* DefaulPlayer() const { return DefaultPlayer.Get(); }
    game::AnimationController* DefaulAnimationController() const;
    /// A clear line from the player to the target on `PlayerSignlineMask`.
    bool OnPlayerSignline(const engine::Object& target) const;
    /// From aim point to aim point, over at most `maxDistance`.
    bool OnPlayerSignline(const HitEntity& target, float maxDistance) const;
    bool OnPlayerSignline(const HitEntity& target) const { return OnPlayerSignline(target, PlayerSignlineRadius); }
    PlayerSetuperHelper* GetDefaultHelper();

    void SetDefualtPlayer();
    /// Puts a body made from `newPlayerPrefab` where the current one stands.
    void SwitchPlayer(const engine::Template& newPlayerPrefab);
    /// Brings the default body back in place of a swapped one; nothing when the default body is in use.
    void ResetPlayer();

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    /// Leaves the body in use as a swap needs it: a transformer back in robot form, out of any vehicle, its ragdoll
    /// ended.
    void ReleaseCurrentBody();
    void DropCurrentBody();
    /// Points the scene's managers at a body: the camera follows it.
    void SetUpManagers(engine::Object& body);
    /// Hands the screen's shared widgets from the default body to `body`: the ammunition text and weapon picture, the
    /// kick, sprint, rope and fly buttons (those two shown as the body's helper says), and the health and stamina
    /// displays.
    static void SetUpUI(PlayerSetuperHelper& body, PlayerSetuperHelper& defaults);
    /// The vehicle layouts whose panels carry a transformation and a get-out button (the mech's twice, as it was
    /// listed).
    static constexpr std::array kTransformationLayouts{ControlsType::Moto, ControlsType::Car,  ControlsType::Copter,
                                                       ControlsType::Mech, ControlsType::Mech, ControlsType::Tank};
    /// A transforming body's buttons in those layouts and on foot: its transformation button where it lists the
    /// layout, and no get-in or get-out; a body that cannot transform has every get-out button and no
    /// transformation.
    static void ShowTransformationButtons(const std::vector<ControlsType>& kinds);
    /// The camera's start mode, collision set and mode for a body, and the default body's kick reset.
    void SetUpCamera(game::Type startMode, const std::string& collisionConfig);

    engine::Ref<CameraMode> defaulCameraMode;

    engine::Ref<PlayerSetuperHelper> defaultHelper;
    engine::Ref<engine::Object> defaultPlayerInstance;
    engine::Ref<engine::Object> currPlayerInstance;
    engine::Ref<engine::Object> defaultRagdollInstance;
    engine::Ref<engine::Object> playerRagdollInstance;
};

}  // namespace game
