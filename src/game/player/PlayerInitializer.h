#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/camera/CameraMode.h"
#include "game/input/panels/ControlsType.h"

namespace game {

class AnimationController;
class Player;
class SurfaceSensor;
class WeaponController;

/// Sets up one player body in a fixed order: the motor, the weapons, then the player's health and stats, then the
/// sensor. Each part is the body's own unless content names another.
class PlayerInitializer : public engine::Component {
public:
    engine::Ref<AnimationController> PlayerAm;
    engine::Ref<WeaponController> PlayerWc;
    engine::Ref<game::Player> PlayerStatus;
    engine::Ref<SurfaceSensor> WaterSensor;

    static void Describe(engine::Fields<PlayerInitializer>& fields);

    void Initialaize();
};

/// What a player body is made of and what it shows, read by the player manager when the body is swapped in.
class PlayerSetuperHelper : public engine::Component {
public:
    engine::Ref<game::Player> PlayerScript;
    engine::Ref<game::AnimationController> AnimationController;
    engine::Ref<game::WeaponController> WeaponController;
    engine::Ref<PlayerInitializer> Initializer;
    std::string CollisionConfigName = "Default";
    game::Type CameraModeType = game::Type::ThirdPerson;  ///< the camera mode the body wants on start
    /// Whether the body shows the rope buttons, the fly buttons and has the super kick.
    bool Rope = false;
    bool SuperFly = false;
    bool SuperKick = false;
    /// The vehicle layouts that show this body's transformation button; none: the body cannot transform.
    std::vector<ControlsType> TransformationControlsPanels;

    static void Describe(engine::Fields<PlayerSetuperHelper>& fields);

    /// Fills the parts that content left out from the body itself.
    void FindParts();
};

}  // namespace game
