/*
 * Drives sliders, buttons, toggles, scroll views, drop-downs, groups, masks and layouts with
 * made-up touches and keys, and checks what they report and what they draw. The fixture owns an
 * application with one canvas. A test places objects on it, runs a frame, then posts input and
 * runs more frames by hand. Posted input takes effect in the next frame, so whatever is posted
 * between two frames arrives together. `Listening` records the pointer events and wired calls that
 * reach an object.
 */
#include <gmock/gmock.h>

#include "engine/assets/Material.h"
#include "engine/core/Fields.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Rect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "support/ExpectedLog.h"
#include "support/Near.h"

namespace engine {
namespace {

/// Counts what reaches it, and takes wired calls.
class Listening : public Component,
                  public PointerDownHandler,
                  public PointerUpHandler,
                  public PointerClickHandler,
                  public PointerExitHandler {
public:
    int Downs = 0, Ups = 0, Clicks = 0, Exits = 0, Pings = 0;
    float Total = 0;
    // Shares the record of the latest press, so a test can look at it after the handler has
    // returned.
    std::shared_ptr<PointerEvent> Kept;
    bool PassDownOn = false;

    // Gives the two methods the names by which wired calls find them.
    static void Describe(Fields<Listening>& fields) {
        fields.Operation("Ping", &Listening::Ping);
        fields.Operation("Add", &Listening::Add);
    }
    void Ping() { ++Pings; }
    void Add(float value) { Total += value; }

    void OnPointerDown(PointerEvent& event) override {
        ++Downs;
        Kept = event.Share();
        // Hands the press on from the owner to a handler above it. Without this the press stops at
        // this object.
        if (PassDownOn) Ui::PassOn(Owner(), event, &PointerDownHandler::OnPointerDown);
    }
    void OnPointerUp(PointerEvent&) override { ++Ups; }
    void OnPointerClick(PointerEvent&) override { ++Clicks; }
    void OnPointerExit(PointerEvent&) override { ++Exits; }
};
REGISTER_TYPE(Listening);

/// A canvas at 1920x1080 pixels, so that canvas units are pixels, and fingers on it.
class WidgetTest : public testing::Test {
protected:
    // The canvas is made before any test body runs. The pointer to it stays usable because the
    // application that owns the object lives as long as the fixture.
    WidgetTest() : app(ApplicationSettings{{UPDRAFT_CONTENT}}) {
        app.Input().SetScreenSize({1920, 1080});
        canvas = &app.World().Create("Canvas");
        canvas->Add<Rect>();
        canvas->Add<Canvas>();
    }

    /// A rectangle pinned by its bottom left corner to the parent's.
    static Object& Place(Object& parent, std::string name, Vec2 at, Vec2 size, bool target = true) {
        // With the pivot at the bottom left too, `at` is where that corner lands. The `Image`
        // gives the object something to draw and pointers something to hit, so plain containers
        // pass false for `target`.
        Object& object = parent.AddChild(std::move(name));
        object.Add<Rect>().PinTo({0, 0}, size, at);
        object.Get<Rect>()->Pivot = {0, 0};
        if (target) object.Add<Image>();
        return object;
    }

    // The track is 400 wide, so a finger at x sets (x - left edge) / 400 of the range. On a slider
    // at 100, a touch at 110 gives 10 / 400 = 0.025.
    Slider& MakeSlider(Object& parent, Vec2 at) {
        Object& slider = Place(parent, "Slider", at, {400, 40});
        Object& handle = Place(slider, "Handle", {0, 0}, {20, 40});
        Slider& widget = slider.Add<Slider>();
        widget.Handle = handle.Get<Rect>();
        return widget;
    }

    void Frame() { app.World().Frame(1.0f / 60); }
    // Posts the finger as down and runs one frame. Calling it again with the same finger is a
    // move, not a new press.
    void Touch(int finger, Vec2 where) {
        app.Input().Post(TouchEvent{finger, where, true});
        Frame();
    }
    void Lift(int finger, Vec2 where) {
        app.Input().Post(TouchEvent{finger, where, false});
        Frame();
    }
    // Presses at `from`, then takes `frames` equal steps with a frame for each, so the count sets
    // the speed. The finger is still down at the end, and the caller lifts it.
    void Drag(int finger, Vec2 from, Vec2 to, int frames = 6) {
        Touch(finger, from);
        for (int i = 1; i <= frames; ++i) Touch(finger, from + (to - from) * (static_cast<float>(i) / frames));
    }

    Application app;
    Object* canvas;
};

TEST_F(WidgetTest, TwoFingersWorkTwoSlidersAtOnce) {
    Slider& left = MakeSlider(*canvas, {100, 500});
    Slider& right = MakeSlider(*canvas, {1000, 500});
    Frame();
    Touch(0, {110, 520});
    Touch(1, {1390, 520});
    // Both fingers move within the same frame. The left one ends at 110 + 200 = 310 and the right
    // one at 1390 - 300 = 1090.
    for (int i = 1; i <= 10; ++i) {
        app.Input().Post(TouchEvent{0, {110 + 20.0f * i, 520}, true});
        app.Input().Post(TouchEvent{1, {1390 - 30.0f * i, 530}, true});
        Frame();
    }
    EXPECT_NEAR(left.Value, (310 - 100) / 400.0f, 0.01);
    EXPECT_NEAR(right.Value, (1090 - 1000) / 400.0f, 0.01);
    Lift(0, {310, 520});
    // The second finger keeps its slider after the first has lifted: (1200 - 1000) / 400 = 0.5,
    // and the left value stays where it was.
    Touch(1, {1200, 530});
    EXPECT_NEAR(left.Value, (310 - 100) / 400.0f, 0.01);
    EXPECT_NEAR(right.Value, 0.5f, 0.01);
}

TEST_F(WidgetTest, AFlickThatMovesAndLiftsInOneFrameStillDragsTheSliderToWhereItLifted) {
    Slider& slider = MakeSlider(*canvas, {100, 500});
    Frame();
    Touch(0, {110, 520});
    EXPECT_NEAR(slider.Value, 10 / 400.0f, 0.01);
    // Two moves and the lift are handled in one frame. The value must follow to (300 - 100) / 400
    // = 0.5 and not stay at the 0.025 of the press.
    app.Input().Post(TouchEvent{0, {200, 520}, true});
    app.Input().Post(TouchEvent{0, {300, 520}, true});
    Lift(0, {300, 520});
    EXPECT_NEAR(slider.Value, 200 / 400.0f, 0.01);
}

TEST_F(WidgetTest, ThePressedObjectHearsUpWhereverThePointerGoesAndClicksOnlyOverItself) {
    Object& panel = Place(*canvas, "Panel", {0, 0}, {1000, 1000});
    Object& target = Place(panel, "Target", {100, 100}, {200, 100});
    Listening& first = target.Add<Listening>();
    Listening& second = target.Add<Listening>();
    Frame();
    Touch(0, {150, 150});
    // Outside the target, which covers 100 to 300 by 100 to 200, but still over the panel. Both
    // components on the target must hear the lift, and neither may count a click.
    Touch(0, {600, 600});
    EXPECT_EQ(first.Exits, 1);
    Lift(0, {600, 600});
    for (const Listening* one : {&first, &second}) {
        EXPECT_EQ(one->Downs, 1);
        EXPECT_EQ(one->Ups, 1);
        EXPECT_EQ(one->Clicks, 0);
    }
    // The record stays live: it moved with the finger and keeps where it lifted.
    EXPECT_EQ(first.Kept->Position, Vec2(600, 600));
    EXPECT_FALSE(first.Kept->Down);
    // Lifting 10 pixels from the press, still over the target, is a click for both components.
    Touch(0, {150, 150});
    Lift(0, {160, 150});
    EXPECT_EQ(first.Clicks, 1);
    EXPECT_EQ(second.Clicks, 1);
}

TEST_F(WidgetTest, CodeHandsAnEventOnAndWiredCallsPassConstantsAndValues) {
    Object& outer = Place(*canvas, "Outer", {0, 0}, {1000, 1000});
    Object& inner = Place(outer, "Inner", {100, 100}, {200, 100});
    Listening& above = outer.Add<Listening>();
    inner.Add<Listening>().PassDownOn = true;
    Slider& slider = MakeSlider(*canvas, {0, 900});
    slider.Max = 10;
    // An entry names the object, the component, the operation and what to pass: the slider's
    // value, nothing, or a fixed constant. With the component name left empty, the operation is
    // still found on the object.
    slider.OnValueChanged = {{outer, "Listening", "Add", WiredArgument::Value, {}},
                             {outer, "", "Ping", WiredArgument::None, {}},
                             {outer, "", "Add", WiredArgument::Constant, {Node::Scalar("100")}}};
    Frame();
    Touch(0, {150, 150});
    // `Inner` took the press, and `Outer` heard it only because `Inner` passed it on.
    EXPECT_EQ(above.Downs, 1);
    Lift(0, {150, 150});

    // The two `Add` entries bring 4 from the value and 100 from the constant, hence 104.
    slider.SetValue(4);
    EXPECT_FLOAT_EQ(above.Total, 104);
    EXPECT_EQ(above.Pings, 1);
    // The silent change calls nothing, and setting the same 2 again is no change, so the count
    // stays at 1.
    slider.SetValueSilently(2);
    slider.SetValue(2);
    EXPECT_EQ(above.Pings, 1);
    {
        // The expected message covers only this block. An entry that cannot be found is logged,
        // and the entries before it still run, so `Pings` goes up to 2.
        support::ExpectedLog missing("has no operation 'Nothing'");
        slider.OnValueChanged.push_back({outer, "", "Nothing", WiredArgument::None, {}});
        slider.SetValue(3);
    }
    EXPECT_EQ(above.Pings, 2);
}

TEST_F(WidgetTest, ADragTakenByTheScrollViewEndsTheButtonsPressAndGlidesOn) {
    Object& view = Place(*canvas, "View", {100, 100}, {400, 400});
    view.Add<Mask>();
    Object& content = Place(view, "Content", {0, 0}, {400, 1600}, false);
    // Hung from the top edge of the view, the 1600 high content reaches 1200 below it. `Row`
    // starts at 1400 in the content, which is 1400 - 1200 + 100 = 300 on the screen, so a press at
    // 350 lands on the button.
    content.Get<Rect>()->Hang({{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1600}});
    Object& row = Place(content, "Row", {0, 1400}, {400, 100});
    Button& button = row.Add<Button>();
    int clicks = 0;
    button.Clicked.Add(&button, [&clicks] { ++clicks; });
    ScrollView& scroll = view.Add<ScrollView>();
    scroll.Content = content.Get<Rect>();
    Frame();
    EXPECT_FLOAT_EQ(scroll.NormalisedPosition().y, 1);

    // A press on the button that turns into a drag is the scroll view's.
    Drag(0, {300, 350}, {300, 550});
    Lift(0, {300, 550});
    EXPECT_EQ(clicks, 0);
    const float released = scroll.NormalisedPosition().y;
    EXPECT_LT(released, 1 - 200.0f / 1200 + 1e-3);  // it kept up with the finger, and glides on from there
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_LT(scroll.NormalisedPosition().y, released - 0.01f);  // it glided on
    // Ten seconds of frames, long enough for the glide to end. The velocity must then be exactly
    // zero, not merely small.
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_EQ(scroll.Velocity(), Vec2(0));
    EXPECT_GE(scroll.NormalisedPosition().y, 0);

    // Past the top it springs back.
    scroll.SetNormalisedPosition({0, 1});
    Frame();
    // At the top already, so dragging down pulls the content past its end. Two seconds later it
    // must be back at 1.
    Drag(0, {300, 300}, {300, 100});
    Lift(0, {300, 100});
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(scroll.NormalisedPosition().y, 1, 1e-3);

    // A tap still clicks.
    Touch(0, {300, 350});
    Lift(0, {300, 350});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, PagingComesToRestOnAPageAndAFlickTurnsIt) {
    // Pages are as wide as the view: 2000 / 500 makes four, with 1500 left to scroll.
    Object& view = Place(*canvas, "View", {0, 0}, {500, 300});
    Object& content = Place(view, "Content", {0, 0}, {2000, 300}, false);
    ScrollView& scroll = view.Add<ScrollView>();
    scroll.Content = content.Get<Rect>();
    scroll.Horizontal = true;
    scroll.Vertical = false;
    scroll.Paging = true;
    Frame();
    // 200 pixels in 60 steps is about 3 a frame. It stops short of the 250 that make half a page,
    // so the view falls back to page 0.
    Drag(0, {400, 100}, {200, 100}, 60);  // slowly, less than half a page
    Lift(0, {200, 100});
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(scroll.Page().x, 0);
    EXPECT_NEAR(scroll.NormalisedPosition().x, 0, 1e-3);
    // Only 110 pixels in all, even less than the slow drag, but at 50 a frame. The speed turns the
    // page, and page 1 rests at 500 / 1500.
    Drag(0, {400, 100}, {300, 100}, 2);  // a flick
    Lift(0, {290, 100});
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(scroll.Page().x, 1);
    EXPECT_NEAR(scroll.NormalisedPosition().x, 500.0f / 1500, 1e-3);
}

TEST_F(WidgetTest, TogglesRaiseTheirEventForCodeButNotSilentlyAndGroupsKeepOne) {
    Object& a = Place(*canvas, "A", {0, 0}, {100, 100});
    Object& b = Place(*canvas, "B", {200, 0}, {100, 100});
    ToggleGroup& group = canvas->Add<ToggleGroup>();
    Toggle& first = a.Add<Toggle>();
    Toggle& second = b.Add<Toggle>();
    first.Group = second.Group = &group;
    std::vector<bool> heard;
    first.ValueChanged.Add(&first, [&heard](bool on) { heard.push_back(on); });
    // Of these three calls only the first is heard. The last leaves the toggle on, so that the
    // group has something to switch off later.
    first.SetIsOn(true);
    first.SetIsOnSilently(false);
    first.SetIsOnSilently(true);
    EXPECT_THAT(heard, testing::ElementsAre(true));
    Frame();
    Touch(0, {250, 50});
    Lift(0, {250, 50});
    EXPECT_TRUE(second.IsOn);
    EXPECT_FALSE(first.IsOn);
    // Tapping the second toggle switched the first one off, and that change is heard by its
    // listeners.
    EXPECT_THAT(heard, testing::ElementsAre(true, false));
    // A tap on the toggle that is already on would switch it off, if it had no group.
    Touch(0, {250, 50});
    Lift(0, {250, 50});
    EXPECT_TRUE(second.IsOn);  // the group keeps one on
}

TEST_F(WidgetTest, HiddenOrUnfocusedOnScreenButtonsLetGo) {
    Object& jump = Place(*canvas, "Jump", {0, 0}, {200, 200});
    TouchButton& control = jump.Add<TouchButton>();
    control.ButtonName = "Jump";
    Frame();
    // Two fingers hold the same button, and lifting one must not release it.
    Touch(0, {100, 100});
    Touch(1, {150, 100});
    Lift(0, {100, 100});
    EXPECT_TRUE(app.Input().GetButton("Jump"));  // a second finger still holds it
    // Hiding the object has to release the button although the second finger is still down.
    jump.SetActive(false);
    Frame();
    EXPECT_FALSE(app.Input().GetButton("Jump"));
    // Ends the second finger's touch, so that it is not still down in the next part.
    Lift(1, {150, 100});

    jump.SetActive(true);
    Frame();
    Touch(0, {100, 100});
    EXPECT_TRUE(app.Input().GetButton("Jump"));
    // Losing the focus releases the button too, with no lift from the finger.
    app.Input().Post(FocusEvent{false});
    Frame();
    Frame();
    EXPECT_FALSE(app.Input().GetButton("Jump"));
}

TEST_F(WidgetTest, AnOnScreenButtonLooksPressedWhileItsKeyHoldsItAsWhileAFingerDoes) {
    app.Input().SetBindings({.Buttons = {{"Crouch", {Key::C}}}});
    Object& crouch = Place(*canvas, "Crouch", {0, 0}, {200, 200});
    TouchButton& control = crouch.Add<TouchButton>();
    control.ButtonName = "Crouch";
    control.PressedColour = Color{1, 0.5f, 0.2f, 1};
    const Image& look = *crouch.Get<Image>();
    // 40 frames are two thirds of a second, enough for the tint and the scale to come to rest.
    const auto settle = [&] {
        for (int i = 0; i < 40; ++i) Frame();
    };
    // The tint eases towards its state's colour.
    const auto shows = [&](const Color& wanted) {
        return std::abs(look.StateTint.r - wanted.r) + std::abs(look.StateTint.g - wanted.g) +
                   std::abs(look.StateTint.b - wanted.b) + std::abs(look.StateTint.a - wanted.a) <
               0.01f;
    };
    settle();
    ASSERT_TRUE(shows(control.NormalColour));

    Touch(0, {100, 100});
    settle();
    // Read while the finger is down, to be compared with the scale under the key. The shrinking
    // must be the same in both cases.
    const float fingeredScale = crouch.Get<Rect>()->VisualScale;
    EXPECT_TRUE(shows(control.PressedColour));
    EXPECT_LT(fingeredScale, 1);
    Lift(0, {100, 100});
    settle();
    EXPECT_TRUE(shows(control.NormalColour));

    app.Input().Post(KeyEvent{Key::C, true});
    settle();
    EXPECT_TRUE(app.Input().GetButton("Crouch"));
    EXPECT_TRUE(shows(control.PressedColour)) << "held by its key, it looks as under a finger";
    EXPECT_FLOAT_EQ(crouch.Get<Rect>()->VisualScale, fingeredScale);
    app.Input().Post(KeyEvent{Key::C, false});
    settle();
    EXPECT_TRUE(shows(control.NormalColour));
    EXPECT_FLOAT_EQ(crouch.Get<Rect>()->VisualScale, 1);

    // Not interactable, it shows so whatever holds its button.
    control.SetInteractable(false);
    // The key goes down while the button is disabled, and the disabled colour must win over the
    // pressed one.
    app.Input().Post(KeyEvent{Key::C, true});
    settle();
    EXPECT_TRUE(shows(control.DisabledColour));
}

TEST_F(WidgetTest, CanvasGroupsLetPointersThroughOrStopWidgets) {
    Object& below = Place(*canvas, "Below", {0, 0}, {500, 500});
    Listening& under = below.Add<Listening>();
    // Covers the same rectangle as `Below` and is drawn after it, so it is the first to meet a
    // pointer.
    Object& cover = Place(*canvas, "Cover", {0, 0}, {500, 500});
    Button& button = cover.Add<Button>();
    int clicks = 0;
    button.Clicked.Add(&button, [&clicks] { ++clicks; });
    CanvasGroup& group = cover.Add<CanvasGroup>();
    group.Interactable = false;
    Frame();
    Touch(0, {100, 100});
    Lift(0, {100, 100});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(under.Downs, 0);  // it still blocks
    // With blocking off, the same tap goes through the cover and clicks the object under it.
    group.BlocksPointers = false;
    Frame();
    Touch(0, {100, 100});
    Lift(0, {100, 100});
    EXPECT_EQ(under.Clicks, 1);
}

TEST_F(WidgetTest, GroupsFadeTheirSubtreeSiblingsDrawInOrderAndAMaterialShapesTheDrawing) {
    Object& panel = Place(*canvas, "Panel", {0, 0}, {800, 200});
    // Alpha multiplies down the tree: `First` gets 0.5 and `Second` 0.5 * 0.5 = 0.25. `Third`
    // ignores its parents and keeps its own 0.8.
    panel.Add<CanvasGroup>().Alpha = 0.5f;
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    Place(panel, "First", {0, 0}, {100, 100}).Get<Image>()->Colour = red;
    Object& second = Place(panel, "Second", {200, 0}, {100, 100});
    second.Get<Image>()->Colour = green;
    second.Add<CanvasGroup>().Alpha = 0.5f;
    Object& third = Place(panel, "Third", {400, 0}, {100, 100});
    third.Get<Image>()->Colour = blue;
    CanvasGroup& alone = third.Add<CanvasGroup>();
    alone.Alpha = 0.8f;
    alone.IgnoreParentGroups = true;
    Object& fourth = Place(panel, "Fourth", {600, 0}, {100, 100});
    // The image itself stays white, so the grey expected in the quad comes from the material's
    // base colour.
    auto material = std::make_shared<Material>();
    material->Blend = BlendMode::Additive;
    material->BaseColor = grey;
    material->SetFloat("_MixFactor", 1);
    fourth.Get<Image>()->Material = material;
    Frame();

    // One quad each, in sibling order, every alpha multiplied down from the groups above unless told not to be.
    const auto drawn = app.State<Ui>().Overlay().Vertices();
    // The panel and its four children make five quads of four vertices. The check comes first
    // because the loop reads up to index 16.
    ASSERT_EQ(drawn.size(), 5 * 4U);
    const Color expected[] = {kWhite.WithAlpha(0.5f), red.WithAlpha(0.5f), green.WithAlpha(0.25f), blue.WithAlpha(0.8f),
                              grey.WithAlpha(0.5f)};
    for (size_t quad = 0; quad < 5; ++quad) {
        const Color& tint = drawn[quad * 4].Tint;
        EXPECT_THAT(tint.Rgb(), support::Near(expected[quad].Rgb())) << quad;
        EXPECT_NEAR(tint.a, expected[quad].a, 1e-5f) << quad;
    }
    // Vertex 4 belongs to `First` and vertex 8 to `Second`, which lies further right.
    EXPECT_LT(drawn[4].Position.x, drawn[8].Position.x);
    const auto batches = app.State<Ui>().Overlay().Batches();
    ASSERT_FALSE(batches.empty());
    // `Fourth` is the last sibling, so its material shows in the last batch.
    EXPECT_TRUE(batches.back().Style.Additive);
    EXPECT_FLOAT_EQ(batches.back().Style.Grey, 1);

    // A group faded out takes all below it away.
    panel.Get<CanvasGroup>()->Alpha = 0;
    Frame();
    // `Third` alone is left, as one quad of four vertices. Quads with no alpha are left out
    // instead of being drawn invisibly.
    EXPECT_EQ(app.State<Ui>().Overlay().Vertices().size(), 4U) << "only the group that ignores its parents";
}

TEST_F(WidgetTest, MasksHideAndShieldWhatLiesOutsideThem) {
    Object& window = Place(*canvas, "Window", {0, 0}, {200, 200});
    window.Add<Mask>();
    Object& inside = Place(window, "Wide", {0, 0}, {800, 200});
    Listening& listening = inside.Add<Listening>();
    Frame();
    // Inside the 800 wide child but outside the 200 wide window, so the mask must keep the press
    // away from it.
    Touch(0, {600, 100});
    Lift(0, {600, 100});
    EXPECT_EQ(listening.Downs, 0);
    Touch(0, {100, 100});
    EXPECT_EQ(listening.Downs, 1);
    Lift(0, {100, 100});
    const auto batches = app.State<Ui>().Overlay().Batches();
    ASSERT_FALSE(batches.empty());
    // The child is cut to the window's rectangle, not to its own.
    EXPECT_EQ(batches.back().Style.Scissor, Vec4(0, 0, 200, 200));
}

TEST_F(WidgetTest, AColumnFitsItsContentAndWrapsTextToItsWidth) {
    Object& list = Place(*canvas, "List", {0, 1080}, {600, 0}, false);
    // Pinned by its top left corner at 1080, the list grows downwards as the fitter makes it
    // higher, and its top edge stays put.
    list.Get<Rect>()->Pivot = {0, 1};
    ColumnLayout& column = list.Add<ColumnLayout>();
    column.Spacing = 10;
    column.Inset = {20, 20, 20, 20};
    column.ExpandWidth = true;
    list.Add<ContentFitter>().Vertical = FitMode::PreferredSize;
    Object& title = Place(list, "Title", {0, 0}, {0, 0}, false);
    Text& text = title.Add<Text>();
    text.Content = "Съешь же ещё этих мягких французских булок, да выпей чаю, съешь же ещё этих булок";
    Object& bar = Place(list, "Bar", {0, 0}, {0, 0});
    bar.Add<LayoutElement>().PreferredSize = {-1, 50};
    Frame();
    const Box& area = list.Get<Rect>()->Area();
    const float textHeight = title.Get<Rect>()->Area().Height();
    EXPECT_GT(textHeight, 2 * 32);  // it wrapped to 560
    // Inset, text, spacing, bar, inset. The text's height has to be worked out from the wrapped
    // width, which is 600 - 20 - 20 = 560.
    EXPECT_NEAR(area.Height(), 20 + textHeight + 10 + 50 + 20, 0.01);
    EXPECT_EQ(area.Max.y, 1080);
    EXPECT_FLOAT_EQ(bar.Get<Rect>()->Area().Width(), 560);
    // The last child sits at the bottom, just above the lower inset.
    EXPECT_FLOAT_EQ(bar.Get<Rect>()->Area().Min.y, area.Min.y + 20);
}

TEST_F(WidgetTest, ADropdownOpensOverEverythingAndAPressBesideItCloses) {
    Object& box = Place(*canvas, "Box", {100, 800}, {300, 60});
    Dropdown& dropdown = box.Add<Dropdown>();
    dropdown.Options = {"Low", "Medium", "High"};
    Object& label = Place(box, "Label", {0, 0}, {300, 60}, false);
    dropdown.Label = &label.Add<Text>();
    // 200 high and directly under the box, so it covers 600 to 800 on the screen.
    Object& list = Place(box, "List", {0, -200}, {300, 200});
    ColumnLayout& column = list.Add<ColumnLayout>();
    // The rows keep their own height of 60, which puts the second option at 680 to 740.
    column.ControlWidth = column.ControlHeight = false;
    Object& item = Place(list, "Item", {0, 0}, {300, 60});
    item.Add<Button>();
    Place(item, "Text", {0, 0}, {300, 60}, false).Add<Text>();
    // The row and the list both start hidden. The row is the pattern for the options and must not
    // take up a place of its own.
    item.SetActive(false);
    list.SetActive(false);
    dropdown.List = list.Get<Rect>();
    dropdown.Item = item;
    Object& later = Place(*canvas, "Later", {0, 0}, {1920, 700});  // drawn after the drop-down, under its list
    Listening& behind = later.Add<Listening>();
    std::vector<int> heard;
    dropdown.ValueChanged.Add(&dropdown, [&heard](int value) { heard.push_back(value); });
    Frame();
    EXPECT_EQ(dropdown.Label->Content, "Low");

    // A tap on the box opens the list.
    Touch(0, {200, 830});
    Lift(0, {200, 830});
    ASSERT_TRUE(dropdown.IsOpen());
    Touch(0, {200, 690});  // the second option, over `Later`
    Lift(0, {200, 690});
    EXPECT_FALSE(dropdown.IsOpen());
    EXPECT_THAT(heard, testing::ElementsAre(1));
    // `Later` reaches up to 700 and is drawn after the box, yet the open list takes the press at
    // 690 before it.
    EXPECT_EQ(behind.Downs, 0);
    // The label is read after one more frame.
    Frame();
    EXPECT_EQ(dropdown.Label->Content, "Medium");

    Touch(0, {200, 830});
    Lift(0, {200, 830});
    // Beside the list but over `Later`. The press closes the list and chooses nothing, so the
    // listener still has just the one value.
    Touch(0, {1500, 300});
    Lift(0, {1500, 300});
    EXPECT_FALSE(dropdown.IsOpen());
    EXPECT_EQ(behind.Downs, 0);  // the press that closed it went no further
    EXPECT_THAT(heard, testing::ElementsAre(1));
}

}  // namespace
}  // namespace engine
