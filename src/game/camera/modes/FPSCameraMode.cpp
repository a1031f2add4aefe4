/*
 * Keeps the camera at the target's eye point and turns it with the player's input, within pitch
 * limits. Activation places the view along the target's heading and starts activateTimeout, which
 * PostUpdate counts down: while it is above zero the view is held ahead, and once it is below zero
 * the target's meshes may be hidden. Deactivation shows them again.
 */
#include "game/camera/modes/FPSCameraMode.h"

#include "engine/core/Fields.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/SkinnedMeshRenderer.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/utils/Math.h"
#include "game/input/InputManager.h"

namespace game {

REGISTER_TYPE(FPSConfig);
REGISTER_TYPE(FPSCameraMode);

namespace {

constexpr float kActivateHold = 1;
constexpr float kResetHold = 0.1f;
constexpr float kTurnScale = 0.01f;

}  // namespace

void FPSConfig::LoadDefault() {
    for (const char* name : {"Default", "Crouch"}) {
        ParamSet& set = AddSet(name);
        set["FOV"] = std::make_unique<RangeParam>(60, 20, 100);
        set["RotationSpeedX"] = std::make_unique<RangeParam>(8, 0, 10);
        set["RotationSpeedY"] = std::make_unique<RangeParam>(5, 0, 10);
        set["RotationYMax"] = std::make_unique<RangeParam>(80, 0, 80);
        set["RotationYMin"] = std::make_unique<RangeParam>(-80, -80, 0);
        set["TargetOffset"] = std::make_unique<Vector3Param>();
        set["Orthographic"] = std::make_unique<BoolParam>(false);
        set["HideTarget"] = std::make_unique<BoolParam>(true);
    }
}

void FPSCameraMode::Describe(engine::Fields<FPSCameraMode>& fields) {
    fields.Extends<CameraMode>();
}

engine::Vec3 FPSCameraMode::GetEyePos() const {
    const engine::Vec3 offset =
        config && config->IsVector3("TargetOffset") ? config->GetVector3("TargetOffset") : engine::kZero;
    // The offset is added in world axes and does not turn with the target or the view: an offset
    // of (0, 1.6, 0) is 1.6 above the target's position on every heading.
    return (Target ? Target->Position() : cameraTarget) + offset;
}

void FPSCameraMode::Init() {
    CameraMode::Init();
    // The table has to be found before GetEyePos is called below, or the offset would count as
    // zero.
    config = Get<FPSConfig>();
    if (!Target || !CameraStack) return;
    cameraTarget = Target->Position();
    Cam().SetPosition(GetEyePos());
    if (config && config->IsFloat("RotationSpeedY")) RotateCamera({0, 0});
}

// Callers must have checked Target and CameraStack, as neither is tested here. The final zero turn
// stores the new view in rotX and rotY, with the pitch limited, so that the next PostUpdate does
// not put back the old direction.
void FPSCameraMode::PlaceAtEyes() {
    cameraTarget = Target->Position();
    Cam().SetPosition(GetEyePos());
    Cam().LookAt(GetEyePos() + Target->Forward());
    RotateCamera({0, 0});
}

void FPSCameraMode::SetCameraTarget(engine::Object* target) {
    Target = target;
    if (Target && CameraStack) PlaceAtEyes();
}

void FPSCameraMode::OnActivate() {
    CameraMode::OnActivate();
    if (Target && CameraStack) PlaceAtEyes();
    // The meshes were shown on deactivation while this flag may still be true. PostUpdate acts
    // only on a change, so without clearing it they would stay visible this time.
    targetHide = false;
    activateTimeout = kActivateHold;
}

void FPSCameraMode::Reset() {
    // Holds the view ahead again for a tenth of a second; meshes already hidden stay hidden
    // meanwhile.
    activateTimeout = kResetHold;
}

void FPSCameraMode::OnDeactivate() {
    ShowTarget(true);
}

void FPSCameraMode::ShowTarget(bool show) {
    if (!Target) return;
    for (auto* renderer : Target->FindAllInChildren<engine::MeshRenderer>(true)) renderer->SetEnabled(show);
    for (auto* renderer : Target->FindAllInChildren<engine::SkinnedMeshRenderer>(true)) renderer->SetEnabled(show);
}

void FPSCameraMode::RotateCamera(engine::Vec2 input) {
    if (!config || !CameraStack) return;
    Math::ToSpherical(Cam().Forward(), rotX, rotY);
    rotY += input.y * config->GetFloat("RotationSpeedY") * kTurnScale;
    rotX += input.x * config->GetFloat("RotationSpeedX") * kTurnScale;
    rotY = LimitPitch(rotY, config->GetFloat("RotationYMin"), config->GetFloat("RotationYMax"));
}

void FPSCameraMode::PostUpdate() {
    // Leaving here also stops the countdown, so the hold and the hiding wait until input is
    // enabled again.
    if (disableInput || !inputManager || !config || !CameraStack || !Target) return;
    if (activateTimeout < 0) {
        const bool hide = config->GetBool("HideTarget");
        // The renderers are searched for only when the wanted state changes, not on every frame.
        if (hide != targetHide) {
            targetHide = hide;
            ShowTarget(!hide);
        }
    }
    Cam().SetFieldOfView(config->GetFloat("FOV"));
    if (inputManager->GetInput(InputType::Rotate).Valid) {
        RotateCamera(inputManager->GetInput<engine::Vec2>(InputType::Rotate, {0, 0}));
    }
    Cam().SetForward(Math::ToCartesian(rotX, rotY));
    Cam().SetPosition(GetEyePos());
    activateTimeout -= DeltaTime();
    // Runs last so that it overrides the direction written above. RotateCamera reads the camera's
    // direction afresh, so turning during the hold does not build up and swing the view when it
    // ends.
    if (activateTimeout > 0) Cam().LookAt(GetEyePos() + Target->Forward());
}

}  // namespace game
