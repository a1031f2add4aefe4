/*
 * Describes the data of vehicle models and lends their interior animators to the vehicle they hang
 * under. `AttachTo` points an animator at the vehicle's own object, so that its clips move that
 * vehicle's doors, and `DeInit` puts the pose back and unbinds it. As interiors are pooled,
 * `DeInit` must leave nothing of the last vehicle behind. A car's interior also takes on a colour
 * in `Init` and has its brake lights put out in `DeInit`.
 */
#include "game/vehicles/VehicleSpecific.h"

#include "engine/animation/Animator.h"
#include "engine/assets/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/scene/Renderer.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace game {

REGISTER_TYPE(VehicleSpecific);
REGISTER_TYPE(CarSpecific);
REGISTER_TYPE(HelicopterSpecific);
REGISTER_TYPE(VehicleSound);
REGISTER_TYPE(SteeringWheels);

// Every data member of the class has its entry here, so a new one needs its own line to be
// described with the rest.
void VehicleSpecific::Describe(engine::Fields<VehicleSpecific>& fields) {
    fields.Add("Name", &VehicleSpecific::Name);
    fields.Add("Skeleton", &VehicleSpecific::Skeleton);
    fields.Add("SkeletonDead", &VehicleSpecific::SkeletonDead);
    fields.Add("DriverStatusPosition", &VehicleSpecific::DriverStatusPosition);
    fields.Add("DriverStatusRotation", &VehicleSpecific::DriverStatusRotation);
    fields.Add("PlayerOnlySkeleton", &VehicleSpecific::PlayerOnlySkeleton);
    fields.Add("PlayerOnlyDeadSkeleton", &VehicleSpecific::PlayerOnlyDeadSkeleton);
    fields.Add("PlayerDriverStatusPosition", &VehicleSpecific::PlayerDriverStatusPosition);
    fields.Add("PlayerDriverStatusRotation", &VehicleSpecific::PlayerDriverStatusRotation);
    fields.Add("ShowDriverStatusesPoint", &VehicleSpecific::ShowDriverStatusesPoint);
    fields.Add("MaxLength", &VehicleSpecific::MaxLength);
    fields.Add("MaxHeight", &VehicleSpecific::MaxHeight);
    fields.Add("MaxWidth", &VehicleSpecific::MaxWidth);
    fields.Add("HasRadio", &VehicleSpecific::HasRadio);
    fields.Add("forceGetOutAnimationLength", &VehicleSpecific::forceGetOutAnimationLength);
    fields.Add("PullForce", &VehicleSpecific::PullForce);
    fields.Add("EngineTorque", &VehicleSpecific::EngineTorque);
    fields.Add("RotateForce", &VehicleSpecific::RotateForce);
    fields.Add("BrakeTorque", &VehicleSpecific::BrakeTorque);
    fields.Add("SteerMaxAngle", &VehicleSpecific::SteerMaxAngle);
    fields.Add("ArrowPosOffset", &VehicleSpecific::ArrowPosOffset);
    fields.Add("Helm", &VehicleSpecific::Helm);
    fields.Add("HelmAngle", &VehicleSpecific::HelmAngle);
    fields.Add("HelmGrip", &VehicleSpecific::HelmGrip);
}

void CarSpecific::Describe(engine::Fields<CarSpecific>& fields) {
    fields.Extends<VehicleSpecific>();
    fields.Add("CarAnimator", &CarSpecific::CarAnimator);
    fields.Add("GetOutAnimationTime", &CarSpecific::GetOutAnimationTime);
    fields.Add("PitchOffset", &CarSpecific::PitchOffset);
    fields.Add("Taillights", &CarSpecific::Taillights);
    fields.Add("GearShiftSound", &CarSpecific::GearShiftSound);
    fields.Add("EngineSounds", &CarSpecific::EngineSounds);
    fields.Add("BrakeSound", &CarSpecific::BrakeSound);
    fields.Add("m_Renderers", &CarSpecific::m_Renderers);
}

void CarSpecific::Init() {
    auto* interactions = PlayerInteractionsManager::Instance();
    // With no last vehicle there is no colour to copy, and the renderers keep the tint they have.
    if (!interactions || !interactions->LastDrivableVehicle) return;
    // The colour comes from the player's last vehicle, not from the one passed to `AttachTo`, so
    // that vehicle must be set before `Init` runs.
    const engine::Color color = interactions->LastDrivableVehicle->GetVehicleColor();
    for (auto& renderer : m_Renderers) {
        if (renderer) renderer->Properties().SetColor("_ColorTint", color);
    }
}

void CarSpecific::AttachTo(DrivableVehicle& vehicle) {
    // The root is the whole vehicle rather than the interior, because the doors the clips swing
    // belong to the vehicle's model.
    if (CarAnimator) CarAnimator->SetBoneRoot(&vehicle.Owner());
}

void CarSpecific::DeInit() {
    // Given back mid-swing (the car was entered, or put away), the doors close at once; the next car binds afresh.
    if (CarAnimator) {
        // The pose must be restored while the animator is still bound to the car; once the root is
        // cleared, it no longer reaches the car's doors.
        CarAnimator->RestorePose();
        CarAnimator->SetBoneRoot(nullptr);
    }
    // Lights left on by braking would otherwise still be lit when the interior is next used.
    for (auto& light : Taillights) {
        if (light) light->SetActive(false);
    }
}

void HelicopterSpecific::AttachTo(DrivableVehicle& vehicle) {
    if (CabinAnimator) CabinAnimator->SetBoneRoot(&vehicle.Owner());
}

void HelicopterSpecific::DeInit() {
    if (CabinAnimator) {
        // The order matters as it does for a car: first the doors are shut, then the animator lets
        // go of the helicopter.
        CabinAnimator->RestorePose();
        CabinAnimator->SetBoneRoot(nullptr);
    }
}

void HelicopterSpecific::Describe(engine::Fields<HelicopterSpecific>& fields) {
    fields.Extends<VehicleSpecific>();
    fields.Add("CabinAnimator", &HelicopterSpecific::CabinAnimator);
    fields.Add("GetOutAnimationTime", &HelicopterSpecific::GetOutAnimationTime);
}

void VehicleSound::Describe(engine::Fields<VehicleSound>& fields) {
    fields.Add("GearShiftSound", &VehicleSound::GearShiftSound);
    // The clips go by gear, so their order in the list carries meaning.
    fields.Add("EngineSounds", &VehicleSound::EngineSounds);
}

void SteeringWheels::Describe(engine::Fields<SteeringWheels>& fields) {
    fields.Add("Wheels", &SteeringWheels::Wheels);
}

}  // namespace game
