#include <gmock/gmock.h>

#include "Layouts.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/input/InputManager.h"
#include "game/input/panels/Controls.h"
#include "game/input/panels/ControlsPanelManager.h"
#include "game/input/touch/JoyPad.h"
#include "game/input/touch/Joystick.h"
#include "game/input/touch/TouchPad.h"
#include "game/ui/panels/SubCharacterPanel.h"
#include "support/PlayTest.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec2;

/// The on-screen controls of the playground at 1280x720, where a canvas unit is two thirds of a pixel.
class ControlsPlayTest : public support::PlayTest {
protected:
    static constexpr Vec2 kStick{200, 187};  ///< the movement stick's centre
    static constexpr Vec2 kLook{800, 500};   ///< somewhere on the look pad
    static constexpr Vec2 kFire{1113, 167};  ///< the fire button
    static constexpr Vec2 kJump{1200, 333};

    void SetUp() override { Launch("Playground"); }

    engine::Input& Input() const { return App().Input(); }
    /// Drags a finger from where it is by `step` each frame.
    void Drag(int finger, Vec2 from, Vec2 step, int frames) {
        for (int i = 1; i <= frames; ++i) {
            Touch(finger, from + step * static_cast<float>(i));
            Frames(1);
        }
    }
};

TEST_F(ControlsPlayTest, ThreeFingersMoveLookAndFireAtOnce) {
    Touch(0, kStick);
    Touch(1, kLook);
    Touch(2, kFire);
    Frames(1);
    Vec2 look{0, 0};
    Vec2 turned{0, 0};
    InputManager& slots = InputManager::Instance();
    for (int i = 1; i <= 8; ++i) {
        Touch(0, kStick + Vec2(0, 12.0f * i));
        Touch(1, kLook + Vec2(10.0f * i, 0));
        Frames(1);
        look.x += Input().GetAxis("Horizontal_R");
        turned += slots.GetInput<Vec2>(InputType::Rotate, {0, 0});
        EXPECT_TRUE(Input().GetButton("Fire")) << i;
        EXPECT_TRUE(slots.IsOn(InputType::Fire)) << i;
    }
    // The slots that the hero and the camera read have all three at once.
    EXPECT_GT(slots.GetInput<Vec2>(InputType::Move, {0, 0}).y, 0.3f);
    EXPECT_NEAR(turned.x, 8 * 10.0f / 1280, 1e-6);
    Screenshot("three-fingers");
    EXPECT_GT(Input().GetAxis("Vertical"), 0.5f);
    EXPECT_NEAR(Input().GetAxis("Horizontal"), 0, 1e-3);
    // The look pad gives each frame's movement as a share of the larger screen side, as the mouse does.
    EXPECT_NEAR(look.x, 8 * 10.0f / 1280, 1e-6);
    EXPECT_TRUE(Input().GetButton("Fire"));

    Lift(0, kStick + Vec2(0, 96));
    Lift(1, kLook + Vec2(80, 0));
    Lift(2, kFire);
    Frames(2);
    EXPECT_EQ(Input().GetAxis("Vertical"), 0);
    EXPECT_EQ(Input().GetAxis("Horizontal_R"), 0);
    EXPECT_FALSE(Input().GetButton("Fire"));
}

TEST_F(ControlsPlayTest, KeysAndTheCapturedMouseDoTheSame) {
    Frames(1);
    EXPECT_TRUE(Input().CursorCaptured());
    Press(Key::W);
    Press(Key::MouseLeft);
    MoveMouse({64, -32});
    Frames(1);
    EXPECT_EQ(Input().GetAxis("Vertical"), 1);
    EXPECT_FLOAT_EQ(Input().GetAxis("Horizontal_R"), 64.0f / 1280);
    EXPECT_FLOAT_EQ(Input().GetAxis("Vertical_R"), -32.0f / 1280);
    EXPECT_TRUE(Input().GetButton("Fire"));
    InputManager& slots = InputManager::Instance();
    EXPECT_EQ(slots.GetInput<Vec2>(InputType::Rotate, {0, 0}), Vec2(64.0f / 1280, -32.0f / 1280));
    EXPECT_TRUE(slots.IsOn(InputType::Fire));
    EXPECT_GT(slots.GetInput<Vec2>(InputType::Move, {0, 0}).y, 0.3f);
    // Alt frees the mouse: it stops looking and firing, and the keys go on.
    Press(Key::Alt);
    MoveMouse({64, 0});
    Frames(1);
    EXPECT_FALSE(Input().CursorCaptured());
    EXPECT_EQ(Input().GetAxis("Horizontal_R"), 0);
    EXPECT_FALSE(Input().GetButton("Fire"));
    EXPECT_EQ(Input().GetAxis("Vertical"), 1);
}

TEST_F(ControlsPlayTest, NoButtonSticksWhenThePanelChangesOrTheWindowLosesFocus) {
    Touch(0, kJump);
    Touch(1, kStick);
    Frames(1);
    Drag(1, kStick, {20, 0}, 5);
    ASSERT_TRUE(Input().GetButton("Jump"));
    ASSERT_GT(Input().GetAxis("Horizontal"), 0.5f);
    // Getting into a car shows its panel; the fingers stay down, but nothing they held is held any more.
    Controls::SetControlsByType(ControlsType::Car);
    Frames(1);
    EXPECT_FALSE(Input().GetButton("Jump"));
    EXPECT_EQ(Input().GetAxis("Horizontal"), 0);
    Screenshot("car");
    Lift(0, kJump);
    Lift(1, kStick + Vec2(100, 0));
    Frames(1);

    Controls::SetControlsByType(ControlsType::Character);
    Touch(0, kFire);
    Press(Key::Space);
    Frames(1);
    ASSERT_TRUE(Input().GetButton("Fire"));
    ASSERT_TRUE(Input().GetButton("Jump"));
    Focus(false);
    Frames(1);
    EXPECT_FALSE(Input().GetButton("Fire"));
    EXPECT_FALSE(Input().GetButton("Jump"));
    Focus(true);
    Frames(2);
    EXPECT_FALSE(Input().GetButton("Fire"));
    EXPECT_FALSE(Input().GetButton("Jump"));
}

TEST_F(ControlsPlayTest, EveryLayoutShowsAloneWithTheKeysOnItsControls) {
    ControlsPanelManager* manager = ControlsPanelManager::Instance();
    ASSERT_NE(manager, nullptr);
    for (const auto& [type, name] : kPlayedLayouts) {
        Controls::SetControlsByType(type);
        Seconds(1.2f);
        engine::Object* shown = manager->GetControlPanel(type);
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_TRUE(shown->ActiveInHierarchy()) << name;
        for (const auto& [other, otherName] : kPlayedLayouts) {
            if (other == type) continue;
            EXPECT_FALSE(manager->GetControlPanel(other)->ActiveInHierarchy()) << otherName;
        }
        Screenshot(name);
    }
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    Frames(1);
    EXPECT_TRUE(manager->GetControlPanel(ControlsType::OnFly)->ActiveInHierarchy());
    EXPECT_FALSE(manager->GetControlPanel(ControlsType::OnFoot)->ActiveInHierarchy());
    Screenshot("flying");
}

TEST_F(ControlsPlayTest, TheIndoorCharactersLayoutMovesAndLooksAndGoesQuietWhenAnotherShows) {
    ControlsPanelManager* manager = ControlsPanelManager::Instance();
    ASSERT_NE(manager, nullptr);
    Controls::SetControlsByType(ControlsType::CharacterIndoor);
    Seconds(1.2f);
    auto* panel = manager->GetControlPanel(ControlsType::CharacterIndoor)->Get<SubCharacterPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(manager->ActivePanel(), panel);
    EXPECT_FALSE(panel->AimJoystick->Enabled()) << "until the aim button asks for it";
    EXPECT_TRUE(panel->RotatePad->Enabled());
    EXPECT_TRUE(panel->MoveJoystick->Enabled());

    Touch(0, kStick);
    Touch(1, kLook);
    Frames(1);
    float look = 0;
    for (int i = 1; i <= 8; ++i) {
        Touch(0, kStick + Vec2(0, 12.0f * i));
        Touch(1, kLook + Vec2(10.0f * i, 0));
        Frames(1);
        look += Input().GetAxis("Horizontal_R");
    }
    EXPECT_GT(Input().GetAxis("Vertical"), 0.5f);
    EXPECT_NEAR(look, 8 * 10.0f / 1280, 1e-6);
    Screenshot("indoor");
    Lift(0, kStick + Vec2(0, 96));
    Lift(1, kLook + Vec2(80, 0));
    Frames(1);

    // Closing switches the stick and the aim pad off and hides the panel. (Its aim button, going with it, hands the
    // look back to the pad, which a hidden panel does not hear.)
    Controls::SetControlsByType(ControlsType::Car);
    EXPECT_FALSE(panel->AimJoystick->Enabled());
    EXPECT_FALSE(panel->MoveJoystick->Enabled());
    Seconds(1.2f);
    EXPECT_FALSE(panel->Owner().ActiveInHierarchy());
    Controls::SetControlsByType(ControlsType::CharacterIndoor);
    Seconds(1.2f);
    EXPECT_FALSE(panel->AimJoystick->Enabled()) << "shown again as it was first";
    EXPECT_TRUE(panel->RotatePad->Enabled());
    EXPECT_TRUE(panel->MoveJoystick->Enabled());
}

}  // namespace
}  // namespace game
