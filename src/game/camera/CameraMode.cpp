/*
 * Does the work that camera modes share. Activation runs `Init`, which gathers the stack, input,
 * target, collision and carrying body; `GameUpdate` then serves the target sphere, the parameter
 * table and the orthographic switch each frame. The helpers measure from `cameraTarget`, the
 * look-at point, which `Init` starts at the target's position. `Cam()` dereferences the stack, so
 * `CameraStack` has to be tested before it is used.
 */
#include "game/camera/CameraMode.h"

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/config/Config.h"
#include "game/camera/utils/Math.h"
#include "game/input/InputManager.h"
#include "game/input/touch/CameraSensitivitySlider.h"

namespace game {

namespace {

constexpr float kCrouchHeadHeight = 1.2f;   ///< metres, whatever the table says
constexpr float kDefaultHeadHeight = 1.6f;  ///< without a collision to ask
// Metres from the camera at which the sphere has scale 1; nearer, it shrinks in proportion and so
// looks equally large.
constexpr float kDummyFullSizeDistance = 70;

}  // namespace

void CameraMode::Describe(engine::Fields<CameraMode>& fields) {
    fields.Add("Target", &CameraMode::Target);
    fields.Add("ShowTargetDummy", &CameraMode::ShowTargetDummy);
    fields.Add("EnableLiveGUI", &CameraMode::EnableLiveGUI);
    fields.Add("DefaultConfiguration", &CameraMode::DefaultConfiguration);
}

float CameraMode::DeltaTime() const {
    return World().Time().Delta();
}

void CameraMode::Init() {
    CameraManager* director = CameraManager::Instance();
    CameraStack = director ? director->CameraStack : nullptr;
    inputManager = &InputManager::Instance();
    // A target already set is kept; the director's is taken only while there is none.
    if (!Target && director) Target = director->CameraTarget;
    if (Target && CameraStack) {
        cameraTarget = Target->Position();
        targetDistance = engine::Distance(Cam().Position(), Target->Position());
    }
    collision = CameraCollision::Instance();
    targetBody = Target ? Target->FindInParents<engine::Rigidbody>() : nullptr;
}

engine::Vec3 CameraMode::SimulatedTargetPosition() const {
    if (!Target) return cameraTarget;
    const engine::Rigidbody* body = targetBody.Get();
    if (!body || body->IsKinematic() || !body->Interpolate) return Target->Position();
    const engine::Object& carrier = body->Owner();
    // The target's offset in its carrier's frame, taken from the two drawn poses and then put on
    // the body's simulated pose. Unrotated, with the carrier drawn at x = 10, the target at 10.5
    // and the body at 10.2, the result is 10.7.
    const engine::Vec3 local = engine::Inverse(carrier.Rotation()) * (Target->Position() - carrier.Position());
    return body->BodyPosition() + body->BodyRotation() * local;
}

float CameraMode::StepFraction() const {
    return World().Time().StepFraction();
}

float CameraMode::Sensitivity() {
    return CameraSensitivitySlider::GetSensitivityValue();
}

float CameraMode::LimitPitch(float rotY, float minDegrees, float maxDegrees) {
    const float degrees = rotY * Math::kPitchToDegrees;
    // Inside the limits the value goes back untouched, with no conversion there and back. With
    // limits of -60 and 80, a pitch of 95 degrees returns the equivalent of 80.
    if (degrees > maxDegrees || degrees < minDegrees) {
        return (degrees < minDegrees ? minDegrees : maxDegrees) * Math::kDegreesToPitch;
    }
    return rotY;
}

void CameraMode::SetCameraTarget(engine::Object* target) {
    Target = target;
    // The body it rides with is the new target's: a stale one would place it as if carried by what it left.
    targetBody = Target ? Target->FindInParents<engine::Rigidbody>() : nullptr;
}

void CameraMode::SetCameraConfigMode(const std::string& modeName) {
    if (config) config->SetCameraMode(modeName);
}

void CameraMode::GameUpdate() {
    if (engine::App().Input().GetKeyDown(engine::Key::O)) EnableOrthoCamera(!IsOrthoCamera());
    UpdateTargetDummy();
    if (!config) return;
    config->EnableLiveGUI(EnableLiveGUI);
    config->Step(DeltaTime());
    // Comes after the key so that the table has the last word: where it holds this flag, a toggle
    // by O is undone in the same frame.
    if (config->IsBool("Orthographic")) {
        const bool wanted = config->GetBool("Orthographic");
        if (wanted != IsOrthoCamera()) EnableOrthoCamera(wanted);
    }
}

engine::Vec3 CameraMode::GetTargetHeadPos() const {
    float height = collision ? collision->GetHeadOffset() : kDefaultHeadHeight;
    // Crouching overrides the collision's height too. A target at y = 2 has its head at 3.2 then.
    if (inputManager && inputManager->IsOn(InputType::Crouch)) height = kCrouchHeadHeight;
    const engine::Vec3 base = Target ? Target->Position() : cameraTarget;
    return base + engine::kUp * height;
}

void CameraMode::EnableCollision(bool status) {
    if (collision) collision->Enable(status);
}

bool CameraMode::IsOrthoCamera() const {
    return CameraStack && CameraStack->orthographic();
}

void CameraMode::EnableOrthoCamera(bool status) {
    if (!CameraStack || status == IsOrthoCamera()) return;
    if (status) {
        CameraStack->SetOrthographic(true);
        // Half the distance, which the way back doubles: from 10 m the size is 5, and leaving puts
        // the camera 10 m behind the look-at point along its view. A size changed in between
        // changes that distance. The early return keeps a repeated call from deriving it anew.
        CameraStack->SetOrthographicSize(engine::Distance(Cam().Position(), cameraTarget) / 2);
    } else {
        CameraStack->SetOrthographic(false);
        Cam().SetPosition(cameraTarget - Cam().Forward() * (2 * CameraStack->orthographicSize()));
    }
}

void CameraMode::CreateTargetDummy() {
    if (targetDummy) return;
    engine::Object& dummy = Owner().AddChild("TargetDummy");
    auto& renderer = dummy.Add<engine::MeshRenderer>();
    renderer.Mesh = engine::App().Assets().Get<engine::Mesh>("builtin:Sphere");
    auto material = std::make_shared<engine::Material>();
    material->BaseColor = {1, 0, 1, 1};
    renderer.Materials = {material};
    dummy.SetPosition(cameraTarget);
    dummy.SetActive(ShowTargetDummy);
    targetDummy = &dummy;
}

void CameraMode::UpdateTargetDummy() {
    // Only a sphere that was made can be shown.
    if (!targetDummy) return;
    targetDummy->SetActive(ShowTargetDummy);
    if (!CameraStack) return;
    const float distance = engine::Distance(targetDummy->Position(), Cam().Position());
    // At 35 m the scale is 0.5; from 70 m on it stays 1.
    targetDummy->SetLocalScale(engine::kOne * (std::min(distance, kDummyFullSizeDistance) / kDummyFullSizeDistance));
    targetDummy->SetPosition(cameraTarget);
}

float CameraMode::GetZoomFactor() const {
    if (!CameraStack) return 0;
    const float distance =
        IsOrthoCamera() ? CameraStack->orthographicSize() : engine::Distance(Cam().Position(), cameraTarget);
    // Grows ever more slowly with distance: 10 gives about 3.03, 100 about 17.8. Both branches
    // give 1 at a distance of 1; below that the logarithm is negative and the divisor would reach
    // zero near 0.37, hence the plain distance.
    return distance > 1 ? distance / (std::log(distance) + 1) : distance;
}

}  // namespace game
