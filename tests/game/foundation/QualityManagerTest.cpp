/*
 * Checks how a quality level turns into a preset, what a change stores and applies at once, and
 * what waits for a manager. The static calls of QualityManager write to a store under keys that
 * begin with v1_3_ and update the shared QualityState, which the tests read or listen to. The
 * engine's own level can lag behind the stored one until a manager runs a frame, so several tests
 * create one and step. Sliders and buttons are driven as a player would drive them, to see that
 * they write the same store and follow changes made elsewhere.
 */
#include <string>
#include <string_view>

#include <gmock/gmock.h>

#include "engine/render/scene/Rendering.h"
#include "engine/ui/Slider.h"
#include "game/foundation/FoundationFixture.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/foundation/quality/QualityWidgets.h"

namespace game {
namespace {

TEST(QualityPresetTest, EachLevelGivesItsPreset) {
    struct Case {
        int Level;
        QualityLvls Preset;
        int AppliedLevel, FarClip, ShaderLod;
        float RenderScale;
        bool TwoCameras, FewerPeople;
    };
    // Levels 6 to 9 each have a preset. The last two rows sit one step outside that range: asking
    // for 5 or 10 gives Low, and the preset then carries level 6, not the number asked for.
    const Case cases[] = {
        {6, QualityLvls::Low, 6, 120, 600, 0.75f, false, true}, {7, QualityLvls::Mid, 7, 250, 700, 1, false, false},
        {8, QualityLvls::High, 8, 350, 800, 1, true, false},    {9, QualityLvls::Ultra, 9, 450, 900, 1, true, false},
        {5, QualityLvls::Low, 6, 120, 600, 0.75f, false, true}, {10, QualityLvls::Low, 6, 120, 600, 0.75f, false, true},
    };
    for (const Case& c : cases) {
        // All rows share the expectations below, so the level is added to each failure message to
        // tell which row failed.
        SCOPED_TRACE(c.Level);
        const QualityPreset preset = PresetForLevel(c.Level);
        EXPECT_EQ(PresetOfLevel(c.Level), c.Preset);
        EXPECT_EQ(preset.Level, c.AppliedLevel);
        EXPECT_EQ(preset.FarClip, c.FarClip);
        EXPECT_EQ(preset.ShaderLod, c.ShaderLod);
        EXPECT_FLOAT_EQ(preset.RenderScale, c.RenderScale);
        EXPECT_EQ(preset.TwoCameras, c.TwoCameras);
        EXPECT_EQ(preset.FewerPeople, c.FewerPeople);
    }
    EXPECT_EQ(LevelOfPreset(QualityLvls::Ultra), 9);
}

class QualityManagerTest : public FoundationTest {
protected:
    /// The whole number stored under the key, which must be saved as one.
    int Stored(const char* key) {
        // A stored 6 is the text {"$content":6,"$type":"System.Int32"}; cutting off head and tail
        // leaves the digit. The type is part of the tail, so a number saved under another type is
        // reported and not read.
        constexpr std::string_view head = R"({"$content":)";
        constexpr std::string_view tail = R"(,"$type":"System.Int32"})";
        const std::string text = store->GetString(std::string("v1_3_") + key);
        if (!text.starts_with(head) || !text.ends_with(tail)) {
            // ADD_FAILURE does not leave the function, and the ASSERT macros cannot be used where
            // a value is returned, so the early return has to be written out. No test here expects
            // -1.
            ADD_FAILURE() << key << " is stored as " << text;
            return -1;
        }
        // The head contains no comma and the tail begins with one, so the two cannot overlap in a
        // text that passed the check, and the length cannot wrap below zero.
        return std::stoi(text.substr(head.size(), text.size() - head.size() - tail.size()));
    }
    QualityState& State() { return QualityManager::State(); }
};

// The getters run before the keys are looked up, because reading a missing value is what writes
// its default. The 7 vehicles and 10 pedestrians are the counts before any preset is applied.
TEST_F(QualityManagerTest, AFreshStoreReadsTheDefaultsAndWritesThem) {
    EXPECT_EQ(QualityManager::QualityLevel(), 6);
    EXPECT_EQ(QualityManager::FarClipPlane(), 120);
    EXPECT_EQ(QualityManager::CountVehicles(), 7);
    EXPECT_EQ(QualityManager::CountPedestrians(), 10);
    EXPECT_FLOAT_EQ(QualityManager::CameraSensitivity(), 1);
    EXPECT_FALSE(QualityManager::PerformanceDetected());
    for (const char* key : {"QualityLevel", "FarClipPlane", "MaxCountVehicles", "MaxCountPedestrians",
                            "cameraSensitivity", "PerformanceDetected"}) {
        EXPECT_TRUE(store->HasKey(std::string("v1_3_") + key)) << key;
    }
}

TEST_F(QualityManagerTest, ALevelOutsideThePresetsAppliesLow) {
    QualityManager::SetQualityLevel(5);
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Low);
    // The level is corrected on its way into the store: 5 goes in, 6 is stored, along with Low's
    // far clip of 120.
    QualityManager::ChangeQuality(5, false);
    EXPECT_EQ(Stored("QualityLevel"), 6);
    EXPECT_EQ(Stored("FarClipPlane"), 120);
}

TEST_F(QualityManagerTest, LowSetsThreeOfEachAndLaterPresetsKeepThem) {
    QualityManager::ChangeQuality(QualityLvls::Low, false);
    EXPECT_EQ(Stored("MaxCountVehicles"), 3);
    EXPECT_EQ(Stored("MaxCountPedestrians"), 3);
    // High changes the level but is expected to leave both counts as Low wrote them, so going up
    // from Low does not bring back the defaults of 7 and 10.
    QualityManager::ChangeQuality(QualityLvls::High, false);
    EXPECT_EQ(Stored("MaxCountVehicles"), 3);
    EXPECT_EQ(Stored("MaxCountPedestrians"), 3);
}

TEST_F(QualityManagerTest, WithoutSetNowTheEngineLevelWaitsForTheNextManager) {
    // The level is noted before the change and compared after it, so the test does not depend on
    // which level the engine starts with.
    const int engineLevel = State().EngineLevel;
    int updates = 0;
    engine::Tracked listener;
    State().updateQuality.Add(&listener, [&] { ++updates; });

    QualityManager::ChangeQuality(QualityLvls::High, false);
    EXPECT_EQ(Stored("QualityLevel"), 8);
    EXPECT_EQ(Stored("FarClipPlane"), 350);
    EXPECT_TRUE(State().TwoCameras);
    EXPECT_EQ(State().m_ShaderLod, 800);
    EXPECT_EQ(engine::App().State<engine::Rendering>().GetShaderDetail(), 800)
        << "the renderer leaves out more costly shading";
    // The change touches several values, yet the listeners must hear of it exactly once.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(State().EngineLevel, engineLevel);

    // One frame of a new manager is enough to bring the engine from its old level to the stored 8.
    World().Create("Quality").Add<QualityManager>();
    Frames(1);
    EXPECT_EQ(State().EngineLevel, 8);
    EXPECT_FLOAT_EQ(State().FarClip, 350);
}

TEST_F(QualityManagerTest, LowScalesTheRenderingRatherThanTheWindow) {
    World().Create("Quality").Add<QualityManager>();
    Frames(1);
    QualityManager::ChangeQuality(QualityLvls::Low, true);
    EXPECT_FLOAT_EQ(State().RenderScale, 0.75f);
    EXPECT_EQ(engine::App().State<engine::Rendering>().GetShaderDetail(), 600);
    QualityManager::ChangeQuality(QualityLvls::Mid, true);
    EXPECT_FLOAT_EQ(State().RenderScale, 1);
    EXPECT_EQ(engine::App().State<engine::Rendering>().GetShaderDetail(), 700);
    // Once per run: a second manager does not take the reduced scale for the default.
    QualityManager::ChangeQuality(QualityLvls::Low, true);
    World().Create("Another").Add<QualityManager>();
    QualityManager::ChangeQuality(QualityLvls::Ultra, true);
    // Had the second manager taken 0.75 as its base, Ultra's factor of 1 would leave the scale at
    // 0.75.
    EXPECT_FLOAT_EQ(State().RenderScale, 1);
}

TEST_F(QualityManagerTest, TheWaitingPanelHidesTheSwitch) {
    engine::Object& screen = World().Create("Screen");
    engine::Object& panel = screen.AddChild("Waiting");
    panel.SetActive(false);
    screen.Add<WaitingPanelController>().PanelWaiting = &panel;
    QualityManager::ChangeQuality(QualityLvls::Ultra, false);
    World().Create("Quality").Add<QualityManager>();
    Frames(1);
    // Gives any cover from the manager's start time to go away, so that the panel seen further
    // down can only come from the switch to Low.
    Frames(4 * 60);
    ASSERT_FALSE(panel.ActiveSelf());

    QualityManager::ChangeQuality(QualityLvls::Low, true);
    EXPECT_TRUE(panel.ActiveSelf());
    // Counted from the switch, the level is still 9 after 60 frames, is 6 after 125 with the panel
    // still up, and the panel is gone after 185. The cover must outlast the change it hides.
    Frames(60);
    EXPECT_EQ(State().EngineLevel, 9) << "the level changes behind the panel, after 2 s";
    Frames(65);
    EXPECT_EQ(State().EngineLevel, 6);
    EXPECT_FLOAT_EQ(State().FarClip, 120);
    EXPECT_TRUE(panel.ActiveSelf());
    Frames(60);
    EXPECT_FALSE(panel.ActiveSelf());
}

TEST_F(QualityManagerTest, NothingToHideShowsNoCover) {
    engine::Object& screen = World().Create("Screen");
    engine::Object& panel = screen.AddChild("Waiting");
    panel.SetActive(false);
    screen.Add<WaitingPanelController>().PanelWaiting = &panel;
    QualityManager::ChangeQuality(QualityLvls::Low, false);

    // The run's first level, as the first scene starts.
    World().Create("Quality").Add<QualityManager>();
    Frames(1);
    EXPECT_FALSE(panel.ActiveSelf());
    // The level is in force after a single frame, so without a cover it is applied directly and
    // not after the delay that a covered switch has.
    EXPECT_EQ(State().EngineLevel, 6);
    EXPECT_EQ(engine::App().State<engine::Rendering>().QualityLevel(), 6);

    // The level in force, chosen again or started by the next scene's manager.
    QualityManager::ChangeQuality(QualityLvls::Low, true);
    EXPECT_FALSE(panel.ActiveSelf());
    World().Create("Another").Add<QualityManager>();
    Frames(1);
    EXPECT_FALSE(panel.ActiveSelf());

    // Going from 6 to 7 is a change of level, and the panel must be up as soon as the call
    // returns, before any frame runs.
    QualityManager::ChangeQuality(QualityLvls::Mid, true);
    EXPECT_TRUE(panel.ActiveSelf()) << "a real switch is still covered";
}

TEST_F(QualityManagerTest, TheDensitySliderSetsBothCountsAndTheTrafficGetsThemUnclamped) {
    engine::Object& object = World().Create("Density");
    auto& slider = object.Add<engine::Slider>();
    slider.Min = 3;
    slider.Max = 13;
    object.Add<TrafficSlider>();
    std::vector<int> vehicles, pedestrians;
    engine::Tracked traffic;
    State().VehiclesLimitChanged.Add(&traffic, [&](int count) { vehicles.push_back(count); });
    State().PedestriansLimitChanged.Add(&traffic, [&](int count) { pedestrians.push_back(count); });
    // The listeners are already in place, so the single 13 expected in each list also shows that
    // this first frame announced no limit.
    Frames(1);

    slider.SetValue(13);
    EXPECT_EQ(Stored("MaxCountPedestrians"), 13);
    // One slider value feeds two limits. Pedestrians are stored as 13 but vehicles stop at 10,
    // while the listeners get the slider's own 13 for both.
    EXPECT_EQ(Stored("MaxCountVehicles"), 10);
    EXPECT_THAT(vehicles, testing::ElementsAre(13));
    EXPECT_THAT(pedestrians, testing::ElementsAre(13));
    EXPECT_TRUE(QualityManager::CustomQualitySettings());

    QualityManager::ChangeQuality(QualityLvls::Low, false);
    EXPECT_FLOAT_EQ(slider.Value, 3);
}

TEST_F(QualityManagerTest, OnLowTheTrafficThePlayerSetOutlivesTheNextScenesManager) {
    // A fresh store reads Low: a device never measured gets a thin city as a scene starts.
    World().Create("Menu quality").Add<QualityManager>();
    Frames(1);
    // The defaults are 10 pedestrians and 7 vehicles, so a 3 for each shows that the manager's
    // start applied Low's counts.
    EXPECT_EQ(Stored("MaxCountPedestrians"), 3);
    EXPECT_EQ(Stored("MaxCountVehicles"), 3);
    engine::Object& object = World().Create("Density");
    auto& slider = object.Add<engine::Slider>();
    slider.Min = 3;
    slider.Max = 13;
    object.Add<TrafficSlider>();
    Frames(1);
    slider.SetValue(13);

    // The game's own manager starts, as Play loads the city.
    std::vector<int> vehicles, pedestrians;
    // These listeners join after the slider has moved, so they record just what the second manager
    // sends.
    engine::Tracked traffic;
    State().VehiclesLimitChanged.Add(&traffic, [&](int count) { vehicles.push_back(count); });
    State().PedestriansLimitChanged.Add(&traffic, [&](int count) { pedestrians.push_back(count); });
    World().Create("Quality").Add<QualityManager>();
    Frames(1);
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Low);
    EXPECT_EQ(Stored("MaxCountPedestrians"), 13);
    EXPECT_EQ(Stored("MaxCountVehicles"), 10);
    // Vehicles arrive as 10 here, although the slider had 13: the manager passes on the stored
    // counts, and the store holds the capped one.
    EXPECT_THAT(vehicles, testing::ElementsAre(10));
    EXPECT_THAT(pedestrians, testing::ElementsAre(13));
    EXPECT_FLOAT_EQ(slider.Value, 13);

    // Choosing Low again is a choice of its least traffic.
    QualityManager::ChangeQuality(QualityLvls::Low, false);
    EXPECT_EQ(Stored("MaxCountPedestrians"), 3);
    EXPECT_FLOAT_EQ(slider.Value, 3);
}

TEST_F(QualityManagerTest, TouchingASettingMarksTheSettingsAsThePlayersForGood) {
    engine::Object& object = World().Create("Button");
    auto& button = object.Add<QualityButton>();
    Frames(1);
    // Showing the button is not a choice; the flag may change only once it is pressed.
    EXPECT_FALSE(QualityManager::CustomQualitySettings());
    button.QualityLvl = QualityLvls::Mid;
    button.Press();
    EXPECT_TRUE(QualityManager::CustomQualitySettings());
    // Clearing the flag has no effect once it is true, and the restart below shows that it is kept
    // in the store.
    QualityManager::SetCustomQualitySettings(false);
    EXPECT_TRUE(QualityManager::CustomQualitySettings());

    Restart();
    World().Create("Quality").Add<QualityManager>();
    EXPECT_TRUE(QualityManager::CustomQualitySettings());
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Mid);
}

TEST_F(QualityManagerTest, AButtonShowsWhetherItsPresetIsTheCurrentOne) {
    engine::Object& object = World().Create("High");
    engine::Object& mark = object.AddChild("Chosen");
    auto& button = object.Add<QualityButton>();
    button.QualityLvl = QualityLvls::High;
    button.OnStateObject = &mark;
    QualityManager::ChangeQuality(QualityLvls::High, false);
    // No frame runs between the change and this check, so the mark has to follow within the call
    // itself.
    EXPECT_TRUE(mark.ActiveSelf());
    QualityManager::ChangeQuality(QualityLvls::Ultra, false);
    EXPECT_FALSE(mark.ActiveSelf());
}

TEST_F(QualityManagerTest, TheFarClipSliderSpansThePresetsAndAppliesAtOnce) {
    engine::Object& object = World().Create("FarClip");
    auto& slider = object.AddChild("Slider").Add<engine::Slider>();
    object.Add<QualitySlider>();
    Frames(1);
    // The ends of the range are the far clips of Low and Ultra, and the value starts at the stored
    // 120.
    EXPECT_FLOAT_EQ(slider.Min, 120);
    EXPECT_FLOAT_EQ(slider.Max, 450);
    EXPECT_FLOAT_EQ(slider.Value, 120);
    // The slider was filled in by code, which must not count as the player touching it.
    EXPECT_FALSE(QualityManager::CustomQualitySettings());

    // The fraction is cut off: 300.7 is stored and applied as 300, where rounding would give 301.
    slider.SetValue(300.7f);
    EXPECT_EQ(Stored("FarClipPlane"), 300);
    EXPECT_FLOAT_EQ(State().FarClip, 300);
    EXPECT_TRUE(QualityManager::CustomQualitySettings());
}

TEST_F(QualityManagerTest, AGameSceneManagerGivesTheCameraItsSensitivity) {
    EXPECT_THROW(QualityManager::Instance(), std::runtime_error);
    QualityManager::SetCameraSensitivity(1.5f);
    Restart();
    // The restart leaves the live value at 0 although 1.5 is stored; a manager's first frame has
    // to carry it over.
    EXPECT_FLOAT_EQ(State().CameraSensitivity, 0);
    World().Create("Quality").Add<QualityManager>();
    Frames(1);
    EXPECT_FLOAT_EQ(State().CameraSensitivity, 1.5f);
}

}  // namespace
}  // namespace game
