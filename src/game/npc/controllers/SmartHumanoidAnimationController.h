#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "game/player/AttackState.h"
#include "game/player/abilities/IK.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
class Template;
}  // namespace engine

namespace game {

class BaseNPC;
class HitEntity;

/// How far an airborne NPC's horizontal velocity closes on the wanted one in a frame: clamp01(2 × frameTime).
float AirControlFraction(float frameTime);

/// The body of a fighting NPC: a root-motion motor. Each frame the smart controller hands it where to go, how fast,
/// where to look and the attack state; it turns the NPC, keeps it on the ground, picks the friction, steers it in the
/// air and sets the animator's parameters, whose root motion moves the body.
class SmartHumanoidAnimationController : public engine::Component {
public:
    static constexpr float AirSpeed = 6;
    static constexpr float AirControl = 2;
    static constexpr float AnimSpeedMultiplier = 1;
    static constexpr float MaxCheckGroundVerticalVelocity = 5;
    static constexpr float kGroundRayStart = 0.1f;
    static constexpr float kGroundRayLength = 0.5f;
    static constexpr float kGroundedBelowVelocity = 2.5f;
    static constexpr float kObstacleAhead = 0.4f;
    static constexpr float kSmashReach = 5;
    static constexpr float kSmashRayHeight = 1.3f;  ///< the look ahead's height on a body without a shot offset
    static constexpr float kMaxGroundSpeed = 7;     ///< metres a second: the sprint clip's pace
    /// Metres a second sideways at a full strafe: the side-step clips cover 2 m/s at the blend's 0.8.
    static constexpr float kStrafeSpeed = 2.5f;
    static constexpr float kStrafeDeadZone = 0.1f;  ///< as "IsMoving" counts a strafe

    /// What the smart controller wants this frame.
    struct Input {
        engine::Vec3 CamMove = engine::kZero;    ///< wanted direction × speed, world space
        engine::Vec3 InputMove = engine::kZero;  ///< x strafe, y forward, while aiming
        engine::Vec3 LookPos = engine::kZero;
        bool SmoothAimRotation = false;
        bool AimTurn = false;
        game::AttackState AttackState;
        /// World-space metres a second it steps back along the ground, facing its way: a fighter giving ground.
        engine::Vec3 GiveGround = engine::kZero;
    };

    bool DebugLog = false;
    float AutoTurnThresholdAngle = 10;  ///< degrees
    float AutoTurnSpeed = 20;
    float StationaryTurnSpeed = 180;  ///< degrees a second
    float MovingTurnSpeed = 360;
    float MoveSpeedMultiplier = 1;
    engine::LayerSet GroundLayerMask;
    float GroundStickyEffect = 5;
    /// The body's friction while it moves or flies, so that it slides along walls rather than sticking to them.
    float ZeroFrictionMaterial = 0;
    /// And while it stands on the ground, so that a slope or a push does not slide it away.
    float HighFrictionMaterial = 1;
    float GravityMultiplier = 2;
    game::LookAtWeights LookAtWeights;
    std::shared_ptr<engine::Template> SmashPrefab;
    std::function<void(float)> OnFallImpactCallback;

    static void Describe(engine::Fields<SmartHumanoidAnimationController>& fields);

    void Init(BaseNPC& npc);
    void DeInit();
    void Move(const Input& input);
    /// While the NPC is being pulled out of a vehicle.
    bool CantMove() const;
    /// While the NPC reels back from a blow.
    bool Flinching() const;
    /// Whether its blow or its smash plays, which goes on to its end once begun.
    bool Strikes() const;
    void StartInCar(int vehicleType, bool force, bool driverDead);
    void Smash(HitEntity* owner, const std::vector<engine::Object*>& ignored);
    engine::LayerMask GroundMask() const { return GroundLayerMask; }
    /// Whether the player or a robot stands within reach ahead, for a robot's smash.
    bool HasRobotInFront() const;
    /// What the head follows; unset, it follows the look point the controller hands over.
    void SetLookTarget(engine::Object* target) { LookTarget = target; }

    bool OnGround() const { return onGround; }

private:
    void CheckGround();
    void SetFriction(bool moving);
    void LookAtPass(engine::Animator& animator);

    engine::Ref<engine::Animator> controlledAnimator;
    engine::Ref<engine::Rigidbody> rbody;
    engine::Ref<engine::Collider> mainCollider;
    float ownFriction = 0;  ///< the collider's own, given back when the controller leaves it
    engine::Ref<engine::Object> rootTransform;
    engine::Ref<HitEntity> shooter;  ///< the NPC's health entity, whose shot offset is its chest
    engine::Ref<engine::Object> LookTarget;
    Input input;
    engine::Vec3 velocity = engine::kZero;
    engine::Vec3 lookPos = engine::kZero;
    float turnAmount = 0;
    float forwardAmount = 0;
    float strafeAmount = 0;
    bool onGround = true;
};

}  // namespace game
