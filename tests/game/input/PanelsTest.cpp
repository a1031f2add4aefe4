/*
 * Tests the on-screen controls: which panel is shown, and how touches on pads, buttons and the
 * wheel reach the input axes and buttons. The fixture builds a canvas with an inactive controls
 * object; a test adds panels and widgets to it, and `StartManager` then activates the tree and
 * opens the first panel. Touches are posted at pixel positions, each followed by one frame, after
 * which the test reads the axes, the buttons or the state of the objects.
 */
#include <cmath>

#include <gmock/gmock.h>

#include "engine/input/InputEvent.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "game/input/panels/ControlPanel.h"
#include "game/input/panels/Controls.h"
#include "game/input/panels/ControlsPanelManager.h"
#include "game/input/touch/AxisTouchButton.h"
#include "game/input/touch/JoyPad.h"
#include "game/input/touch/LookControlsSwitcher.h"
#include "game/input/touch/TouchPad.h"
#include "game/input/touch/Wheel.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

using engine::Vec2;

/// Counts its openings and closings.
class CountingPanel : public ControlPanel {
public:
    int Opens = 0;
    int Closes = 0;
    void OnOpen() override { ++Opens; }
    void OnClose() override { ++Closes; }
};

TEST(Controls, EachVehicleKindHasItsLayoutAndBoatsPlanesAndAnyKeepTheShownOne) {
    const std::pair<VehicleType, ControlsType> cases[] = {
        {VehicleType::Car, ControlsType::Car},       {VehicleType::Motorbike, ControlsType::Moto},
        {VehicleType::Bicycle, ControlsType::Bike},  {VehicleType::Tank, ControlsType::Tank},
        {VehicleType::Copter, ControlsType::Copter}, {VehicleType::Mech, ControlsType::Mech},
        {VehicleType::Boat, ControlsType::None},     {VehicleType::Plane, ControlsType::None},
        {VehicleType::Any, ControlsType::None},      {VehicleType::None, ControlsType::None},
    };
    for (const auto& [vehicle, layout] : cases) {
        EXPECT_EQ(ControlsForVehicle(vehicle), layout) << static_cast<int>(vehicle);
    }
}

/// A canvas of 1920x1080 pixels, so that canvas units are pixels, with the game screen's controls on it.
class PanelsTest : public testing::Test {
protected:
    PanelsTest() : app(engine::ApplicationSettings{}) {
        app.Input().SetScreenSize({1920, 1080});
        engine::Object& ui = app.World().Create("UI");
        canvas = &ui.AddChild("Canvas");
        canvas->Add<engine::Rect>();
        canvas->Add<engine::Canvas>();
        engine::Object& game = canvas->AddChild("Game");
        game.Add<engine::Rect>().Stretch();
        controls = &game.AddChild("Controls");
        controls->Add<engine::Rect>().Stretch();
        // Kept inactive so that components added later do not start before a test has set their
        // fields.
        controls->SetActive(false);
    }

    // Adds a stretched panel under `parent`, or directly under the controls when it is null.
    template <class Panel = CountingPanel>
    Panel& AddPanel(const std::string& name, ControlsType type, engine::Object* parent = nullptr) {
        engine::Object& object = (parent ? *parent : *controls).AddChild(name);
        object.Add<engine::Rect>().Stretch();
        Panel& panel = object.Add<Panel>();
        panel.ControlsType = type;
        return panel;
    }
    ControlsPanelManager& StartManager(const ControlPanel& first) {
        auto& manager = controls->Add<ControlsPanelManager>();
        // FirstOpen is set before the activation, because the manager opens that panel as it
        // starts.
        manager.FirstOpen = &first.Owner();
        controls->SetActive(true);
        return manager;
    }
    void Frame() { app.World().Frame(1.0f / 60); }
    // A second call with the same finger is a move, as no lift lies between; the finger stays down
    // until `Lift`.
    void Touch(int finger, Vec2 at) {
        app.Input().Post(engine::TouchEvent{finger, at, true});
        Frame();
    }
    void Lift(int finger, Vec2 at) {
        app.Input().Post(engine::TouchEvent{finger, at, false});
        Frame();
    }
    /// A pointer target at a place, in canvas units from the bottom left.
    static engine::Object& Area(engine::Object& parent, const std::string& name, Vec2 at, Vec2 size) {
        engine::Object& area = parent.AddChild(name);
        engine::Rect& rect = area.Add<engine::Rect>();
        rect.PinTo({0, 0}, size, at);
        // With the pivot in the corner, `at` is the bottom left corner of the area: place (1600,
        // 100) with size (200, 200) covers 1600 to 1800 by 100 to 300.
        rect.Pivot = {0, 0};
        area.Add<engine::Image>();
        return area;
    }

    engine::Application app;
    engine::Object* canvas = nullptr;
    engine::Object* controls = nullptr;
};

TEST_F(PanelsTest, SwitchingShowsOnePanelAndItsOwnTypeChangesNothing) {
    CountingPanel& character = AddPanel("Character", ControlsType::Character);
    CountingPanel& car = AddPanel("Car", ControlsType::Car);
    StartManager(character);
    EXPECT_EQ(character.Opens, 1);
    EXPECT_FALSE(car.Owner().ActiveSelf());
    Controls::SetControlsByType(ControlsType::Character);
    EXPECT_EQ(character.Closes, 0);
    EXPECT_EQ(character.Opens, 1);
    Controls::SetControlsByVehicle(VehicleType::Car);
    EXPECT_EQ(character.Closes, 1);
    EXPECT_EQ(car.Opens, 1);
    EXPECT_TRUE(car.Owner().ActiveSelf());
    EXPECT_FALSE(character.Owner().ActiveSelf());
    Controls::SetControlsByVehicle(VehicleType::Boat);
    EXPECT_TRUE(car.Owner().ActiveSelf());
    // Unlike a boat, which has no layout and leaves the car's panel up, Tank is a layout, but no
    // panel here has that type, so asking for it throws.
    EXPECT_THROW(Controls::SetControlsByType(ControlsType::Tank), std::out_of_range);
}

TEST_F(PanelsTest, ASubPanelOpensItsCharacterPanelFirstAndIgnoresIndicesItLacks) {
    auto& character = AddPanel<SubPanelsController>("Character", ControlsType::Character);
    CountingPanel& onFoot = AddPanel("OnFoot", ControlsType::OnFoot, &character.Owner());
    CountingPanel& flying = AddPanel("OnFly", ControlsType::OnFly, &character.Owner());
    character.ControlPanels = {&onFoot.Owner(), &flying.Owner()};
    CountingPanel& car = AddPanel("Car", ControlsType::Car);
    StartManager(car);
    EXPECT_FALSE(character.Owner().ActiveSelf());

    // The car's panel is shown at this point, so the call has two steps: open the character panel,
    // then switch it to the sub panel at index 1, which closes the one at index 0.
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    EXPECT_TRUE(character.Owner().ActiveSelf());
    EXPECT_TRUE(flying.Owner().ActiveSelf());
    EXPECT_FALSE(onFoot.Owner().ActiveSelf());
    EXPECT_EQ(onFoot.Closes, 1);
    EXPECT_EQ(flying.Opens, 1);
    // 1 is already shown, while 2 and -1 lie outside the list of two. None of them may change the
    // index or open the panel again.
    for (int index : {1, 2, -1}) {
        character.OnOpen(index);
        EXPECT_EQ(character.currentPanelIndex, 1) << index;
        EXPECT_TRUE(flying.Owner().ActiveSelf()) << index;
        EXPECT_EQ(flying.Opens, 1) << index;
    }
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    EXPECT_TRUE(onFoot.Owner().ActiveSelf());
    EXPECT_FALSE(flying.Owner().ActiveSelf());
}

TEST_F(PanelsTest, AManagerWithoutAPanelToOpenFirstIsAnError) {
    engine::Object& empty = controls->AddChild("Empty");
    auto& manager = controls->Add<ControlsPanelManager>();
    manager.FirstOpen = &empty;
    // The expectations have to exist before the activation, since that is when the manager looks
    // for the panel and reports the error.
    const support::ExpectedLog checked("Check this GameObject for having 'ControlPanel' or 'MenuPanelManager'");
    const support::ExpectedLog raised("Can't find ControlPanel component or MenuPanelManager");
    controls->SetActive(true);
}

/// The look pad over the right half, the aim pad over the whole screen, and a fire area on the right.
class SwitcherTest : public PanelsTest {
protected:
    void SetUp() override {
        CharacterControlPanel& panel = AddPanel<CharacterControlPanel>("OnFoot", ControlsType::OnFoot);
        engine::Object& root = panel.Owner();
        look = &Area(root, "LookPad", {960, 0}, {960, 1080}).Add<TouchPad>();
        look->HorizontalAxisName = "Horizontal_R";
        look->VerticalAxisName = "Vertical_R";
        // The aim pad keeps its default axis names; the drag test reads its output from
        // Horizontal_R, the axis that the look pad was given.
        engine::Object& aimArea = root.AddChild("AimPad");
        aimArea.Add<engine::Rect>().Stretch();
        aim = &aimArea.Add<JoyPad>();
        aim->UsePad = true;
        aim->UseJoy = false;
        aim->PadControlStyle = ControlStyle::Look;
        switcher = &Area(root, "Fire", {1600, 100}, {200, 200}).Add<LookControlsSwitcher>();
        switcher->TouchPad = look;
        switcher->JoyPad = aim;
        switcher->InputButtons = {"Aim", "Fire"};
        panel.RotatePad = look;
        panel.AimJoystick = aim;
        StartManager(panel);
        // Lets the components start; from here on the look pad is enabled and the aim pad is not.
        Frame();
    }

    TouchPad* look = nullptr;
    JoyPad* aim = nullptr;
    LookControlsSwitcher* switcher = nullptr;
};

TEST_F(SwitcherTest, TheFireAreaTurnsItsFingerIntoTheAimPadAndHoldsItsButtons) {
    EXPECT_TRUE(look->Enabled());
    EXPECT_FALSE(aim->Enabled());
    // The middle of the fire area. The pads swap within this touch, so the same finger can go on
    // to drag the aim pad.
    Touch(0, {1700, 200});
    EXPECT_FALSE(look->Enabled());
    EXPECT_TRUE(aim->Enabled());
    EXPECT_TRUE(app.Input().GetButton("Aim"));
    EXPECT_TRUE(app.Input().GetButton("Fire"));
    Touch(0, {1700 + 19.2f, 200});
    // A pad in the Look style gives the finger's travel as a share of the width: 19.2 of 1920
    // pixels is 0.01.
    EXPECT_NEAR(app.Input().GetAxis("Horizontal_R"), 19.2f / 1920, 1e-6);
    Lift(0, {1700 + 19.2f, 200});
    EXPECT_TRUE(look->Enabled());
    EXPECT_FALSE(aim->Enabled());
    EXPECT_FALSE(app.Input().GetButton("Fire"));
    EXPECT_EQ(app.Input().GetAxis("Horizontal_R"), 0);
}

TEST_F(SwitcherTest, HidingTheFireAreaOrLosingFocusLetsGo) {
    Touch(0, {1700, 200});
    ASSERT_TRUE(app.Input().GetButton("Fire"));
    // No lift has been posted yet: hiding the area has to swap the pads back and release the
    // buttons by itself.
    switcher->Owner().SetActive(false);
    EXPECT_TRUE(look->Enabled());
    Frame();  // a press is kept until a physics step has seen it
    // A frame of 1/60 s is shorter than a physics step of about 0.02 s and may contain none, but
    // two frames together are longer than one step.
    Frame();
    EXPECT_FALSE(app.Input().GetButton("Fire"));
    Lift(0, {1700, 200});

    switcher->Owner().SetActive(true);
    Frame();
    Touch(1, {1700, 200});
    ASSERT_TRUE(app.Input().GetButton("Aim"));
    // Finger 1 stays down, so the release has to come from the loss of focus, and the pause that
    // follows must not hold it back.
    app.Input().Post(engine::FocusEvent{false});
    Frame();
    app.World().Pause(true);
    Frame();
    Frame();
    EXPECT_FALSE(app.Input().GetButton("Aim"));
    EXPECT_FALSE(aim->Enabled());
}

TEST_F(PanelsTest, AQuickAxisButtonReachesItsValueInThePressAndLetsGoInTheLift) {
    CountingPanel& car = AddPanel("Car", ControlsType::Car);
    auto& gas = Area(car.Owner(), "Gas", {1600, 100}, {200, 200}).Add<AxisTouchButton>();
    gas.axisName = "Vertical";
    gas.axisValue = 1;
    // Fast enough to cover the whole way between 0 and 1 in the one frame that `Touch` or `Lift`
    // runs.
    gas.responseSpeed = 1000;
    auto& brake = Area(car.Owner(), "Brake", {1300, 100}, {200, 200}).Add<AxisTouchButton>();
    brake.axisName = "Vertical";
    brake.axisValue = -1;
    brake.responseSpeed = 1000;
    StartManager(car);
    Frame();
    // The test does not set the pair; gas has found the other button that drives the same axis.
    EXPECT_EQ(gas.pairedWith.Get(), &brake);
    Touch(0, {1700, 200});
    EXPECT_FLOAT_EQ(app.Input().GetAxis("Vertical"), 1);
    Lift(0, {1700, 200});
    EXPECT_FLOAT_EQ(app.Input().GetAxis("Vertical"), 0);
    Touch(1, {1400, 200});
    EXPECT_FLOAT_EQ(app.Input().GetAxis("Vertical"), -1);
}

TEST_F(PanelsTest, AWheelTurnsWithTheFingerAndAFingerOnItsCentreTurnsNothing) {
    CountingPanel& car = AddPanel("Car", ControlsType::Car);
    // Spans 100 to 700 on both axes, so its middle is (400, 400), where the picture with a radius
    // of 200 is centred.
    engine::Object& area = Area(car.Owner(), "Wheel", {100, 100}, {600, 600});
    engine::Object& picture = area.AddChild("Picture");
    picture.Add<engine::Rect>().PinTo({0.5f, 0.5f}, {400, 400});
    Wheel& wheel = area.Add<Wheel>();
    wheel.WheelImage = picture.Get<engine::Rect>();
    StartManager(car);
    Frame();
    const Vec2 centre{400, 400};
    // The centre has no angle, so the first usable one comes with the move away from it. An angle
    // computed here as 0/0 would leave NaN in the axis, hence the check below.
    Touch(0, centre);
    Touch(0, centre + Vec2(0, 20));
    Touch(0, centre + Vec2(0, 40));
    EXPECT_FALSE(std::isnan(app.Input().GetAxis("Horizontal")));
    Lift(0, centre + Vec2(0, 40));
    // On the rim, a quarter turn anticlockwise: from the right side to the top.
    Touch(1, centre + Vec2(200, 0));
    // Nine moves of 10 degrees. The wheel adds up differences between angles that jump by 180
    // degrees at the vertical, so small steps are needed to tell a turn from a jump.
    for (int i = 1; i <= 9; ++i) {
        const float angle = 10.0f * i * engine::kDegToRad;
        Touch(1, centre + Vec2(std::cos(angle), std::sin(angle)) * 200.0f);
    }
    EXPECT_NEAR(wheel.Angle(), 90, 1);
    // The axis is the angle as a share of the 540 degree limit: 90 degrees give about 0.167.
    EXPECT_NEAR(app.Input().GetAxis("Horizontal"), 90.0f / 540, 0.01f);
    Lift(1, centre + Vec2(0, 200));
    // About 3.3 seconds, enough for the released wheel to come within 5 degrees of its middle.
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_NEAR(wheel.Angle(), 0, 5);  // it springs back by itself
}

}  // namespace
}  // namespace game
