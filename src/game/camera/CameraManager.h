#pragma once

#include <map>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/camera/CameraMode.h"

namespace game {

class MultiCamera;
class MultiCamerasConfig;

/// The pose a mode switch blends from: it follows the new mode's pose with a smoothing time that starts at the
/// blend's speed and shrinks to nothing by its longest time, and never rolls.
struct CameraTransform {
    engine::Vec3 pos{0};
    engine::Quat rot{1, 0, 0, 0};
    float fov = 60;
    engine::Vec3 posVel{0};
    engine::Vec3 rotVel{0};  ///< of the three Euler angles, degrees per second
    float fovVel = 0;
    float timeout = 0;     ///< seconds since the switch
    float speedRatio = 1;  ///< factor on the smoothing time, falling from 1 to 0

    static constexpr float kFieldOfViewSmoothing = 0.05f;  ///< seconds

    static CameraTransform From(const MultiCamera& camera);
    /// One step towards the camera's pose, which the step then puts the camera in; true while not yet there.
    bool Interpolate(MultiCamera& camera, float speed, float timeMax, float deltaTime);
};

/// The camera director: it owns the camera stack, the modes under the rig's root and the camera's target, and it is
/// where the camera's work starts. Each frame it has the input slots filled and then runs the active mode; after the
/// frame the mode's post-update (not while paused), the blend of a mode switch, and the camera effects, which are
/// skipped while paused too; each physics step the mode's step.
class CameraManager : public engine::Component {
public:
    static constexpr engine::Vec3 PointBounds{0.1f, 0.1f, 0.1f};  ///< of the box the frustum test uses

    engine::Ref<MultiCamera> CameraStack;  ///< none: the one on its own object
    float NormalTransitionSpeed = 0.5f;    ///< seconds of smoothing at the start of a normal blend
    float NormalTransitionTimeMax = 1;     ///< seconds until the smoothing is gone
    float FastTransitionSpeed = 0.2f;
    float FastTransitionTimeMax = 0.5f;
    bool FastTranslation = false;
    engine::Ref<CameraMode> ActivateModeOnStart;
    engine::Ref<engine::Object> CameraTarget;
    std::shared_ptr<MultiCamerasConfig> TwoCamerasConfig;
    std::shared_ptr<MultiCamerasConfig> OneCameraConfig;

    static void Describe(engine::Fields<CameraManager>& fields);

    /// The registered director; else the first in the scene, which then becomes it; null when there is none.
    static CameraManager* Instance();

    float TransitionSpeed() const { return FastTranslation ? FastTransitionSpeed : NormalTransitionSpeed; }
    float TransitionTimeMax() const { return FastTranslation ? FastTransitionTimeMax : NormalTransitionTimeMax; }

    /// Takes a mode under its kind and switches its object off; a second of one kind throws.
    void RegisterMode(CameraMode& mode);
    /// Switches to a mode, which need not be registered, blending from the present pose; the active mode again
    /// changes nothing. Null leaves no active mode.
    CameraMode* SetMode(CameraMode* mode, bool fastTranslation);
    CameraMode* SetMode(game::Type type, bool fastTranslation);
    /// The registered mode; throws when there is none of that kind.
    CameraMode& GetCameraModeByType(game::Type type) const;
    void ResetCameraMode();
    /// The target was put down somewhere else: the current mode starts its view again there, with no blend.
    void SnapToTarget();
    /// Switches the whole camera stack on or off, as the shop's previews do.
    void SetCameraStatus(bool status);
    void SetDefaultConfiguration(game::Type type, const std::string& configuration);
    void SetCameraTarget(engine::Object* target);
    CameraMode* GetCurrentCameraMode() const { return currMode.Get(); }
    /// The main camera's rotation `shown` as the player turned the view: without the turn the current mode gives it
    /// by itself. The hero walks and flies by this one, so that no turn of the camera's own steers him.
    static engine::Quat PlayerView(const engine::Quat& shown);
    bool InTransition() const { return transition; }
    void RegisterTransitionCallback(engine::Listener<> callback) { finishedCallbak.Add(std::move(callback)); }
    void Initialize() {}
    /// Whether a small box round the point is in the main camera's view.
    bool IsInCameraFrustrum(const engine::Vec3& point) const;
    void SetMultiCamerasConfig(const std::shared_ptr<MultiCamerasConfig>& conf);
    void SetMultiCamerasConfig(bool enableTwoCameras);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;
    void OnAfterFrame() override;
    void OnStep() override;

private:
    /// Lays the camera stack out as the quality settings, when the scene has them, want it.
    void FollowQuality();

    std::map<game::Type, engine::Ref<CameraMode>> cameraModes;
    bool transition = false;
    engine::Ref<CameraMode> currMode;
    CameraTransform oldModeTransform;
    engine::Event<> finishedCallbak;
    float appliedFarClip = -1;
    bool appliedTwoCameras = false;
};

}  // namespace game
