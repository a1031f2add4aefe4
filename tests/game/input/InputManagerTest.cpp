/*
 * Drives the input manager with key events and checks the slots that the presets fill. A test
 * builds a manager, usually beside preset components on one input object, posts keys, then runs
 * `Frame`, which advances the world first and updates the slots after. A slot carries a valid flag
 * besides its value, and reading an invalid one yields the caller's default.
 */
#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Node.h"
#include "engine/input/InputEvent.h"
#include "engine/runtime/BindingsFile.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/input/GameInput.h"
#include "game/input/InputManager.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec2;

/// An application with the shipped key table, to press keys into the slots.
class InputManagerTest : public testing::Test {
protected:
    InputManagerTest() : app(engine::ApplicationSettings{{UPDRAFT_CONTENT}}) {
        // The table is read through the application's own assets, so the application has to exist
        // first.
        app.Input().SetBindings(engine::ReadBindings(app.Assets().Yaml("input/bindings.yaml")));
    }

    /// A rig whose input object carries the given presets, then the manager.
    template <class... Presets>
    InputManager& MakeManager() {
        // The presets go on before the manager, in the order of the template arguments.
        engine::Object& input = app.World().Create("GameCamera").AddChild("CameraInput");
        (input.Add<Presets>(), ...);
        return input.Add<InputManager>();
    }

    /// A frame in which the director updates the slots.
    void Frame(InputManager& manager) {
        // The world advances first so that the posted keys are in effect when the manager reads
        // them.
        app.World().Frame(1.0f / 60);
        manager.GameUpdate();
    }
    // No release is posted in these tests, so a key stays held to the end of its test.
    void Press(Key key) { app.Input().Post(engine::KeyEvent{key, true}); }

    engine::Application app;
};

TEST_F(InputManagerTest, AManagerMadeOnDemandHasNoPresetAndLeavesEverySlotInvalid) {
    InputManager& made = InputManager::Instance();
    EXPECT_EQ(made.Owner().Name, "CameraInput");
    EXPECT_EQ(made.Owner().Parent()->Name, "GameCamera");
    EXPECT_EQ(&InputManager::Instance(), &made);
    EXPECT_EQ(made.GetInputPresetCurrent(), nullptr);
    Press(Key::Space);
    Frame(made);
    // The manager itself is valid even with no preset; only its slots are not.
    EXPECT_TRUE(made.IsValid);
    for (const Input& slot : made.GetInputArray()) EXPECT_FALSE(slot.Valid) << static_cast<int>(slot.Type);
    EXPECT_FALSE(made.GetInput<bool>(InputType::Jump, false));
}

TEST_F(InputManagerTest, TheThirdPersonPresetWritesHeldButtonsAndAZeroTurnWhenTheStickRests) {
    InputManager& manager = MakeManager<ThirdPersonInput>();
    Press(Key::Space);
    Press(Key::Shift);
    Frame(manager);
    EXPECT_TRUE(manager.IsOn(InputType::Jump));
    EXPECT_TRUE(manager.IsOn(InputType::Sprint));
    EXPECT_FALSE(manager.IsOn(InputType::Fire));
    EXPECT_TRUE(manager.GetInput(InputType::Fire).Valid);  // written false, not left out
    EXPECT_TRUE(manager.GetInput(InputType::Rotate).Valid);
    // The default of (9, 9) differs from the expected zero, so a slot that had not been written
    // would show.
    EXPECT_EQ(manager.GetInput<Vec2>(InputType::Rotate, {9, 9}), Vec2(0, 0));
    EXPECT_FALSE(manager.GetInput(InputType::Die).Valid);  // this preset never writes it
}

TEST_F(InputManagerTest, MovementIsSmoothedOverFramesByThePadFilter) {
    InputManager& manager = MakeManager<ThirdPersonInput>();
    Press(Key::W);
    Frame(manager);
    const float first = manager.GetInput<Vec2>(InputType::Move, {}).y;
    Frame(manager);
    const float second = manager.GetInput<Vec2>(InputType::Move, {}).y;
    // W asks for 1, but the filter still averages in the rest before it, so the value climbs from
    // frame to frame; after twelve frames in all it is 1.
    EXPECT_GT(first, 0.2f);
    EXPECT_LT(first, 1);
    EXPECT_GT(second, first);
    for (int i = 0; i < 10; ++i) Frame(manager);
    EXPECT_FLOAT_EQ(manager.GetInput<Vec2>(InputType::Move, {}).y, 1);
}

TEST_F(InputManagerTest, ASwitchedOffGroupReadsAsItsDefaultsWhileItsButtonsAreHeld) {
    InputManager& manager = MakeManager<ThirdPersonInput>();
    manager.EnableInputGroup(InputGroup::Character, false);
    Press(Key::Space);
    Press(Key::W);
    Frame(manager);
    EXPECT_FALSE(manager.GetInput(InputType::Jump).Valid);
    EXPECT_FALSE(manager.GetInput<bool>(InputType::Jump, false));
    EXPECT_TRUE(manager.GetInput(InputType::Move).Valid);  // the camera group stays on
    // None names no group, so switching it on leaves Character off. Space is still held, which
    // lets Jump return once All is switched on, with no new press.
    manager.EnableInputGroup(InputGroup::None, true);
    Frame(manager);
    EXPECT_FALSE(manager.GetInput(InputType::Jump).Valid);
    manager.EnableInputGroup(InputGroup::All, true);
    Frame(manager);
    EXPECT_TRUE(manager.IsOn(InputType::Jump));
}

TEST_F(InputManagerTest, APresetNoComponentProvidesChangesNothing) {
    InputManager& manager = MakeManager<ThirdPersonInput, CustomInput>();
    // Only ThirdPersonInput and CustomInput sit on the object, so the request for FPS is dropped
    // and the field keeps its value.
    manager.SetInputPreset(InputPreset::FPS);
    EXPECT_EQ(manager.InputPreset, InputPreset::ThirdPerson);
    EXPECT_EQ(manager.GetInputPresetCurrent()->PresetType(), InputPreset::ThirdPerson);
    // The designer's field may change the preset while playing.
    manager.InputPreset = InputPreset::Custom;
    // A direct write to the field is picked up when the manager next updates.
    Frame(manager);
    EXPECT_EQ(manager.GetInputPresetCurrent()->PresetType(), InputPreset::Custom);
}

TEST_F(InputManagerTest, ACustomPresetsWritesStayValidAndIgnoreTheGroups) {
    InputManager& manager = MakeManager<CustomInput>();
    manager.SetInputPreset(InputPreset::Custom);
    auto& custom = *manager.Owner().Get<CustomInput>();
    manager.EnableInputGroup(InputGroup::All, false);
    // Written once and not repeated: three updates with all groups off have to leave the values in
    // place.
    custom.OnJump(true);
    custom.OnMove({0.5f, -1});
    for (int i = 0; i < 3; ++i) Frame(manager);
    EXPECT_TRUE(manager.IsOn(InputType::Jump));
    EXPECT_EQ(manager.GetInput<Vec2>(InputType::Move, {}), Vec2(0.5f, -1));
    // Without a camera to ask, no waypoint is found, and the slot is left as it was.
    custom.OnWaypoint({});
    EXPECT_FALSE(manager.GetInput(InputType::WaypointPos).Valid);
}

}  // namespace
}  // namespace game
