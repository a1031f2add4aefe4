#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/vehicles/VehicleList.h"

namespace engine {
struct AudioClip;
}

namespace game {

/// A model's own data and interior: driver skeletons, body sizes and the constants traffic drives it with.
class VehicleSpecific : public engine::Component {
public:
    VehicleList Name = VehicleList::None;
    engine::Ref<engine::Object> Skeleton;
    engine::Ref<engine::Object> SkeletonDead;
    engine::Vec3 DriverStatusPosition = engine::kZero;
    engine::Vec3 DriverStatusRotation = engine::kZero;  ///< degrees
    float MaxLength = 3;
    float MaxHeight = 2;
    float MaxWidth = 2.5f;
    float forceGetOutAnimationLength = 3;
    int PullForce = 300000;
    int EngineTorque = 10000;
    int RotateForce = 10000;
    float BrakeTorque = 50;
    int SteerMaxAngle = 60;
    engine::Vec3 ArrowPosOffset = engine::kZero;

    static void Describe(engine::Fields<VehicleSpecific>& fields);
};

/// A car's interior: its engine sounds.
class CarSpecific : public VehicleSpecific {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> EngineSounds;

    static void Describe(engine::Fields<CarSpecific>& fields);
};

}  // namespace game
