/*
 * Makes a stack of engine cameras answer as one. The pose is the owning object's, lens questions
 * mostly go to the main camera, and the far distance, clear mode and background belong to the last
 * active camera, which draws the farthest slice. Creation leaves the main camera alone;
 * `SetMultiCamerasConfig` then chooses how many draw, and `SetCameraFarClipPlan` divides the
 * distance among them. Both depend on `activeCamerasNumber` and `lastConfig` agreeing with the
 * cameras switched on.
 */
#include "game/camera/MultiCamera.h"

#include <cmath>

#include "engine/assets/Texture.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Application.h"

namespace game {

REGISTER_TYPE(MultiCamerasConfig);
REGISTER_TYPE(MultiCamera);

/// How much smaller each farther slice's picture is than the last, on each side.
constexpr int kSliceShrink = 4;

void MultiCamerasConfig::Describe(engine::Fields<MultiCamerasConfig>& fields) {
    fields.Add("CamerasNumber", &MultiCamerasConfig::CamerasNumber);
    fields.Add("camerasFarClipPlans", &MultiCamerasConfig::camerasFarClipPlans);
}

float MultiCamerasConfig::GetFarClipPlan(int cameraNumber) const {
    // Cameras count from 1 and the list from 0: with shares 0.2 and 0.8, camera 2 gets 0.8. The 0
    // returned on an error makes a slice that adds no distance.
    if (cameraNumber >= 1 && cameraNumber <= static_cast<int>(camerasFarClipPlans.size())) {
        return camerasFarClipPlans[static_cast<size_t>(cameraNumber - 1)];
    }
    engine::LogError("Something wrong in MultiCamerasConfig");
    return 0;
}

void MultiCamera::Describe(engine::Fields<MultiCamera>& fields) {
    fields.Add("engineCameras", &MultiCamera::engineCameras);
    fields.Add("screen", &MultiCamera::screen);
    fields.Add("layerCullDistancesRate", &MultiCamera::layerCullDistancesRate);
    // First of the rig: the director and the collision take it as they are created.
    fields.Order(-60);
}

void MultiCamera::OnCreate() {
    // Has to come first, as `SetDefaultCamera` works on it. With an empty list it stays null and
    // the getters return fallbacks.
    if (!engineCameras.empty()) mainCamera = engineCameras.front();
    SetUpTargetTextures();
    SetDefaultCamera();
}

engine::Camera* MultiCamera::CameraAt(int index) const {
    // Null stands for an index outside the list as well as an unset entry, so callers test the
    // result alone.
    if (index < 0 || index >= static_cast<int>(engineCameras.size())) return nullptr;
    return engineCameras[static_cast<size_t>(index)].Get();
}

engine::Vec3 MultiCamera::Position() const {
    return Owner().Position();
}
engine::Quat MultiCamera::Rotation() const {
    return Owner().Rotation();
}
engine::Vec3 MultiCamera::Forward() const {
    return Owner().Forward();
}
engine::Vec3 MultiCamera::Right() const {
    return Owner().Right();
}
void MultiCamera::SetPosition(const engine::Vec3& position) {
    Owner().SetPosition(position);
}
void MultiCamera::SetRotation(const engine::Quat& rotation) {
    Owner().SetRotation(rotation);
}
void MultiCamera::SetForward(const engine::Vec3& direction) {
    // A zero vector has no direction to look along, so the present rotation stays.
    if (engine::SqrLength(direction) > 0) Owner().SetRotation(engine::LookRotation(direction));
}
void MultiCamera::LookAt(const engine::Vec3& point) {
    if (point != Position()) Owner().LookAt(point);
}

float MultiCamera::fieldOfView() const {
    return mainCamera ? mainCamera->FieldOfView : 60;
}

void MultiCamera::SetFieldOfView(float newFOV) {
    for (int i = 0; i < activeCamerasNumber; ++i) {
        if (engine::Camera* camera = CameraAt(i)) camera->FieldOfView = newFOV;
    }
    if (screen && screen->ActiveSelf()) {
        const float z = screen->LocalPosition().z;
        // The view's height at depth z, so that the quad keeps filling the picture as the angle
        // changes: 60 degrees at z = 100 gives about 115.5.
        const float w = 2 * z * std::tan(newFOV * ToHalfRadians);
        screen->SetLocalScale({w * aspectRatio, w, 1});
    }
}

float MultiCamera::nearClipPlane() const {
    return mainCamera ? mainCamera->Near : DefaultNearFarClipPlan;
}
void MultiCamera::SetNearClipPlane(float value) {
    if (mainCamera) mainCamera->Near = value;
}
float MultiCamera::farClipPlane() const {
    const engine::Camera* last = LastActive();
    // Slice ends are cumulative, so the last one's `Far` is the reach of the whole stack.
    return last ? last->Far : 0;
}
engine::ClearMode MultiCamera::clearFlags() const {
    const engine::Camera* last = LastActive();
    return last ? last->Clear : engine::ClearMode::Sky;
}
void MultiCamera::SetClearFlags(engine::ClearMode mode) {
    if (engine::Camera* last = LastActive()) last->Clear = mode;
}
engine::Color MultiCamera::backgroundColor() const {
    const engine::Camera* last = LastActive();
    return last ? last->Background : engine::kBlack;
}
void MultiCamera::SetBackgroundColor(engine::Color colour) {
    if (engine::Camera* last = LastActive()) last->Background = colour;
}
bool MultiCamera::orthographic() const {
    return mainCamera && mainCamera->Orthographic;
}
void MultiCamera::SetOrthographic(bool on) {
    if (mainCamera) mainCamera->Orthographic = on;
}
float MultiCamera::orthographicSize() const {
    return mainCamera ? mainCamera->OrthographicSize : 0;
}
void MultiCamera::SetOrthographicSize(float size) {
    if (mainCamera) mainCamera->OrthographicSize = size;
}

engine::Frustum MultiCamera::CalculateFrustumPlanes() const {
    if (!mainCamera) return engine::Frustum(engine::Mat4(1));
    return mainCamera->Frustum();
}

engine::Ray MultiCamera::ScreenPointToRay(engine::Vec2 position) const {
    if (!mainCamera) return {Position(), Forward()};
    return mainCamera->ScreenPointToRay(position);
}

engine::Vec3 MultiCamera::WorldToScreenPoint(const engine::Vec3& position) const {
    return mainCamera ? mainCamera->WorldToScreenPoint(position) : engine::kZero;
}

void MultiCamera::SetUpTargetTextures() {
    const engine::Vec2 size = engine::App().Input().ScreenSize();
    int width = static_cast<int>(size.x);
    int height = static_cast<int>(size.y);
    aspectRatio = height > 0 ? size.x / size.y : aspectRatio;
    for (int k = 1; k < static_cast<int>(engineCameras.size()); ++k) {
        width /= kSliceShrink;
        height /= kSliceShrink;
        engine::Camera* camera = CameraAt(k);
        // The size shrinks cumulatively in whole pixels, 1920x1080 to 480x270 to 120x67, and is
        // held at 1 or more so that no texture gets an empty side.
        if (camera && camera->Target) camera->Target->Resize(std::max(width, 1), std::max(height, 1));
    }
}

void MultiCamera::SetDefaultCamera() {
    for (int k = 1; k < static_cast<int>(engineCameras.size()); ++k) {
        if (engine::Camera* camera = CameraAt(k)) camera->SetEnabled(false);
    }
    if (mainCamera) {
        mainCamera->SetEnabled(true);
        mainCamera->Clear = engine::ClearMode::Sky;
    }
    activeCamerasNumber = 1;
    if (screen) screen->SetActive(false);
}

void MultiCamera::SetMultiCamerasConfig(const std::shared_ptr<MultiCamerasConfig>& config) {
    if (!config) {
        engine::LogError("Trying set null as config");
        return;
    }
    // These three are read from the old last camera before the layout changes, then handed to the
    // new last one below. Read later, they would be whatever that camera was left with.
    const float far = farClipPlane();
    const engine::ClearMode clear = clearFlags();
    const engine::Color background = backgroundColor();
    const bool several = config->CamerasNumber > 1;
    if (mainCamera) mainCamera->Clear = several ? engine::ClearMode::Depth : engine::ClearMode::Sky;
    if (screen) screen->SetActive(several);
    for (int k = 1; k < static_cast<int>(engineCameras.size()); ++k) {
        engine::Camera* camera = CameraAt(k);
        if (!camera) continue;
        // With three cameras, index 1 is a middle slice and clears depth only, index 2 is the last
        // and gets the carried clear mode below, and any further ones are switched off.
        if (k < config->CamerasNumber - 1) {
            camera->SetEnabled(true);
            camera->Clear = engine::ClearMode::Depth;
        } else {
            camera->SetEnabled(k == config->CamerasNumber - 1);
        }
    }
    // Set before the three calls below, which find the last camera by this count and the shares by
    // this config.
    activeCamerasNumber = config->CamerasNumber;
    lastConfig = config;
    SetClearFlags(clear);
    SetBackgroundColor(background);
    SetCameraFarClipPlan(far);
}

void MultiCamera::SetCameraFarClipPlan(float f) {
    std::vector<float> cull;
    cull.reserve(layerCullDistancesRate.size());
    // Rates apply to the whole distance, not to a camera's own slice, so a layer ends at the same
    // distance in whichever camera draws it.
    for (float rate : layerCullDistancesRate) cull.push_back(rate * f);
    if (activeCamerasNumber <= 1 || !lastConfig) {
        if (mainCamera) {
            mainCamera->Far = f;
            if (!cull.empty()) mainCamera->LayerCullDistances = cull;
        }
    } else {
        float reached = 0;
        for (int k = 0; k < activeCamerasNumber; ++k) {
            engine::Camera* camera = CameraAt(k);
            if (!camera) continue;
            // With f = 1000 and shares 0.2 and 0.8 the main camera ends at 200 and the second runs
            // from 197 to 1000. The shares in use must add up to 1 for `farClipPlane` to give back
            // f; at a sum of 0.9, each new config would carry over a tenth less.
            camera->Near = reached - SliceOverlap;
            reached += lastConfig->GetFarClipPlan(k + 1) * f;
            camera->Far = reached;
            if (!cull.empty()) camera->LayerCullDistances = cull;
        }
        // The quad hangs on the main camera's far end, which has just moved.
        if (mainCamera) PlaceScreen(mainCamera->FieldOfView);
    }
    // Replaces the -3 the loop gives the first slice. It also runs for a single camera, so a value
    // from `SetNearClipPlane` lasts only until the far distance is next set.
    if (mainCamera) mainCamera->Near = DefaultNearFarClipPlan;
}

void MultiCamera::PlaceScreen(float fov) {
    if (!screen || !screen->ActiveSelf() || !mainCamera) return;
    // Just short of the far plane, so that the quad is not clipped away. A far end of 200 gives a
    // depth of 199.5 and, at 60 degrees, a height of about 230.
    const float depth = mainCamera->Far - ScreenHorizontalOffset;
    screen->SetLocalPosition({0, mainCamera->Far * ScreenVerticalOffset, depth});
    const float height = 2 * depth * std::tan(fov * ToHalfRadians);
    screen->SetLocalScale({height * aspectRatio, height, 1});
}

void MultiCamera::SetCullDistances(const std::vector<float>& rates) {
    if (rates.empty() || !mainCamera) return;
    std::vector<float> cull;
    cull.reserve(rates.size());
    // Measured on the main camera's own end: with slices, at 200 of 1000, a rate of 0.5 gives 100
    // here but 500 in `SetCameraFarClipPlan`. The rates are not kept, so that method's next call
    // replaces the result if it has rates of its own.
    for (float rate : rates) cull.push_back(rate * mainCamera->Far);
    mainCamera->LayerCullDistances = std::move(cull);
}

bool MultiCamera::CheckCameras() const {
    // An empty stack counts as a failure, like one with an unset entry.
    if (engineCameras.empty()) return false;
    for (const auto& camera : engineCameras) {
        if (!camera) return false;
    }
    return true;
}

}  // namespace game
