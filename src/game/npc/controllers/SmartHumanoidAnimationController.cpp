/*
 * Turns one wanted movement per frame into a fighting NPC's rotation, rigid body velocity and
 * animator parameters. Init borrows the NPC's animator, rigid body and collider, Move works on
 * them each frame, and DeInit hands them back with gravity, friction and gait restored. Move reads
 * the velocity once, lets the turn, the ground check and the attack state act on shared members,
 * and writes the velocity back at its end. The smash is split: Move only raises the animator flag,
 * while Smash places the explosion when it is called.
 */
#include "game/npc/controllers/SmartHumanoidAnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/explosions/Explosion.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/status/BaseStatusNPC.h"

namespace game {

REGISTER_TYPE(SmartHumanoidAnimationController);

// At a frame time of 0.02 s this gives 0.04, so a gap of 6 m/s closes by 0.24 m/s in that frame;
// from 0.5 s up the clamp makes it 1 and the wanted velocity is taken at once.
float AirControlFraction(float frameTime) {
    return engine::Clamp01(frameTime * SmartHumanoidAnimationController::AirControl);
}

void SmartHumanoidAnimationController::Describe(engine::Fields<SmartHumanoidAnimationController>& fields) {
    fields.Add("DebugLog", &SmartHumanoidAnimationController::DebugLog);
    fields.Add("AutoTurnThresholdAngle", &SmartHumanoidAnimationController::AutoTurnThresholdAngle);
    fields.Add("AutoTurnSpeed", &SmartHumanoidAnimationController::AutoTurnSpeed);
    fields.Add("StationaryTurnSpeed", &SmartHumanoidAnimationController::StationaryTurnSpeed);
    fields.Add("MovingTurnSpeed", &SmartHumanoidAnimationController::MovingTurnSpeed);
    fields.Add("MoveSpeedMultiplier", &SmartHumanoidAnimationController::MoveSpeedMultiplier);
    fields.Add("GroundLayerMask", &SmartHumanoidAnimationController::GroundLayerMask);
    fields.Add("GroundStickyEffect", &SmartHumanoidAnimationController::GroundStickyEffect);
    fields.Add("ZeroFrictionMaterial", &SmartHumanoidAnimationController::ZeroFrictionMaterial);
    fields.Add("HighFrictionMaterial", &SmartHumanoidAnimationController::HighFrictionMaterial);
    fields.Add("GravityMultiplier", &SmartHumanoidAnimationController::GravityMultiplier);
    fields.Add("LookAtWeights", &SmartHumanoidAnimationController::LookAtWeights);
    fields.Add("SmashPrefab", &SmartHumanoidAnimationController::SmashPrefab);
}

// Must run before Move, which does nothing until rootTransform is set.
void SmartHumanoidAnimationController::Init(BaseNPC& npc) {
    controlledAnimator = npc.NPCAnimator;
    rbody = npc.NPCRigidbody;
    rootTransform = &npc.Owner();
    shooter = npc.StatusNpc.Get();
    engine::Object* model = npc.RootModel ? npc.RootModel.Get() : &npc.Owner();
    mainCollider = nullptr;
    for (engine::Collider* collider : model->GetAll<engine::Collider>()) {
        // The first solid collider stands for the body; triggers are passed over, since they carry
        // no contact friction.
        if (collider->IsTrigger()) continue;
        mainCollider = collider;
        // Kept before SetFriction first overwrites it, so that DeInit can put the collider's own
        // value back.
        ownFriction = collider->Friction();
        break;
    }
    LookTarget = nullptr;
    // Starting as grounded keeps a body that is placed on the ground from reporting a landing at
    // its first check.
    onGround = true;
    velocity = engine::kZero;
}

// Each borrowed part is checked first, so a second call, or one without Init, changes nothing.
void SmartHumanoidAnimationController::DeInit() {
    // CheckGround switches gravity off while he stands, and the body must not go back in that
    // state.
    if (rbody) rbody->SetUseGravity(true);
    if (controlledAnimator) {
        controlledAnimator->ApplyRootMotion = true;
        // A driver killed or put away while being pulled out never ends his pose: the next life would stand frozen.
        controlledAnimator->SetBool("ForceGet", false);
        // Nor is his gait left as it was: a body put away at a run, taken again by a quiet walker, ran off on its
        // own root motion wherever it faced.
        controlledAnimator->SetFloat("Forward", 0);
        controlledAnimator->SetFloat("Turn", 0);
        controlledAnimator->SetFloat("StrafeDir", 0);
        controlledAnimator->SetBool("Strafe", false);
        controlledAnimator->SetBool("IsMoving", false);
    }
    if (mainCollider) mainCollider->SetFriction(ownFriction);
    mainCollider = nullptr;
    LookTarget = nullptr;
    controlledAnimator = nullptr;
    rbody = nullptr;
    rootTransform = nullptr;
    shooter = nullptr;
}

// False without an animator, and Move leans on that: its reeling branch reads controlledAnimator
// with no check of its own.
bool SmartHumanoidAnimationController::Flinching() const {
    return controlledAnimator && controlledAnimator->IsInState("Flinch");
}

bool SmartHumanoidAnimationController::Strikes() const {
    return controlledAnimator &&
           (controlledAnimator->IsInState("Striking") || controlledAnimator->IsInState("Smashing"));
}

// Reads back the flag StartInCar sets, so it holds until that flag is cleared.
// SmartHumanoidController skips its Move call for as long as it is true.
bool SmartHumanoidAnimationController::CantMove() const {
    return controlledAnimator && controlledAnimator->GetBool("ForceGet");
}

void SmartHumanoidAnimationController::StartInCar(int vehicleType, bool force, bool driverDead) {
    if (!controlledAnimator) return;
    controlledAnimator->SetInt("VehicleType", vehicleType);
    controlledAnimator->SetBool("ForceGet", force);
    controlledAnimator->SetBool("DeadInCar", driverDead);
    // Fired last, so that the three parameters are already in place when the animator acts on it.
    controlledAnimator->SetTrigger("StartInCar");
}

void SmartHumanoidAnimationController::Smash(HitEntity* owner, const std::vector<engine::Object*>& ignored) {
    if (!SmashPrefab || !rootTransform) return;
    // The blast appears one forward vector ahead of the body and takes its rotation. The pool's
    // answer is checked for null before the explosion is started with its owner and the objects it
    // spares.
    engine::Object* blast = PoolManager::Instance().GetFromPool(
        *SmashPrefab, rootTransform->Position() + rootTransform->Forward(), rootTransform->Rotation());
    if (Explosion* explosion = blast ? blast->Get<Explosion>() : nullptr)
        explosion->Init(owner, Explosion::Ignored(ignored.begin(), ignored.end()));
}

bool SmartHumanoidAnimationController::HasRobotInFront() const {
    if (!rootTransform) return false;
    const TargetManager* targets = TargetManager::Instance();
    if (!targets) return false;
    // Level with its own chest, where its shots start: a robot is a person's size, and a ray from 3 m up would pass
    // over the hero and any other robot alike. Its own body, which the ray starts in, is no robot in front.
    const engine::Vec3 chest = shooter ? shooter->NPCShootVectorOffset() : engine::Vec3(0, kSmashRayHeight, 0);
    const auto hits = engine::App().State<engine::Physics>().RaycastAll(
        {rootTransform->Position() + chest, engine::Flat(rootTransform->Forward())}, kSmashReach,
        {.Mask = targets->ShootingLayerMask, .Triggers = engine::QueryTriggers::Ignore});
    for (const engine::RaycastHit& hit : hits) {
        // The first hit that is not his own body decides: if a wall comes first, the answer is
        // false even with a robot behind it.
        if (!hit.Collider || hit.Collider->Owner().IsChildOf(*rootTransform)) continue;
        // The tag is read from the object that holds the collider, not from its parents.
        return hit.Collider->Owner().Tag == "Player" || hit.Collider->Owner().Tag == "Robot";
    }
    return false;
}

// Uses onGround, so it has to follow CheckGround. High friction needs both ground and stillness;
// moving, reeling or airborne bodies get the zero one.
void SmartHumanoidAnimationController::SetFriction(bool moving) {
    if (!mainCollider) return;
    mainCollider->SetFriction(onGround && !moving ? HighFrictionMaterial : ZeroFrictionMaterial);
}

void SmartHumanoidAnimationController::LookAtPass(engine::Animator& animator) {
    animator.SetLookAtWeight(LookAtWeights.weight, LookAtWeights.bodyWeight, LookAtWeights.headWeight,
                             LookAtWeights.eyesWeight, LookAtWeights.clampWeight);
    animator.SetLookAtPosition(LookTarget ? LookTarget->Position() : lookPos);
}

// Expects velocity as Move has just read it and rootTransform set. Besides finding the ground, it
// eases the body down to it and sets gravity to match.
void SmartHumanoidAnimationController::CheckGround() {
    const bool wasOnGround = onGround;
    if (velocity.y >= kGroundedBelowVelocity) return;
    onGround = false;
    auto& physics = engine::App().State<engine::Physics>();
    // Started 0.1 above his feet, the ray still meets ground level with them, and at 0.5 long it
    // reaches 0.4 below.
    const engine::Vec3 start = rootTransform->Position() + engine::Vec3(0, kGroundRayStart, 0);
    for (const auto& hit : physics.RaycastAll({start, engine::kDown}, kGroundRayLength,
                                              {.Mask = GroundMask(), .Triggers = engine::QueryTriggers::Ignore})) {
        // His own colliders may lie in the mask, and must not count as the ground he stands on.
        if (hit.Collider && hit.Collider->Owner().IsChildOf(*rootTransform)) continue;
        onGround = true;
        // A body rising slowly still counts as grounded, but is not pulled back down.
        if (velocity.y <= 0) {
            const engine::Vec3 ahead = engine::Flat(rootTransform->Forward());
            // Something within 0.4 ahead at that low height, such as a step, stops the pull to the
            // ground, which would work against his climbing it.
            const bool blockedAhead = physics
                                          .Raycast({start, ahead}, kObstacleAhead,
                                                   {.Mask = GroundMask(), .Triggers = engine::QueryTriggers::Ignore})
                                          .has_value();
            if (!blockedAhead) {
                const engine::Vec3 position = rootTransform->Position();
                // With a sticky effect of 5, a 0.02 s frame closes a tenth of the height gap; the
                // cap keeps frames over 0.2 s from overshooting.
                const float step = std::min(1.0f, GroundStickyEffect * World().Time().Delta());
                rootTransform->SetPosition(
                    engine::Vec3(position.x, engine::Lerp(position.y, hit.Point.y, step), position.z));
                // Standing on the ground he stands upright, whatever tipped him.
                if (engine::SqrLength(ahead) > 1e-6f) rootTransform->SetRotation(engine::LookRotation(ahead));
            }
        }
        break;
    }
    // Set once the ground is known: set on and then off again in one step, it rebuilt the body twice.
    if (rbody) rbody->SetUseGravity(!onGround);
    // Only the change from air to ground reports. Move clears the vertical speed after this call,
    // so a fall at -8 still hands over 8.
    if (!wasOnGround && onGround && OnFallImpactCallback) OnFallImpactCallback(std::abs(velocity.y));
}

void SmartHumanoidAnimationController::Move(const Input& wanted) {
    if (!rootTransform) return;
    input = wanted;
    lookPos = input.LookPos;
    velocity = rbody ? rbody->Velocity() : engine::kZero;
    const float delta = World().Time().Delta();

    const engine::Vec3 local = rootTransform->InverseTransformDirection(input.CamMove);
    // Radians, and from direction alone: the CamMove of length 0.01 that SmartHumanoidController
    // sends for a fighter standing before his foe still turns him fully. A way straight to the
    // right gives about 1.57.
    turnAmount = std::atan2(local.x, local.z);
    forwardAmount = local.z;
    strafeAmount = local.x;
    // Aiming takes the gait from InputMove, while the turn above still follows CamMove.
    if (input.AttackState.Aim) {
        forwardAmount = input.InputMove.y;
        strafeAmount = input.InputMove.x;
    }
    if (std::abs(forwardAmount) < 0.01f) {
        const engine::Vec3 toLook = rootTransform->InverseTransformPoint(lookPos);
        const float angle = std::atan2(toLook.x, toLook.z) * engine::kRadToDeg;
        // Standing with the look point 90 degrees aside adds 90 * 20 * 0.001 = 1.8, or 324 degrees
        // a second at the stationary speed of 180. The turn eases as the angle shrinks and ends
        // within the threshold.
        if (std::abs(angle) > AutoTurnThresholdAngle) turnAmount += angle * AutoTurnSpeed * 0.001f;
    }
    // Half forward gives 270 degrees a second between 180 and 360; walking backwards clamps to the
    // stationary speed.
    const float turnSpeed = engine::Lerp(StationaryTurnSpeed, MovingTurnSpeed, engine::Clamp01(forwardAmount));
    // Turned before the ground check and the velocity below, since both use the new forward.
    rootTransform->Rotate(engine::AngleAxis(turnAmount * turnSpeed * delta, engine::kUp));

    CheckGround();
    // A side step while aiming moves the body though it wants no way of its own, as when a friend blocks the shot.
    const bool sideStep = input.AttackState.Aim && std::abs(strafeAmount) >= kStrafeDeadZone;
    const bool givesGround = engine::SqrLength(input.GiveGround) > 1e-6f;
    // Giving ground has to count as moving, or the standing case would zero its velocity and raise
    // the friction against it.
    const bool moving = engine::Length(input.CamMove) >= engine::kSmallestFloat || sideStep || givesGround;
    const bool reeling = Flinching();
    SetFriction(moving || reeling);
    if (onGround) {
        // Gravity is off on the ground and CheckGround adjusts the height itself, so leftover
        // vertical speed would only lift or sink him.
        velocity.y = 0;
        if (!moving && !reeling) velocity.x = velocity.z = 0;
    } else {
        const engine::Vec3 wantedAir = input.CamMove * AirSpeed;
        const float t = AirControlFraction(delta);
        velocity.x = engine::Lerp(velocity.x, wantedAir.x, t);
        velocity.z = engine::Lerp(velocity.z, wantedAir.z, t);
        if (rbody) {
            auto& physics = engine::App().State<engine::Physics>();
            // Normal gravity already acts in the air, so only the excess is added: a multiplier of
            // 2 adds one more gravity.
            rbody->AddForce(physics.Gravity() * (GravityMultiplier - 1), engine::ForceMode::Acceleration);
        }
    }

    if (controlledAnimator) {
        engine::Animator& animator = *controlledAnimator;
        // The body is moved by its velocity below, as the hero's is; the clips only show the gait.
        animator.ApplyRootMotion = false;
        animator.SetBool("Strafe", input.AttackState.Aim);
        animator.SetFloat("StrafeDir", strafeAmount);
        animator.SetFloat("Forward", forwardAmount, 0.1f, delta);
        animator.SetBool("IsMoving", std::abs(strafeAmount) >= kStrafeDeadZone || std::abs(forwardAmount) > 0.1f);
        if (!input.AttackState.Aim) animator.SetFloat("Turn", turnAmount, 0.1f, delta);
        animator.SetBool("OnGround", onGround);
        animator.Speed = AnimSpeedMultiplier;
        // Cleared each frame and raised again below only while the attack state names a blow.
        animator.SetBool("DoMelee", false);
        const bool robot = rootTransform->Tag == "Robot";
        if (robot) animator.SetBool("DoSmash", false);
        const auto& attack = input.AttackState;
        if (attack.MeleeAttackState == MeleeAttackState::None) {
            animator.SetInt("RangedWeaponType", attack.RangedWeaponType);
            animator.SetBool("RangedWeaponShoot", attack.RangedAttackState == RangedAttackState::Shoot);
            animator.SetBool("RangedWeaponRecharge", attack.RangedAttackState == RangedAttackState::Recharge);
        } else {
            animator.SetBool("DoMelee", true);
            // The ray is cast last, only for a robot that has a smash and is striking. Without a
            // target ahead it falls back to the plain blow.
            if (robot && SmashPrefab && HasRobotInFront()) {
                animator.SetBool("DoSmash", true);
            } else {
                animator.SetInt("Melee", static_cast<int>(attack.MeleeAttackState));
                animator.SetInt("MeleeWeaponType", attack.MeleeWeaponType);
            }
        }
        LookAtPass(animator);
    }
    // Root motion carries the body on the ground; the motor's own velocity covers the air and the stops.
    if (rbody) {
        // The delta check guards the division that turns the clip's step into a pace: 0.03 m in
        // 0.02 s is 1.5 m/s.
        if (onGround && reeling && delta > 0) {
            // Reeling from a blow he goes where it sent him, at the pace of his stagger, before his own way.
            engine::Vec3 away = shooter ? engine::Flat(shooter->LastHitVector) : engine::kZero;
            // With no usable hit direction he staggers straight back.
            if (engine::SqrLength(away) < 1e-6f) away = -engine::Flat(rootTransform->Forward());
            const float pace = engine::Length(engine::Flat(controlledAnimator->DeltaPosition())) / delta;
            const engine::Vec3 flat = engine::Normalized(away) * std::min(pace, kMaxGroundSpeed);
            velocity.x = flat.x;
            velocity.z = flat.z;
        } else if (onGround && moving) {
            // A way behind him gives no backward speed; he turns round first and then gains pace.
            const float speed = std::min(std::max(0.0f, forwardAmount) * MoveSpeedMultiplier, kMaxGroundSpeed);
            engine::Vec3 flat = engine::Flat(rootTransform->Forward()) * speed;
            // Only an aiming body steps sideways, at the side-step clip's pace; walking, it turns to its way instead.
            if (sideStep) flat += engine::Flat(rootTransform->Right()) * (strafeAmount * kStrafeSpeed);
            flat += engine::Flat(input.GiveGround);
            // Capped again after the sum: 7 forward with 2.5 sideways is about 7.4, scaled back to
            // 7 in the same direction.
            if (engine::Length(flat) > kMaxGroundSpeed) flat = engine::Normalized(flat) * kMaxGroundSpeed;
            velocity.x = flat.x;
            velocity.z = flat.z;
        }
        // Written in every case, so that a stop's zero and the steered air velocity reach the body
        // too.
        rbody->SetVelocity(velocity);
    }
}

}  // namespace game
