/*
 * Chooses which camera mode drives the shared camera and blends the view when the mode changes.
 * SetMode retires the old mode, stores the pose shown at that moment and starts the new one. In a
 * frame, OnFrame updates quality, input and the mode's logic; OnAfterFrame then lets the mode
 * place the camera, blends from the stored pose towards that placement and applies effects last.
 * The blend reads the mode's pose from the camera and writes its own back, so this order matters.
 */
#include "game/camera/CameraManager.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/utils/Math.h"
#include "game/foundation/Instances.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/input/InputManager.h"

namespace game {

REGISTER_TYPE(CameraManager);

namespace {

// Compared with a squared distance, so it stands for about 0.032 units.
constexpr float kConvergedSqrDistance = 0.001f;
constexpr float kConvergedDot = 1 - 0.000001f;
constexpr float kConvergedDegrees = 0.001f;
constexpr float kConvergedFieldOfView = 0.001f;

bool SameRotation(const engine::Quat& a, const engine::Quat& b) {
    // The absolute value is needed because a quaternion and its negation describe the same
    // rotation.
    const float dot = std::abs(engine::Dot(engine::Vec4(a.x, a.y, a.z, a.w), engine::Vec4(b.x, b.y, b.z, b.w)));
    // The angle is twice the arc cosine of the dot, so this accepts differences up to roughly 0.16
    // degrees.
    if (dot > kConvergedDot) return true;
    return 2 * std::acos(std::min(dot, 1.0f)) * engine::kRadToDeg < kConvergedDegrees;
}

}  // namespace

// Copies just the visible pose; velocities and elapsed time keep their initial values, so a new
// blend starts afresh.
CameraTransform CameraTransform::From(const MultiCamera& camera) {
    CameraTransform pose;
    pose.pos = camera.Position();
    pose.rot = camera.Rotation();
    pose.fov = camera.fieldOfView();
    return pose;
}

// Moves this pose one step towards the one the camera holds on entry, then overwrites the camera
// with the result. The mode must therefore place the camera again before the next step, or the
// blend would chase its own output. Returns true while the blend still has to go on.
bool CameraTransform::Interpolate(MultiCamera& camera, float speed, float timeMax, float deltaTime) {
    const float smoothing = speedRatio * speed;
    const engine::Vec3 wantedPosition = camera.Position();
    const engine::Quat wantedRotation = camera.Rotation();
    const float wantedFov = camera.fieldOfView();

    pos = engine::SmoothDamp(pos, wantedPosition, posVel, smoothing, deltaTime);
    const engine::Vec3 from = engine::EulerAngles(rot);
    const engine::Vec3 to = engine::EulerAngles(wantedRotation);
    engine::Vec3 angles;
    for (int i = 0; i < 3; ++i) angles[i] = engine::SmoothDampAngle(from[i], to[i], rotVel[i], smoothing, deltaTime);
    // If damping yields a NaN angle, the last valid rotation is kept instead of spreading it into
    // the camera.
    if (!std::isnan(angles.x) && !std::isnan(angles.y) && !std::isnan(angles.z)) rot = engine::Euler(angles);
    Math::CorrectRotationUp(rot);
    // The field of view uses a fixed smoothing, which does not tighten as time runs out.
    fov = engine::SmoothDamp(fov, wantedFov, fovVel, kFieldOfViewSmoothing, deltaTime);

    const bool converged = engine::SqrDistance(wantedPosition, pos) < kConvergedSqrDistance &&
                           SameRotation(wantedRotation, rot) && std::abs(wantedFov - fov) < kConvergedFieldOfView;
    timeout += deltaTime;
    // Shrinks the smoothing for the next step, so the pose follows ever more closely. With a
    // timeMax of 2, after 0.5 seconds the ratio is 0.75, and a speed of 0.4 smooths with 0.3.
    // Running out of time does not itself end the blend; convergence does.
    speedRatio = 1 - engine::Clamp01(timeMax > 0 ? timeout / timeMax : 1);

    camera.SetPosition(pos);
    camera.SetRotation(rot);
    camera.SetFieldOfView(fov);
    return !converged;
}

void CameraManager::Describe(engine::Fields<CameraManager>& fields) {
    fields.Add("CameraStack", &CameraManager::CameraStack);
    fields.Add("NormalTransitionSpeed", &CameraManager::NormalTransitionSpeed);
    fields.Add("NormalTransitionTimeMax", &CameraManager::NormalTransitionTimeMax);
    fields.Add("FastTransitionSpeed", &CameraManager::FastTransitionSpeed);
    fields.Add("FastTransitionTimeMax", &CameraManager::FastTransitionTimeMax);
    fields.Add("ActivateModeOnStart", &CameraManager::ActivateModeOnStart);
    fields.Add("CameraTarget", &CameraManager::CameraTarget);
    fields.Add("TwoCamerasConfig", &CameraManager::TwoCamerasConfig);
    fields.Add("OneCameraConfig", &CameraManager::OneCameraConfig);
    // After the stack, the tables, the collision and the input slots, which it uses as it starts its first mode.
    fields.Order(-5);
}

// Falls back to a search of the world when nothing is registered, and registers what it finds. The
// result can be null.
CameraManager* CameraManager::Instance() {
    if (CameraManager* registered = Instances::Find<CameraManager>()) return registered;
    CameraManager* found = engine::App().World().FindOfType<CameraManager>();
    if (found) Instances::Register(*found);
    return found;
}

engine::Quat CameraManager::PlayerView(const engine::Quat& shown) {
    const CameraManager* director = Instance();
    const CameraMode* mode = director ? director->GetCurrentCameraMode() : nullptr;
    // Without a manager or a current mode, the shown rotation comes back unchanged.
    return mode ? mode->OwnViewTurn() * shown : shown;
}

void CameraManager::OnCreate() {
    if (!CameraTarget) {
        engine::LogWarning("Empty CameraTarget! Creating dummy one...");
        CameraTarget = &World().Create("DummyTarget");
    }
    Instances::Register(*this);
    cameraModes.clear();
    // With no current mode, the first SetMode finds nothing to blend from, so the view starts
    // directly in the starting mode.
    currMode = nullptr;
    if (!CameraStack) CameraStack = Get<MultiCamera>();
    if (engine::Object* parent = Owner().Parent()) {
        // Modes are looked for on the children of this object's parent, not on its own children.
        for (const auto& child : parent->Children()) {
            if (CameraMode* mode = child->Get<CameraMode>()) RegisterMode(*mode);
        }
    }
    SetMode(ActivateModeOnStart.Get(), false);
}

void CameraManager::OnDestroy() {
    Instances::Unregister(*this);
}

void CameraManager::RegisterMode(CameraMode& mode) {
    // One mode per type: a second of the same type throws and is not stored.
    if (!cameraModes.emplace(mode.Type(), &mode).second) {
        throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                    std::string(engine::EnumName(mode.Type())));
    }
    mode.Owner().SetActive(false);
}

// Switches modes, or switches off with null. Asking for the mode that already runs returns at
// once: it is not reset, and the transition speed chosen earlier stays.
CameraMode* CameraManager::SetMode(CameraMode* mode, bool fastTranslation) {
    if (mode == currMode.Get()) return mode;
    FastTranslation = fastTranslation;
    if (CameraMode* old = currMode.Get()) {
        old->OnDeactivate();
        old->Owner().SetActive(false);
        // Read from the camera rather than from the old mode, so a switch in the middle of a blend
        // continues from the pose on screen.
        if (CameraStack) oldModeTransform = CameraTransform::From(*CameraStack);
        transition = true;
    }
    currMode = mode;
    if (!mode) return nullptr;
    // The target is given first so that Init, OnActivate and Reset can already use it.
    mode->SetCameraTarget(CameraTarget.Get());
    mode->Init();
    mode->Owner().SetActive(true);
    mode->OnActivate();
    mode->Reset();
    return mode;
}

CameraMode* CameraManager::SetMode(game::Type type, bool fastTranslation) {
    return SetMode(&GetCameraModeByType(type), fastTranslation);
}

CameraMode& CameraManager::GetCameraModeByType(game::Type type) const {
    const auto found = cameraModes.find(type);
    if (found == cameraModes.end() || !found->second) {
        throw std::out_of_range("Camera Manager not contains moode for '" + std::string(engine::EnumName(type)) +
                                "' mode type.");
    }
    return *found->second;
}

void CameraManager::ResetCameraMode() {
    // Does nothing when the starting mode is already the current one.
    SetMode(ActivateModeOnStart.Get(), false);
}

void CameraManager::SnapToTarget() {
    if (CameraMode* mode = currMode.Get()) mode->SnapToTarget();
}

void CameraManager::SetCameraStatus(bool status) {
    if (CameraStack) CameraStack->Owner().SetActive(status);
}

void CameraManager::SetDefaultConfiguration(game::Type type, const std::string& configuration) {
    const auto found = cameraModes.find(type);
    if (found == cameraModes.end() || !found->second) {
        throw std::out_of_range("The given key '" + std::string(engine::EnumName(type)) +
                                "' was not present in the dictionary.");
    }
    found->second->DefaultConfiguration = configuration;
}

void CameraManager::SetCameraTarget(engine::Object* target) {
    CameraTarget = target;
    // Just the running mode is told now; another receives the stored target when SetMode starts
    // it.
    if (CameraMode* mode = currMode.Get()) mode->SetCameraTarget(target);
}

bool CameraManager::IsInCameraFrustrum(const engine::Vec3& point) const {
    if (!CameraStack) return false;
    // Tests a box around the point rather than the point itself, so one slightly outside the
    // view's edge still counts as visible.
    return CameraStack->CalculateFrustumPlanes().Intersects(engine::Bounds::Around(point, PointBounds));
}

void CameraManager::SetMultiCamerasConfig(const std::shared_ptr<MultiCamerasConfig>& conf) {
    if (CameraStack) CameraStack->SetMultiCamerasConfig(conf);
}

void CameraManager::SetMultiCamerasConfig(bool enableTwoCameras) {
    SetMultiCamerasConfig(enableTwoCameras ? TwoCamerasConfig : OneCameraConfig);
}

void CameraManager::FollowQuality() {
    if (!CameraStack || !Instances::Find<QualityManager>()) return;
    const QualityState& quality = QualityManager::State();
    // Acts on changes alone. A camera configuration set by hand therefore lasts until the
    // quality's far clip or camera count changes.
    if (quality.FarClip == appliedFarClip && quality.TwoCameras == appliedTwoCameras) return;
    appliedFarClip = quality.FarClip;
    appliedTwoCameras = quality.TwoCameras;
    // A missing configuration leaves the present cameras in place, while the far clip is still
    // applied.
    if (const auto& config = quality.TwoCameras ? TwoCamerasConfig : OneCameraConfig) {
        CameraStack->SetMultiCamerasConfig(config);
    }
    CameraStack->SetCameraFarClipPlan(quality.FarClip);
}

void CameraManager::OnFrame() {
    FollowQuality();
    CameraMode* mode = currMode.Get();
    if (!mode) return;
    // Input is refreshed first, so the mode works with this frame's values.
    InputManager::Instance().GameUpdate();
    mode->GameUpdate();
}

void CameraManager::OnAfterFrame() {
    CameraMode* mode = currMode.Get();
    if (!mode) return;
    const float delta = World().Time().Delta();
    // Nothing is placed while the game is paused.
    if (delta > 0) mode->PostUpdate();
    // A blend from where the target was would sweep the view across the city, through whatever stands between.
    if (mode->TakeSnap() && transition) {
        transition = false;
        finishedCallbak.Raise();
    }
    if (transition && CameraStack) {
        transition = oldModeTransform.Interpolate(*CameraStack, TransitionSpeed(), TransitionTimeMax(), delta);
        // The blend from the old pose runs its own smooth path; what stands between it and the new mode's target
        // (a wall, a tree's crown he flies through) cuts it short as it does the mode's own pose.
        CameraCollision* keep = CameraCollision::Instance();
        if (keep && mode->Target)
            CameraStack->SetPosition(keep->KeepInView(mode->BlendLooksFrom(), CameraStack->Position()));
        // Raised in the step where the blend converges; a blend cut off by a snap has raised it
        // above instead.
        if (!transition) finishedCallbak.Raise();
    }
    // Nor do effects move it then: a spring would keep adding its offset to a pose no mode puts back.
    if (delta > 0) {
        if (EffectManager* effects = EffectManager::Instance()) effects->PostUpdate();
    }
}

void CameraManager::OnStep() {
    if (CameraMode* mode = currMode.Get()) mode->FixedStepUpdate();
}

}  // namespace game
