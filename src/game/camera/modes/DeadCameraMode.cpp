/*
 * Orbits the camera around the target at a configured pitch and a steady yaw speed. Each
 * PostUpdate reads the yaw back from the camera, advances it, eases targetDistance if collision is
 * enabled, and then writes direction, look-at point and position. The collision step works from
 * the look-at point and direction left by the update before, since UpdateDir replaces both only at
 * the end.
 */
#include "game/camera/modes/DeadCameraMode.h"

#include "engine/core/Fields.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/modes/ChaseRules.h"
#include "game/camera/utils/Interpolation.h"
#include "game/camera/utils/Math.h"

namespace game {

REGISTER_TYPE(DeadConfig);
REGISTER_TYPE(DeadCameraMode);

void DeadConfig::LoadDefault() {
    ParamSet& set = AddSet("Default");
    set["FOV"] = std::make_unique<RangeParam>(60, 20, 100);
    set["Distance"] = std::make_unique<RangeParam>(2, 0, 10);
    set["RotationSpeed"] = std::make_unique<RangeParam>(0.5f, -10, 10);
    set["Angle"] = std::make_unique<RangeParam>(50, 0, 80);
    set["TargetOffset"] = std::make_unique<Vector3Param>();
    set["Collision"] = std::make_unique<BoolParam>(true);
    set["Orthographic"] = std::make_unique<BoolParam>(false);
}

void DeadCameraMode::Describe(engine::Fields<DeadCameraMode>& fields) {
    fields.Extends<CameraMode>();
}

void DeadCameraMode::Init() {
    CameraMode::Init();
    if (CameraStack) Cam().LookAt(cameraTarget);
    config = Get<DeadConfig>();
}

void DeadCameraMode::OnActivate() {
    CameraMode::OnActivate();
    // Starting from the distance the camera already has lets the collision step ease it in rather
    // than jump.
    if (CameraStack) targetDistance = engine::Distance(Cam().Position(), cameraTarget);
}

void DeadCameraMode::PostUpdate() {
    if (!config || !CameraStack || !Target) return;
    Cam().SetFieldOfView(config->GetFloat("FOV"));
    RotateCamera();
    if (config->GetBool("Collision")) UpdateCollision();
    UpdateDir();
}

void DeadCameraMode::RotateCamera() {
    Math::ToSpherical(Cam().Forward(), rotX, rotY);
    // The speed is in radians a second: at 0.5 and a 0.02 s frame the yaw grows by 0.01, a full
    // circle in about 12.6 seconds.
    angle = config->GetFloat("RotationSpeed") * DeltaTime();
    rotX += angle;
    // The pitch just read is overwritten, so only the yaw carries over from the camera.
    rotY = config->GetFloat("Angle") * Math::kDegreesToPitch;
}

void DeadCameraMode::UpdateCollision() {
    float ignored = 1;
    // Starts at the full distance, which stands as the goal when there is no collision object.
    float collisionDistance = config->GetFloat("Distance");
    if (collision) {
        collision->ProcessCollision(cameraTarget, GetTargetHeadPos(), Cam().Forward(), config->GetFloat("Distance"),
                                    ignored, collisionDistance);
    }
    const float clip = collision ? collision->GetClipSpeed() : 1;
    const float back = collision ? collision->GetReturnSpeed() : 1;
    // The share depends on the direction of change: going from 5 to 2 with a clip speed of 0.5
    // gives 3.5 after one call. Without a collision object the share is 1 and the goal is reached
    // at once.
    targetDistance = engine::Lerp(targetDistance, collisionDistance, targetDistance > collisionDistance ? clip : back);
}

void DeadCameraMode::UpdateDir() {
    // The direction is set first because the offset and the position below are both measured along
    // it.
    Cam().SetForward(Math::ToCartesian(rotX, rotY));
    const engine::Vec3 offset = config->IsVector3("TargetOffset") ? config->GetVector3("TargetOffset") : engine::kZero;
    cameraTarget = Target->Position() + OffsetAlong(offset, Cam().Forward(), Cam().Right(), engine::kUp);
    Cam().SetPosition(cameraTarget - Cam().Forward() * targetDistance);
}

}  // namespace game
