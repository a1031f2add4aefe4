/*
 * Eases the shop camera towards a helper object placed beside the target, and defines an empty
 * mode that does no work per frame. The helper is placed on Init and on a change of target, and
 * GameUpdate only reads it, so it does not follow a target that moves within its parent.
 */
#include "game/camera/modes/ShopCameraMode.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/camera/MultiCamera.h"

namespace game {

REGISTER_TYPE(ShopCameraMode);
REGISTER_TYPE(EmptyConfig);
REGISTER_TYPE(EmptyCameraMode);

namespace {

constexpr float kFinderSide = -2;  ///< metres to the target's side, in its parent's axes

}  // namespace

void ShopCameraMode::Describe(engine::Fields<ShopCameraMode>& fields) {
    fields.Extends<CameraMode>();
    fields.Add("Indent", &ShopCameraMode::Indent);
    fields.Add("CameraSpeed", &ShopCameraMode::CameraSpeed);
}

void ShopCameraMode::Init() {
    CameraMode::Init();
    PositionFinderInit();
}

void ShopCameraMode::SetCameraTarget(engine::Object* target) {
    Target = target;
    // With a null target the helper stays where it was, and the camera goes on easing towards it.
    PositionFinderInit();
}

void ShopCameraMode::PositionFinderInit() {
    if (!Target) return;
    if (!positionFinder) positionFinder = &World().Create("Position Finder");
    engine::Object& finder = *positionFinder;
    finder.SetParent(Target->Parent(), false);
    finder.SetLocalRotation(Target->LocalRotation());
    // Only y and z come from the target: one at local (0, 1, 3) puts the helper at (-2, 1, 3).
    // LookAt must follow, as the direction depends on this position.
    finder.SetLocalPosition({kFinderSide, Target->LocalPosition().y, Target->LocalPosition().z});
    finder.LookAt(Target->Position());
}

void ShopCameraMode::GameUpdate() {
    if (!positionFinder || !CameraStack) return;
    const engine::Vec3 at = Cam().Position();
    // At 0.01 a gap of 10 closes by 0.1 in the first frame and 0.099 in the next, so the steps
    // shrink as the camera gets near.
    Cam().SetPosition(at + (positionFinder->Position() - at) * engine::Clamp01(CameraSpeed));
    Cam().SetRotation(engine::Slerp(Cam().Rotation(), positionFinder->Rotation(), CameraSpeed));
}

void EmptyConfig::LoadDefault() {
    AddSet("Default")["Orthographic"] = std::make_unique<BoolParam>(false);
}

void EmptyCameraMode::Describe(engine::Fields<EmptyCameraMode>& fields) {
    fields.Extends<CameraMode>();
}

void EmptyCameraMode::Init() {
    CameraMode::Init();
    if (CameraStack) Cam().LookAt(cameraTarget);
    config = Get<EmptyConfig>();
}

}  // namespace game
