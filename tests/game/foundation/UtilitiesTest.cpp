/*
 * Tests small helpers for numbers, layers, screens, regex patterns, object trees and event
 * channels. The first tests call static functions directly with fixed values. Those that need
 * scene objects share a fixture whose application reads from a temporary folder, and the channel
 * test writes a scene there whose listeners record their calls in a `Ledger`.
 */
#include <regex>

#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/core/Fields.h"
#include "engine/platform/Fakes.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/events/GameEvent.h"
#include "game/foundation/events/GameEventListener.h"
#include "game/foundation/utilities/ExtensionMethods.h"
#include "game/foundation/utilities/ScreenUtils.h"
#include "game/foundation/utilities/StringsUtility.h"
#include "game/foundation/utilities/Utils.h"
#include "game/foundation/utilities/Variants.h"
#include "support/TempFolder.h"

namespace game {
namespace {

using testing::ElementsAre;

TEST(StringsUtility, ShortensLargeNumbersWithThousandsAndMillions) {
    // Numbers below 10000 stay as they are, negative ones such as -123456789 included. Above that,
    // the value has up to two decimals under 100 units and one from 100 up, with trailing zeros
    // dropped: 12345 gives 12.35k, 123450 gives 123.5k. The unit is chosen before rounding, which
    // is why 999999 reads 1000k and not 1M.
    const std::pair<int, const char*> cases[] = {
        {9999, "9999"},     {-123456789, "-123456789"}, {10000, "10k"},          {12500, "12.5k"},
        {12345, "12.35k"},  {12355, "12.36k"},          {99999, "100k"},         {150000, "150k"},
        {999999, "1000k"},  {123450, "123.5k"},         {1000000, "1M"},         {1500000, "1.5M"},
        {99999999, "100M"}, {123456789, "123.5M"},      {2147483647, "2147.5M"}, {0, "0"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(StringsUtility::FormatNumber(number), text) << number;
}

TEST(ExtensionMethods, TestsLayersModulo32) {
    // 33 wraps to layer 1 and 32 to layer 0; -1 wraps to 31, which the plain C++ remainder would
    // not give.
    EXPECT_TRUE(ExtensionMethods::LayerInMask(engine::MaskOf(1), 33));
    EXPECT_FALSE(ExtensionMethods::LayerInMask(engine::MaskOf(1), 32));
    EXPECT_TRUE(ExtensionMethods::LayerInMask(engine::MaskOf(31), -1));
    EXPECT_TRUE(ExtensionMethods::LayerInMask(engine::MaskOf(21), 21));
}

TEST(ScreenUtils, ScalesAgainstTheReferenceScreen) {
    EXPECT_FLOAT_EQ(ScreenUtils::DpxRatio(480), 3);
    EXPECT_FLOAT_EQ(ScreenUtils::DpxRatio(0), 1);
    EXPECT_FLOAT_EQ(ScreenUtils::ScaleHeight({1920, 540}), 0.5f);
    EXPECT_FLOAT_EQ(ScreenUtils::ScaleRatio({1920, 1080}), 1);
    engine::ApplicationSettings settings;
    auto device = std::make_shared<engine::FakeDevice>();
    device->Reported.ScreenDpi = 480;
    settings.Platform.Device = device;
    engine::Application app(settings);
    app.Input().SetScreenSize({2400, 1080});
    EXPECT_FLOAT_EQ(ScreenUtils::ScaleHeight(), 1);
    // The width is 1.25 times the reference 1920, but the ratio is 1.16, so it is not the plain
    // quotient of the widths.
    EXPECT_FLOAT_EQ(ScreenUtils::ScaleRatio(), 1.16f);
    EXPECT_FLOAT_EQ(ScreenUtils::DpxRatio(), 3) << "the device's own screen";
    // The application shares this device, so the change shows at once: the DPI is read anew on the
    // call, and 0 falls back to a ratio of 1.
    device->Reported.ScreenDpi = 0;
    EXPECT_FLOAT_EQ(ScreenUtils::DpxRatio(), 1);
}

TEST(Variants, AreTheNinePatternsOfTheBenchmarkAndAllCompile) {
    const std::vector<std::string> patterns = Variants::variantsCopy();
    ASSERT_EQ(patterns.size(), 9u);
    EXPECT_EQ(patterns.front(), "agggtaaa|tttaccct");
    EXPECT_EQ(patterns.back(), "agggtaa[cgt]|[acg]ttaccct");
    // std::regex compiles the pattern in its constructor and throws when it is malformed.
    for (const std::string& pattern : patterns) EXPECT_NO_THROW(std::regex{pattern}) << pattern;
}

class SceneUtilitiesTest : public testing::Test {
protected:
    engine::World& World() { return app.World(); }

    support::TempFolder folder;
    engine::Application app{{{folder.Path()}}};
};

TEST_F(SceneUtilitiesTest, ChildrenAreTakenOffAtOnceAndGoneAfterTheFrame) {
    engine::Object& parent = World().Create("parent");
    // A Ref turns false once its object is gone, where a plain reference would dangle after the
    // frame.
    const engine::Ref<engine::Object> first = parent.AddChild("a");
    parent.AddChild("b").AddChild("c");
    ExtensionMethods::DestroyChildrens(parent);
    EXPECT_TRUE(parent.Children().empty());
    World().Frame(0.01f);
    EXPECT_FALSE(first);
    EXPECT_EQ(World().Find("c"), nullptr);
    EXPECT_EQ(ExtensionMethods::MyGetComponent<GameEventListener>(nullptr), nullptr);
}

TEST_F(SceneUtilitiesTest, TransformsAreCopiedPartByPartMatchedByName) {
    engine::Object& pose = World().Create("pose");
    pose.SetLocalPosition({1, 2, 3});
    // The two trees list their parts in a different order, so pairing children by index would fail
    // here. The spoiler exists only in the pose and is skipped, not created.
    pose.AddChild("door").SetLocalPosition({0, 0, 1});
    pose.AddChild("wheel").SetLocalScale({2, 2, 2});
    pose.AddChild("spoiler").SetLocalPosition({9, 9, 9});
    engine::Object& car = World().Create("car");
    car.AddChild("wheel").SetLocalPosition({5, 5, 5});
    car.AddChild("door");
    Utils::CopyTransforms(pose, car);
    EXPECT_EQ(car.LocalPosition(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(car.Find("door")->LocalPosition(), engine::Vec3(0, 0, 1));
    EXPECT_EQ(car.Find("wheel")->LocalScale(), engine::Vec3(2, 2, 2));
    // The whole local transform is copied: the pose's wheel was given no position, so its zero
    // replaces the car's (5, 5, 5).
    EXPECT_EQ(car.Find("wheel")->LocalPosition(), engine::kZero);
    EXPECT_EQ(car.Find("spoiler"), nullptr);
}

/// Notes its calls, for wired responses to name.
class Ledger : public engine::Component {
public:
    std::vector<std::string> Calls;
    // These names are what the `Operation` entries in a scene's responses refer to.
    static void Describe(engine::Fields<Ledger>& fields) {
        fields.Operation("A", &Ledger::A);
        fields.Operation("B", &Ledger::B);
        fields.Operation("C", &Ledger::C);
    }
    void A() { Calls.push_back("A"); }
    void B() { Calls.push_back("B"); }
    void C() { Calls.push_back("C"); }
};
REGISTER_TYPE(Ledger);

TEST_F(SceneUtilitiesTest, AChannelCallsItsListenersLastRegisteredFirstAndOnceEach) {
    // An empty file is enough for a channel; the three listeners meet because they name the same
    // path.
    folder.Write("events/Died.yaml", "");
    folder.Write("scenes/S.yaml", R"(
objects:
  Ledger: {components: {Ledger: {}}}
  First: {components: {GameEventListener: {Event: events/Died.yaml, Response: [{Target: /Ledger, Operation: A}]}}}
  Second: {components: {GameEventListener: {Event: events/Died.yaml, Response: [{Target: /Ledger, Operation: B}]}}}
  Third: {components: {GameEventListener: {Event: events/Died.yaml, Response: [{Target: /Ledger, Operation: C}]}}}
)");
    World().LoadScene("S");
    World().Frame(0.01f);
    const auto died = app.Assets().Get<GameEvent>("events/Died.yaml");
    auto& ledger = *World().Find("Ledger")->Get<Ledger>();
    auto& second = *World().Find("Second")->Get<GameEventListener>();
    // Registering again must neither add a second call nor move B to the front of the order.
    died->RegisterListener(second);
    died->Raise();
    EXPECT_THAT(ledger.Calls, ElementsAre("C", "B", "A"));

    ledger.Calls.clear();
    second.SetEnabled(false);
    died->Raise();
    EXPECT_THAT(ledger.Calls, ElementsAre("C", "A"));
}

}  // namespace
}  // namespace game
