/*
 * Turns one step's input into movement, camera requests and animator parameters for a hero in play
 * tests. OnStep reads the input, then runs Move, AskTheCamera and the animator in that order, so
 * the animator gets the ground state that Move has just found. Members kept from step to step turn
 * held input into single events: a jump, a start of the sprint shake, a kick per shot period.
 */
#include "StandIn.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/UnderwaterEffect.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/effects/Effects.h"
#include "game/input/InputManager.h"
#include "game/player/Player.h"

namespace game {

REGISTER_TYPE(StandIn);

namespace {

constexpr float kGroundProbe = 0.15f;  ///< metres below the feet that still count as standing

}  // namespace

void StandIn::Describe(engine::Fields<StandIn>& fields) {
    fields.Add("WalkSpeed", &StandIn::WalkSpeed);
    fields.Add("SprintSpeed", &StandIn::SprintSpeed);
    fields.Operation("Footstep", &StandIn::Footstep);
}

// The ray starts 0.1 m above the feet, so that it does not begin inside the floor, and is 0.25 m
// long, ending `kGroundProbe` below them. Characters are masked out and triggers ignored, so
// neither counts as ground.
bool StandIn::OnGround() const {
    const engine::QueryOptions options{engine::kAllLayers & ~engine::MaskOf(engine::layers::kCharacter),
                                       engine::QueryTriggers::Ignore};
    return engine::App()
        .State<engine::Physics>()
        .Raycast({Position() + engine::kUp * 0.1f, engine::kDown}, 0.1f + kGroundProbe, options)
        .has_value();
}

void StandIn::OnStep() {
    // A hero seated in a vehicle (his body switched off) is carried by it and walks nowhere.
    if (const auto* hero = Get<Player>(); hero && !hero->Enabled()) return;
    InputManager& input = InputManager::Instance();
    const engine::Vec2 move = input.GetInput<engine::Vec2>(InputType::Move, {0, 0});
    const bool aiming = input.IsOn(InputType::Aim);
    const bool crouching = input.IsOn(InputType::Crouch);
    // Sprinting needs a move longer than 0.1 (0.01 squared), and aiming overrides it.
    const bool sprinting = input.IsOn(InputType::Sprint) && engine::SqrLength(move) > 0.01f && !aiming;

    engine::Vec3 ahead = engine::kForward;
    if (CameraManager* director = CameraManager::Instance(); director && director->CameraStack) {
        // Flattened and normalized again, so that a camera looking steeply down does not slow the
        // walk.
        ahead = engine::Normalized(engine::Flat(director->CameraStack->Forward()));
    }
    const engine::Vec3 right = engine::Cross(engine::kUp, ahead);
    // The move's length scales the speed: half a push, (0, 0.5), walks at 2 m/s with the default
    // WalkSpeed of 4.
    const engine::Vec3 wish = (right * move.x + ahead * move.y) * (sprinting ? SprintSpeed : WalkSpeed);
    Move(wish, input.IsOn(InputType::Jump));
    AskTheCamera(sprinting, aiming, crouching, input.IsOn(InputType::Fire));

    const engine::Vec3 at = Position();
    // Pool holds x and z from in `x` and `y`, x and z to in `z` and `w`; height is not looked at.
    if (at.x > Pool.x && at.x < Pool.z && at.z > Pool.y && at.z < Pool.w) {
        if (UnderwaterEffect* water = UnderwaterEffect::Instance()) water->SetDepth(WaterLevel);
    }
    if (auto* animator = Get<engine::Animator>()) {
        // A full walk gives 4 / 8 = 0.5 with the default speeds, a full sprint 1.
        animator->SetFloat("Forward", engine::Length(wish) / SprintSpeed);
        animator->SetBool("IsMoving", engine::SqrLength(wish) > 0.01f);
        animator->SetBool("Sprint", sprinting);
        animator->SetBool("OnGround", grounded);
    }
}

void StandIn::Move(engine::Vec3 wish, bool jump) {
    const bool wasGrounded = grounded;
    grounded = OnGround();
    const float dt = World().Time().Delta();
    engine::Rigidbody* body = Get<engine::Rigidbody>();
    float rise = body ? body->Velocity().y : 0;
    // `fallSpeed` still holds the previous step's vertical speed, as contact may already have
    // stopped the body. Falling is negative: -12 gives an impact of 12, above the default 10. It
    // must be read before it is overwritten below.
    if (grounded && !wasGrounded && -fallSpeed > HardLanding) {
        lastImpact = -fallSpeed;
        if (EffectManager* effects = EffectManager::Instance()) {
            Fall& fall = effects->Create<Fall>();
            fall.ImpactVelocity = lastImpact;
            fall.Play();
        }
    }
    // Only a fresh press jumps; a key held through the landing does not jump again.
    if (grounded && jump && !jumpHeld) rise = JumpSpeed;
    jumpHeld = jump;
    fallSpeed = rise;
    if (engine::SqrLength(wish) > 0.01f) {
        const engine::Quat facing = engine::LookRotation(wish);
        if (body) {
            body->MoveRotation(facing);
        } else {
            SetRotation(facing);
        }
    }
    if (body) {
        body->SetVelocity({wish.x, rise, wish.z});
    } else {
        SetPosition(Position() + wish * dt);
    }
}

void StandIn::AskTheCamera(bool sprinting, bool aiming, bool crouching, bool firing) {
    CameraManager* director = CameraManager::Instance();
    CameraMode* mode = director ? director->GetCurrentCameraMode() : nullptr;
    if (!mode) return;
    // The first that applies wins: aiming while crouched asks for "Aim".
    const char* set = aiming ? "Aim" : sprinting ? "Sprint" : crouching ? "Crouch" : "Default";
    mode->SetCameraConfigMode(set);

    EffectManager* effects = EffectManager::Instance();
    if (!effects) return;
    // Acts only when sprinting changes, so a long sprint does not create a shake each step.
    if (sprinting != sprintShaking) {
        sprintShaking = sprinting;
        SprintShake& shake = effects->Create<SprintShake>();
        if (sprinting) {
            shake.Loop = true;
            shake.Play();
        } else {
            shake.Stop();
        }
    }
    // Runs on below zero while not firing, so the first shot kicks at once and later ones wait
    // ShotPeriod.
    shotTimer -= World().Time().Delta();
    if (firing && shotTimer <= 0) {
        shotTimer = ShotPeriod;
        FireKick& kick = effects->Create<FireKick>();
        kick.KickAngle = KickAngle;
        kick.Play();
    }
}

}  // namespace game
