#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/camera/CameraMode.h"
#include "game/camera/collision/ViewCollision.h"
#include "game/camera/config/Config.h"

namespace game {

class MultiCamera;

/// The camera collision's table: which test, its sizes and tolerances, the head's height, how fast the modes pull
/// in and let out, and the tags of what is ignored and what is seen through. Sets "Default" and "Transformer".
class CollisionConfig : public Config {
public:
    std::string ClassName() const override { return "CollisionConfig"; }

protected:
    void LoadDefault() override;
};

/// Keeps the chase cameras out of walls. A mode asks, once a physics step, how far from the head towards its
/// look-at point that point may lie, and how far behind it the camera may stand; what the view test crosses and is
/// see-through fades. Close in, the near plane comes nearer too.
class CameraCollision : public engine::Component {
public:
    static constexpr float DistanceToSwitchNearClipPlanes = 2.0f;
    static constexpr float LowDistanceNearClipPlanes = 0.07f;

    bool Enabled = true;  ///< off: nothing is ever in the way

    static void Describe(engine::Fields<CameraCollision>& fields);
    static CameraCollision* Instance();

    /// `cameraTarget` is the look-at point, `targetHead` the head, `dir` the camera's forward (towards the target),
    /// `distance` the distance wanted. Gives how far from the head towards the look-at point that point may lie (0
    /// to 1), and how far behind that point the camera may stand.
    void ProcessCollision(const engine::Vec3& cameraTarget, const engine::Vec3& targetHead, const engine::Vec3& dir,
                          float distance, float& collisionTarget, float& collisionDistance);

    /// Where the camera may stand for that look-at point, head, view and distance, as `ProcessCollision` has it, but
    /// with nothing else changed: for a mode that weighs other views before it takes one. `fixedWorldOnly` lets
    /// through what is on its way, a car going by, to weigh the walls alone: a parked car is one.
    engine::Vec3 AllowedCamera(const engine::Vec3& cameraTarget, const engine::Vec3& targetHead,
                               const engine::Vec3& dir, float distance, bool fixedWorldOnly = false);

    /// `camera` brought in along the line from `lookAt` until nothing solid lies between them, as the view test
    /// of the current set has it; `camera` itself when the line is clear or the collision is off.
    engine::Vec3 KeepInView(const engine::Vec3& lookAt, const engine::Vec3& camera);

    float GetClipSpeed() const;
    float GetReturnSpeed() const;
    float GetTargetClipSpeed() const;
    float GetReturnTargetSpeed() const;
    float GetHeadOffset() const;
    float GetRaycastTolerance() const;
    CollisionClass GetCollisionClass(const engine::Collider& collider) const;
    /// Switches the table's set, as a body swap does.
    void SetCollisionConfig(const std::string& modeName);
    void Enable(bool status) { Enabled = status; }
    /// The test of that name: "Simple", "Spherical" or "Volumetric"; null for any other.
    ViewCollision* GetCollisionAlgorithm(const std::string& name);
    /// The normal near plane from 2 m out, a very near one closer in.
    void ControllCameraNearClipPlanes(float collisionDistance);
    CollisionConfig* Table() const { return config.Get(); }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    /// `ProcessCollision` without the near plane: the look-at fraction, the distance, and the look-at point pulled in,
    /// against what `blockers` lets stand in the way, with the lens kept off still bodies by the way if
    /// `roomFromBodies`.
    engine::Vec3 Allow(const engine::Vec3& cameraTarget, const engine::Vec3& targetHead, const engine::Vec3& dir,
                       float distance, ViewBlockers blockers, bool roomFromBodies, float& collisionTarget,
                       float& collisionDistance);

    engine::Ref<MultiCamera> cameraStack;
    engine::Ref<CollisionConfig> config;
    std::unique_ptr<TargetCollision> targetCollision;
    std::unique_ptr<SimpleCollision> simpleCollision;
    std::unique_ptr<SphericalCollision> sphericalCollision;
    std::unique_ptr<VolumetricCollision> volumetricCollision;
    float standartNeapClipPlane = 0.01f;
    float cameraNearClipPlanes = -1;
    bool appliedNearPlane = false;
};

/// Its object's colliders do not stop the camera, in every mode or in those listed.
class IgnoreCollision : public engine::Component {
public:
    std::vector<game::Type> NeededCameraMods;

    static void Describe(engine::Fields<IgnoreCollision>& fields);
    bool IsWorkingForCurrentCamera() const;
};

/// Its object is seen through by the camera.
class TransparentCollision : public engine::Component {};

}  // namespace game
