#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"

namespace engine {
class Animator;
class BoxCollider;
class Rigidbody;
}  // namespace engine

namespace game {

class AnimationController;
class DrivableVehicle;
class HitEntity;

enum class TransformerForm { Robot = 0, Car = 1 };

/// The room checks of a transformation, apart from the world.
namespace transformer {

/// Where the car stands for a robot at `position` turned by `rotation`: `carOffset` is right, up and forward.
engine::Vec3 CarPlace(const engine::Vec3& position, const engine::Quat& rotation, const engine::Vec3& carOffset);
/// Where the robot stands for a car: the reverse.
engine::Vec3 RobotPlace(const engine::Vec3& carPosition, const engine::Quat& rotation, const engine::Vec3& carOffset);

}  // namespace transformer

/// Turns a robot body (the player's, from the body-swap power-up, or a robot NPC) into a pooled car and back: a
/// transformation model plays between the forms, a room check comes first, and the car carries the robot's own
/// health while it is out, so that damage to either is damage to both. Tries are at least a second apart.
class Transformer : public engine::Component {
public:
    static constexpr float relativeSpeedForHitSmallDynamic = 7;
    static constexpr float relativeSpeedForStrongHit = 30;
    static constexpr float relativeSpeedForHitBigDynamic = 2;
    static constexpr float kRobotRoomHeight = 4;

    bool DebugLog = false;
    TransformerForm currentForm = TransformerForm::Robot;
    engine::Ref<engine::Object> robotModel;
    engine::Ref<engine::Object> transformationModel;
    engine::Ref<engine::Animator> mainAnimator;
    engine::Ref<engine::Animator> transformAnimator;
    float timeToTPose = 0.3f;
    float timeToTransformation = 3.54f;
    engine::TemplateRef carPrefab;
    engine::Vec3 carOffset = engine::kZero;
    engine::Ref<engine::BoxCollider> transformationCollider;
    bool isPlayer = false;
    float animationDirection = 1;
    engine::LayerSet SpaceCheckMask;
    float transformationTryCD = 1;

    static void Describe(engine::Fields<Transformer>& fields);

    bool Transformating() const { return transformating; }
    DrivableVehicle* Car() const { return car.Get(); }

    void Init(TransformerForm form);
    void DeInit();
    void Transform();
    /// From `existingCar` (a traffic robot's) or the own form, towards the other; `target` is whom an NPC then fights.
    void Transform(DrivableVehicle* existingCar, HitEntity* target);
    void ResetToRobotForm();
    bool EnoughSpaceForCar();
    bool EnoughSpaceForRobot();

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnStep() override;
    /// Knocks at more than 7 m/s sound: on a person, or on street furniture that stands fixed.
    void OnContactEnter(const engine::Contact& contact) override;

private:
    engine::Routine ToCar();
    engine::Routine ToRobot(engine::Ref<DrivableVehicle> existingCar, engine::Ref<HitEntity> target);
    /// The car's status gets its own health again, and the car goes back to the pool.
    void ReleaseCar();
    void PlaceBesideCar();
    /// An NPC's own controller, held still while it folds or unfolds and while it is a car.
    void SetNpcControllerEnabled(bool on);
    /// The player's look-at aiming, off while a transformation plays.
    void PlayerLooksAt(bool on);
    /// The player's side of leaving the car: the body held out of play until the unfolding ends, then out at once.
    void PlayerLeavesCar(bool transformer);

    engine::Ref<AnimationController> mainController;
    engine::Ref<HitEntity> owner;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<DrivableVehicle> car;
    engine::RoutineHandle transformation;
    engine::Vec3 trColSize = engine::kOne;
    engine::Vec3 trColCenter = engine::kZero;
    double transformationStartTime = 0;
    double transformationTryTime = -1000;
    bool transformating = false;
    bool inited = false;
};

/// On a traffic car that stands for a robot NPC: the car takes that robot's health, defence and experience.
class CarTransformer : public engine::Component {
public:
    engine::TemplateRef NPCRobotPrefab;

    static void Describe(engine::Fields<CarTransformer>& fields);

private:
    void OnStart() override;
};

}  // namespace game
