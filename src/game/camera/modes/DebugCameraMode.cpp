/*
 * Steers a free camera from mouse and keyboard, holding its direction as the two angles rotX and
 * rotY. Each PostUpdate turns the angles if the cursor is captured, moves the camera along its
 * axes and then writes the direction back from the angles. The angles must therefore match the
 * camera before the first update, which is why activation reads them with a zero input.
 */
#include "game/camera/modes/DebugCameraMode.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/utils/Math.h"
#include "game/input/panels/Controls.h"

namespace game {

REGISTER_TYPE(DebugConfig);
REGISTER_TYPE(DebugCameraMode);

namespace {

constexpr float kTurnScale = 0.01f;
constexpr float kMoveScale = 10;

}  // namespace

void DebugConfig::LoadDefault() {
    ParamSet& set = AddSet("Default");
    set["FOV"] = std::make_unique<RangeParam>(60, 20, 100);
    set["Orthographic"] = std::make_unique<BoolParam>(false);
    set["RotationSpeedX"] = std::make_unique<RangeParam>(8, 0, 10);
    set["RotationSpeedY"] = std::make_unique<RangeParam>(5, 0, 10);
    set["MoveSpeed"] = std::make_unique<RangeParam>(0.5f, 0, 1);
}

void DebugCameraMode::Describe(engine::Fields<DebugCameraMode>& fields) {
    fields.Extends<CameraMode>();
}

void DebugCameraMode::Init() {
    CameraMode::Init();
    if (CameraStack) Cam().LookAt(cameraTarget);
    config = Get<DebugConfig>();
}

void DebugCameraMode::OnActivate() {
    CameraMode::OnActivate();
    if (!Target) return;
    cameraTarget = Target->Position();
    // A zero input adds no turn but loads rotX and rotY from the camera; without it an update with
    // a free cursor would write stale angles over the view.
    RotateCamera({0, 0});
}

engine::Vec3 DebugCameraMode::MoveDirection(bool forward, bool back, bool left, bool right, const engine::Vec3& ahead,
                                            const engine::Vec3& side) {
    engine::Vec3 move = engine::kZero;
    // Opposite keys cancel out. Ahead and side together add up to a length of about 1.41, which
    // normalizing brings back to 1, so a diagonal is no faster than a straight line.
    if (forward) move += ahead;
    if (back) move -= ahead;
    if (left) move -= side;
    if (right) move += side;
    return engine::Normalized(move);
}

void DebugCameraMode::RotateCamera(engine::Vec2 input) {
    if (!config || !CameraStack) return;
    // Turning starts from where the camera looks now, not from the angles of the last call. At the
    // default speed of 8, a horizontal input of 1 adds 0.08 radians of yaw.
    Math::ToSpherical(Cam().Forward(), rotX, rotY);
    rotY += input.y * config->GetFloat("RotationSpeedY") * kTurnScale;
    rotX += input.x * config->GetFloat("RotationSpeedX") * kTurnScale;
}

void DebugCameraMode::PostUpdate() {
    if (!config || !CameraStack) return;
    Cam().SetFieldOfView(config->GetFloat("FOV"));
    if (engine::App().Input().CursorCaptured()) {
        RotateCamera({Controls::GetAxis("Mouse X"), Controls::GetAxis("Mouse Y")});
    }
    // Moving comes before the new direction is written, so the keys act along the view as it was
    // before this frame's turn.
    MoveCamera();
    Cam().SetForward(Math::ToCartesian(rotX, rotY));
}

void DebugCameraMode::MoveCamera() {
    const engine::Input& input = engine::App().Input();
    const engine::Vec3 move =
        MoveDirection(input.GetKey(engine::Key::W), input.GetKey(engine::Key::S), input.GetKey(engine::Key::A),
                      input.GetKey(engine::Key::D), Cam().Forward(), Cam().Right());
    // At the default MoveSpeed of 0.5 this is 5 units a second, or 0.1 in a 0.02 s frame.
    Cam().SetPosition(Cam().Position() + move * (config->GetFloat("MoveSpeed") * DeltaTime() * kMoveScale));
}

}  // namespace game
