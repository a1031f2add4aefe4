#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Frustum.h"
#include "engine/render/View.h"
#include "engine/scene/Component.h"
#include "engine/scene/DataAsset.h"

namespace engine {
class Camera;
}

namespace game {

/// How many cameras of the stack draw, and the share of the far distance each one's slice adds.
class MultiCamerasConfig : public engine::Data<MultiCamerasConfig> {
public:
    int CamerasNumber = 1;
    std::vector<float> camerasFarClipPlans;  ///< for camera 1, 2, ...

    static void Describe(engine::Fields<MultiCamerasConfig>& fields);

    /// The share of camera `cameraNumber` (from 1); outside the list an error and 0.
    float GetFarClipPlan(int cameraNumber) const;
};

/// The stack of engine cameras that draws the view: the main camera the near part of the world, and on the higher
/// quality presets further cameras the farther slices, each starting 3 m before the previous one ends. Everything
/// the game asks of "the camera" goes through it. Its object is the camera's pose: the cameras sit below it.
class MultiCamera : public engine::Component {
public:
    static constexpr float DefaultNearFarClipPlan = 0.3f;
    static constexpr float ScreenHorizontalOffset = 0.5f;
    static constexpr float ScreenVerticalOffset = -0.0032f;
    static constexpr float ToHalfRadians = 0.00872664f;
    static constexpr float SliceOverlap = 3;  ///< metres each slice starts before the last one ends

    std::vector<engine::Ref<engine::Camera>> engineCameras;  ///< the main camera first, then farther slices
    engine::Ref<engine::Object> screen;  ///< a quad inside the main camera's far end that shows the slices' pictures
    std::vector<float> layerCullDistancesRate;  ///< per layer, its draw distance as a share of the far distance

    static void Describe(engine::Fields<MultiCamera>& fields);

    engine::Camera* MainCamera() const { return mainCamera.Get(); }

    // The pose, which is its object's.
    engine::Vec3 Position() const;
    engine::Quat Rotation() const;
    engine::Vec3 Forward() const;
    engine::Vec3 Right() const;
    void SetPosition(const engine::Vec3& position);
    void SetRotation(const engine::Quat& rotation);
    /// Turns to look along `direction`, upright.
    void SetForward(const engine::Vec3& direction);
    void LookAt(const engine::Vec3& point);

    float fieldOfView() const;
    void SetFieldOfView(float newFOV);
    float nearClipPlane() const;
    void SetNearClipPlane(float value);
    /// Where the last active camera's slice ends.
    float farClipPlane() const;
    void SetCameraFarClipPlan(float f);
    engine::ClearMode clearFlags() const;
    void SetClearFlags(engine::ClearMode mode);
    engine::Color backgroundColor() const;
    void SetBackgroundColor(engine::Color colour);
    bool orthographic() const;
    void SetOrthographic(bool on);
    float orthographicSize() const;
    void SetOrthographicSize(float size);

    engine::Frustum CalculateFrustumPlanes() const;
    engine::Ray ScreenPointToRay(engine::Vec2 position) const;
    engine::Vec3 WorldToScreenPoint(const engine::Vec3& position) const;

    void SetMultiCamerasConfig(const std::shared_ptr<MultiCamerasConfig>& config);
    /// The main camera alone, clearing to the sky.
    void SetDefaultCamera();
    /// The main camera's per-layer distances: each rate × its far distance.
    void SetCullDistances(const std::vector<float>& rates);
    /// Each farther slice draws into a texture a quarter of the previous one's size on each side.
    void SetUpTargetTextures();
    bool CheckCameras() const;

protected:
    void OnCreate() override;

private:
    engine::Camera* CameraAt(int index) const;
    engine::Camera* LastActive() const { return CameraAt(activeCamerasNumber - 1); }
    void PlaceScreen(float fieldOfView);

    engine::Ref<engine::Camera> mainCamera;
    int activeCamerasNumber = 1;
    std::shared_ptr<MultiCamerasConfig> lastConfig;
    float aspectRatio = 16.0f / 9;
};

}  // namespace game
