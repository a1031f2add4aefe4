#include "game/vehicles/MechAnimationController.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/scene/Routine.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/vehicles/DrivableTank.h"
#include "game/vehicles/weapons/VehicleGuns.h"

namespace game {

REGISTER_TYPE(MechAnimationController);

namespace {

/// A parked mech keeps its animator running only as long as the sitting pose needs to be laid on its parts.
constexpr float kParkedPoseTime = 0.5f;

}  // namespace

float MechPace(const engine::Vec2& move) {
    const float forward = std::abs(move.y) >= MechAnimationController::kDeadZone ? move.y : 0.0f;
    const float turn = std::abs(move.x) >= MechAnimationController::kDeadZone ? move.x : 0.0f;
    if (forward == 0 && turn == 0) return 0;
    const float pace = forward != 0 ? forward : std::abs(turn);
    return std::copysign(std::max(std::abs(pace), MechAnimationController::kSlowestPace), pace);
}

void MechAnimationController::Describe(engine::Fields<MechAnimationController>& fields) {
    fields.Add("isSpider", &MechAnimationController::isSpider);
}

void MechAnimationController::OnCreate() {
    animator = Owner().Get<engine::Animator>();
    if (!animator) animator = FindInChildren<engine::Animator>(true);
    drivableMech = FindInParents<DrivableMech>();
}

void MechAnimationController::OnEnable() {
    // A mech taken from the pool or placed in the city sits where it is parked.
    if (!piloted) Start(SettleParked(kParkedPoseTime));
}

engine::Routine MechAnimationController::SettleParked(float delay) {
    co_await engine::Seconds(delay);
    DisableAnimator();
}

void MechAnimationController::Move(const MechInputs& inputs) {
    engine::Animator* legs = animator.Get();
    if (!legs) return;
    // Turning about, its legs stamp round rather than stepping backwards.
    const float pace = inputs.rotate180 ? 0.0f : MechPace(inputs.move);
    legs->SetFloat("Forward", inputs.move.y);
    legs->SetFloat("Turn", inputs.move.x);
    legs->SetBool("Striding", pace != 0);
    if (pace != 0) legs->SetFloat("Pace", pace);
    if (isSpider) return;

    makeShoot = false;
    if (buttonsAvailableForUse) {
        if (inputs.right90) {
            legs->SetTrigger("Right90");
            buttonsAvailableForUse = false;
        } else if (inputs.left90) {
            legs->SetTrigger("Left90");
            buttonsAvailableForUse = false;
        } else if (inputs.rotate180) {
            legs->SetTrigger("Turn180");
            buttonsAvailableForUse = false;
        }
    } else if (!inputs.right90 && !inputs.left90 && !inputs.rotate180) {
        buttonsAvailableForUse = true;
    }
    if (std::abs(inputs.move.x) < kDeadZone && inputs.move.y < kDeadZone && inputs.fire) {
        MechGunController* guns = drivableMech ? drivableMech->GunController() : nullptr;
        auto* camera = CameraManager::Instance();
        if (guns && camera && camera->CameraStack)
            makeShoot = guns->DirectionPermittedForShooting(camera->CameraStack->Owner().Forward());
    }
    legs->SetBool("MakeShoot", makeShoot);
}

void MechAnimationController::StandUp() {
    StopRoutines();
    // It stands up level, however it was left on a slope, still facing where it faced: the pilot's rotation
    // locks would otherwise hold a bigfoot at that tilt for the whole ride.
    const engine::Vec3 forward = Owner().Forward();
    if (engine::SqrLength(engine::Flat(forward)) > 1e-6f)
        Owner().SetRotation(engine::LookRotation(engine::Flat(forward)));
    piloted = true;
    buttonsAvailableForUse = true;
    makeShoot = false;
    if (!animator) return;
    animator->SetEnabled(true);
    animator->SetBool("Striding", false);
    if (!isSpider) animator->SetBool("MakeShoot", false);
    animator->SetTrigger("Up");
}

void MechAnimationController::Down() {
    piloted = false;
    makeShoot = false;
    if (!animator) return;
    animator->SetBool("Striding", false);
    if (!isSpider) animator->SetBool("MakeShoot", false);
    animator->SetTrigger("Down");
    StopRoutines();
    Start(SettleParked(kSitDownTime));
}

void MechAnimationController::DisableAnimator() {
    if (animator && !piloted) animator->SetEnabled(false);
}

}  // namespace game
