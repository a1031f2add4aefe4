/*
 * Drives the input state with posted device events and direct widget calls, then reads it back by
 * button name, axis name or pointer. Presses are seen on two clocks: the rendered frame, moved on
 * by NextFrame, and the simulation step, bracketed by BeginStep and EndStep. Several tests turn on
 * how a press is carried from one clock to the other, and on who holds a button or owns the mouse
 * at the time.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace engine {
namespace {

class InputTest : public testing::Test {
protected:
    InputTest() {
        input.SetScreenSize({1000, 500});
        // The first key list of an axis pulls it down and the second pushes it up, so D reads as
        // 1. Look has no keys and follows the mouse.
        input.SetBindings({.Buttons = {{"Jump", {Key::Space}}, {"Fire", {Key::MouseLeft}}},
                           .Axes = {{"Horizontal", {Key::A}, {Key::D}}, {"Look", {}, {}, MouseAxis::X}}});
    }

    // Events posted before this call show in the queries made after it. The paused flag belongs to
    // the frame being ended, and it decides whether a press no step has seen is kept.
    void NextFrame(bool paused = false) {
        input.EndFrame(paused);
        input.BeginFrame();
    }

    bool StepSeesPress(std::string_view name) {
        input.BeginStep();
        const bool pressed = input.GetButtonDown(name);
        input.EndStep();
        return pressed;
    }

    // Both events fall into one frame, so a reader of the final key state alone would miss the
    // press.
    void Tap(Key key) {
        input.Post(KeyEvent{key, true});
        input.Post(KeyEvent{key, false});
    }

    Input input;
};

TEST_F(InputTest, KeysAndWidgetsWriteTheSameNames) {
    EXPECT_EQ(input.GetAxis("Nothing"), 0);
    EXPECT_FALSE(input.GetButton("Nothing"));

    input.SetAxis("Horizontal", 0.5f, this);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.5f);
    input.Post(KeyEvent{Key::D, true});
    NextFrame();
    // The held key gives the full 1, neither the widget's 0.5 nor a sum of 1.5.
    EXPECT_EQ(input.GetAxis("Horizontal"), 1);

    EXPECT_EQ(input.KeyLabel("Horizontal"), "A/D");
    EXPECT_EQ(input.KeyLabel("Jump"), "Space");
    EXPECT_EQ(input.KeyLabel("Look"), "");
}

TEST_F(InputTest, ATapBetweenStepsReachesExactlyOneStep) {
    Tap(Key::Space);
    NextFrame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    // The frame's own press edge has passed by now, but the button still counts as held until a
    // step has run.
    NextFrame();
    NextFrame();
    EXPECT_FALSE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButton("Jump")) << "no step has seen it yet";
    EXPECT_TRUE(StepSeesPress("Jump"));
    EXPECT_FALSE(StepSeesPress("Jump"));
    EXPECT_FALSE(input.GetButton("Jump"));
}

TEST_F(InputTest, PressesInAPauseAreNotSavedUp) {
    Tap(Key::Space);
    NextFrame(true);
    NextFrame(true);
    EXPECT_FALSE(input.GetButton("Jump"));
    EXPECT_FALSE(StepSeesPress("Jump"));
}

TEST_F(InputTest, AHiddenWidgetReleasesOnlyWhatItHolds) {
    // The addresses of these two locals name the holders, so they must differ; the values play no
    // part.
    const int stick = 0, pad = 0;
    input.PressButton("Aim", &stick);
    input.PressButton("Aim", &pad);
    input.SetAxis("Lean", 1, &stick);
    NextFrame(true);
    input.ReleaseAll(&stick);
    EXPECT_TRUE(input.GetButton("Aim"));
    EXPECT_EQ(input.GetAxis("Lean"), 0);
    input.ReleaseAll(&pad);
    EXPECT_TRUE(input.GetButtonUp("Aim"));
}

TEST_F(InputTest, LosingFocusLetsGoOfEverything) {
    input.Post(KeyEvent{Key::A, true});
    input.Post(TouchEvent{0, {5, 5}, true});
    input.PressButton("Aim", this);
    NextFrame();
    input.Post(FocusEvent{false});
    NextFrame(true);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
    EXPECT_FALSE(input.GetButton("Aim"));
    // The lost finger is still listed, marked as cancelled, so code following it can tell this
    // from a normal lift.
    EXPECT_EQ(input.FindPointer(0)->Phase, PointerPhase::Cancelled);
}

TEST_F(InputTest, TheFreeMouseIsAFingerAndAQuickClickLastsTwoFrames) {
    input.Post(MouseMoveEvent{{30, 40}, {30, 40}});
    Tap(Key::MouseLeft);
    NextFrame();
    ASSERT_EQ(input.Pointers().size(), 1u);
    EXPECT_EQ(input.Pointers()[0].Phase, PointerPhase::Began);
    EXPECT_EQ(input.Pointers()[0].Position, glm::vec2(30, 40));
    // While the cursor is free the click goes to the pointer list and not to the bound button, and
    // the movement does not turn Look.
    EXPECT_FALSE(input.GetButton("Fire"));
    EXPECT_EQ(input.GetAxis("Look"), 0);
    NextFrame();
    EXPECT_EQ(input.Pointers()[0].Phase, PointerPhase::Ended);
    NextFrame();
    EXPECT_TRUE(input.Pointers().empty());
}

TEST_F(InputTest, TheCapturedMouseLooksAndFiresUntilAltIsHeld) {
    input.Post(KeyEvent{Key::MouseLeft, true});
    NextFrame();
    input.RequestCursorCapture(true);
    NextFrame();
    // The button was already down when the capture began, so it must be let go and pressed again
    // before it fires.
    EXPECT_FALSE(input.GetButton("Fire")) << "that press belonged to the menu";

    input.Post(KeyEvent{Key::MouseLeft, false});
    NextFrame();
    input.Post(KeyEvent{Key::MouseLeft, true});
    input.Post(MouseMoveEvent{{}, {100, 0}});
    NextFrame();
    EXPECT_TRUE(input.GetButton("Fire"));
    EXPECT_FLOAT_EQ(input.GetAxis("Look"), 0.1f);
    EXPECT_TRUE(input.Pointers().empty());

    input.Post(KeyEvent{Key::Alt, true});
    NextFrame(true);
    EXPECT_FALSE(input.CursorCaptured());
    EXPECT_FALSE(input.GetButton("Fire"));
    EXPECT_EQ(input.GetAxis("Look"), 0);
}

TEST_F(InputTest, FingersAndTheWheelPinch) {
    input.Post(TouchEvent{0, {0, 0}, true});
    input.Post(TouchEvent{1, {100, 0}, true});
    NextFrame();
    input.Post(TouchEvent{1, {70, 0}, true});
    NextFrame();
    // The fingers close from 100 apart to 70, and closing counts as positive. A wheel turn of 1
    // acts like fingers spreading.
    EXPECT_FLOAT_EQ(input.Pinch(), 30);
    input.Post(WheelEvent{1});
    NextFrame();
    EXPECT_LT(input.Pinch(), 0);
}

}  // namespace
}  // namespace engine
