#include "game/vehicles/VehicleSpecific.h"

#include "engine/assets/AudioClip.h"

namespace game {

REGISTER_TYPE(VehicleSpecific);
REGISTER_TYPE(CarSpecific);

void VehicleSpecific::Describe(engine::Fields<VehicleSpecific>& fields) {
    fields.Add("Name", &VehicleSpecific::Name);
    fields.Add("Skeleton", &VehicleSpecific::Skeleton);
    fields.Add("SkeletonDead", &VehicleSpecific::SkeletonDead);
    fields.Add("DriverStatusPosition", &VehicleSpecific::DriverStatusPosition);
    fields.Add("DriverStatusRotation", &VehicleSpecific::DriverStatusRotation);
    fields.Add("MaxLength", &VehicleSpecific::MaxLength);
    fields.Add("MaxHeight", &VehicleSpecific::MaxHeight);
    fields.Add("MaxWidth", &VehicleSpecific::MaxWidth);
    fields.Add("forceGetOutAnimationLength", &VehicleSpecific::forceGetOutAnimationLength);
    fields.Add("PullForce", &VehicleSpecific::PullForce);
    fields.Add("EngineTorque", &VehicleSpecific::EngineTorque);
    fields.Add("RotateForce", &VehicleSpecific::RotateForce);
    fields.Add("BrakeTorque", &VehicleSpecific::BrakeTorque);
    fields.Add("SteerMaxAngle", &VehicleSpecific::SteerMaxAngle);
    fields.Add("ArrowPosOffset", &VehicleSpecific::ArrowPosOffset);
}

void CarSpecific::Describe(engine::Fields<CarSpecific>& fields) {
    fields.Extends<VehicleSpecific>();
    fields.Add("EngineSounds", &CarSpecific::EngineSounds);
}

}  // namespace game
