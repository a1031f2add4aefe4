#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

/// A stand-in for the hero in play tests, until the hero exists: it walks where the movement slot points, seen from
/// the camera, runs while sprinting, jumps, and asks of the camera what the hero's move loop does: the "Aim",
/// "Crouch" and "Sprint" sets, the sprint shake, the dip of a hard landing, the kick of each shot, and the water's
/// surface while it is over the pool. With a body it moves by the body's speed; without one, on its own level.
class StandIn : public engine::Component {
public:
    float WalkSpeed = 4;
    float SprintSpeed = 8;
    float JumpSpeed = 6;
    float HardLanding = 10;              ///< metres per second of falling that dip the camera
    float ShotPeriod = 0.2f;             ///< seconds between kicks while firing
    float KickAngle = 1.5f;              ///< degrees
    float WaterLevel = -0.3f;            ///< of the pool's surface
    engine::Vec4 Pool{-30, -6, -18, 6};  ///< x and z from, x and z to

    static void Describe(engine::Fields<StandIn>& fields);

    bool Grounded() const { return grounded; }
    /// The landing speed of the last hard landing, 0 before one.
    float LastImpact() const { return lastImpact; }
    /// The clips' steps call it; the stand-in makes no sound.
    void Footstep() {}

protected:
    void OnStep() override;

private:
    void Move(engine::Vec3 wish, bool jump);
    void AskTheCamera(bool sprinting, bool aiming, bool crouching, bool firing);
    bool OnGround() const;

    bool grounded = true;
    bool sprintShaking = false;
    bool jumpHeld = false;
    float fallSpeed = 0;
    float lastImpact = 0;
    float shotTimer = 0;
};

}  // namespace game
