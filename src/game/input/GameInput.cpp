/*
 * Input presets turn axes and buttons into values in slots indexed by InputType. ThirdPersonInput
 * and FPSInput read their sources in UpdateInput and store through SetInput, which passes over
 * disabled slots; both send movement through padFilter first. CustomInput stores through its own
 * Write, straight into the slots of an InputManager. Waypoint questions go to a finder kept in
 * application state, and fail until one has been set.
 */
#include "game/input/GameInput.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "game/input/InputManager.h"
#include "game/input/InputWrapper.h"
#include "game/input/panels/Controls.h"

namespace game {

REGISTER_TYPE(ThirdPersonInput);
REGISTER_TYPE(FPSInput);
REGISTER_TYPE(CustomInput);

namespace {

/// The application's answer to waypoint questions.
struct WaypointSource {
    GameInput::WaypointFinder Finder;
};

/// One threshold for the axes that stand in for buttons.
constexpr float kAxisPressed = 0.5f;

}  // namespace

void GameInput::Describe(engine::Fields<GameInput>& fields) {
    // After the manager, which collects its presets as it is created.
    fields.Order(-9);
}

void GameInput::SetInput(InputArray& inputs, InputType type, const InputValue& value) {
    Input& slot = inputs[static_cast<size_t>(type)];
    // A disabled slot keeps both its old value and its Valid flag.
    if (!slot.Enabled) return;
    slot.Value = value;
    slot.Valid = true;
}

bool GameInput::FindWaypointPosition(engine::Vec2 mousePos, engine::Vec3& pos) {
    // Zeroed first, so the caller gets a defined position even when no finder is set and the
    // result is false.
    pos = engine::kZero;
    const WaypointSource* source = engine::App().FindState<WaypointSource>();
    return source && source->Finder && source->Finder(mousePos, pos);
}

void GameInput::SetWaypointFinder(WaypointFinder finder) {
    engine::App().State<WaypointSource>().Finder = std::move(finder);
}

void ThirdPersonInput::UpdateInput(InputArray& inputs) {
    engine::Vec2 rotate{Controls::GetAxis(HorizontalRName), Controls::GetAxis(VerticalRName)};
    SetInput(inputs, InputType::Rotate, rotate);
    // The mouse steps in only while the stick is at rest and the cursor is captured; its values
    // then overwrite the stick's in the same slot. Comparing the squared length saves a square
    // root.
    if (engine::SqrLength(rotate) < engine::kSmallestFloat && engine::App().Input().CursorCaptured()) {
        rotate = {Controls::GetAxis(MouseXName), Controls::GetAxis(MouseYName)};
        SetInput(inputs, InputType::Rotate, rotate);
    }
    SetInput(inputs, InputType::Reset, Controls::GetButton(ResetName));
    // The sample goes in before the value is read, so Move already reflects this update. The
    // filter is fed even while the Move slot is disabled, since SetInput checks that only
    // afterwards.
    padFilter.AddSample({Controls::GetAxis(HorizontalName), Controls::GetAxis(VerticalName)});
    SetInput(inputs, InputType::Move, padFilter.GetValue());

    constexpr std::pair<InputType, const char*> kButtons[] = {
        {InputType::Aim, AimName},      {InputType::Fire, FireName},       {InputType::Crouch, CrouchName},
        {InputType::Walk, WalkName},    {InputType::Jump, JumpName},       {InputType::Sprint, SprintName},
        {InputType::MeleeArm, JabName}, {InputType::MeleeFoot, CrossName}, {InputType::ShootRope, ShootRopeName},
        {InputType::Fly, FlyName},      {InputType::Action, ActionName},
    };
    // A further button needs only a row in the table, as each goes through the same SetInput call.
    for (const auto& [type, name] : kButtons) SetInput(inputs, type, Controls::GetButton(name));
}

void FPSInput::Describe(engine::Fields<FPSInput>& fields) {
    fields.Add("AlwaysAim", &FPSInput::AlwaysAim);
}

void FPSInput::UpdateInput(InputArray& inputs) {
    // The axis names are shared with ThirdPersonInput, but the values come through InputWrapper
    // instead of Controls.
    engine::Vec2 rotate{InputWrapper::GetAxis(ThirdPersonInput::HorizontalRName),
                        InputWrapper::GetAxis(ThirdPersonInput::VerticalRName)};
    SetInput(inputs, InputType::Rotate, rotate);
    if (engine::SqrLength(rotate) < engine::kSmallestFloat && engine::App().Input().CursorCaptured()) {
        rotate = {InputWrapper::GetAxis(ThirdPersonInput::MouseXName),
                  InputWrapper::GetAxis(ThirdPersonInput::MouseYName)};
        SetInput(inputs, InputType::Rotate, rotate);
    }
    padFilter.AddSample({InputWrapper::GetAxis(ThirdPersonInput::HorizontalName),
                         InputWrapper::GetAxis(ThirdPersonInput::VerticalName)});
    SetInput(inputs, InputType::Move, padFilter.GetValue());
    // AlwaysAim short-circuits the test, so neither the axis nor the button is read while it is
    // set. The axis must exceed the threshold: exactly 0.5 does not count as pressed.
    SetInput(inputs, InputType::Aim,
             AlwaysAim || InputWrapper::GetAxis("Aim") > kAxisPressed || InputWrapper::GetButton("Aim"));
    SetInput(inputs, InputType::Fire, InputWrapper::GetAxis("Fire") > kAxisPressed || InputWrapper::GetButton("Fire"));
    SetInput(inputs, InputType::Crouch,
             engine::App().Input().GetKey(engine::Key::C) || InputWrapper::GetButton("Crouch"));
    SetInput(inputs, InputType::Walk, InputWrapper::GetButton("Walk"));
    SetInput(inputs, InputType::Jump, InputWrapper::GetButton("Jump"));
    SetInput(inputs, InputType::Sprint, InputWrapper::GetButton("Sprint"));
}

void CustomInput::Describe(engine::Fields<CustomInput>& fields) {
    fields.Operation("OnAim", &CustomInput::OnAim);
    fields.Operation("OnFire", &CustomInput::OnFire);
    fields.Operation("OnCrouch", &CustomInput::OnCrouch);
    fields.Operation("OnWalk", &CustomInput::OnWalk);
    fields.Operation("OnSprint", &CustomInput::OnSprint);
    fields.Operation("OnJump", &CustomInput::OnJump);
    fields.Operation("OnDie", &CustomInput::OnDie);
    fields.Operation("OnZoom", &CustomInput::OnZoom);
}

void CustomInput::OnWaypoint(engine::Vec3 /*ignored*/) {
    engine::Vec3 found;
    // The position comes from the mouse, not from the argument. When the lookup fails nothing is
    // written, so the slot keeps its previous waypoint.
    if (FindWaypointPosition(engine::App().Input().MousePosition(), found)) Write(InputType::WaypointPos, found);
}

void CustomInput::Write(InputType type, const InputValue& value) {
    InputManager* own = Get<InputManager>();
    // A manager on the same object takes precedence over the shared instance. The slot is held by
    // reference, so the two assignments below change the manager's own data; Enabled is not
    // consulted here, unlike in SetInput.
    Input& slot = (own ? *own : InputManager::Instance()).GetInput(type);
    slot.Value = value;
    slot.Valid = true;
}

}  // namespace game
