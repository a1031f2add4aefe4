/*
 * Runs a benchmark made of scripted tests through its groups and checks the mean score, the
 * quality settings, the panels and the analytics that result. The fixture builds the benchmark on
 * an inactive object, so a test can still change it before Run activates it. Scores arrive only
 * when a test calls Report, and the benchmark reacts within that call, so most expectations need
 * no further frame. The remaining cases cover the score rules, the menu on the way to the
 * benchmark and the two real measurements.
 */
#include <gmock/gmock.h>

#include "engine/animation/Animator.h"
#include "engine/core/Enum.h"
#include "engine/scene/Time.h"
#include "engine/ui/Text.h"
#include "game/foundation/FoundationFixture.h"
#include "game/foundation/benchmark/PerformanceDetecting.h"
#include "game/foundation/benchmark/PerformanceTest.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/services/analytics/BaseAnalyticsAdapter.h"
#include "game/services/analytics/BaseAnalyticsManager.h"
#include "game/ui/shell/MenuPanelManager.h"

namespace game {
namespace {

TEST(BenchmarkScoreTest, ScoresChooseTheirPresets) {
    struct Case {
        float Score;
        int Level;
        std::string_view Name;
        int Number;
        std::string_view Preset;
        bool TooSlow;
    };
    // The pairs 96 and 95, and 21 and 20, sit on either side of a limit, which belongs to the
    // lower preset: 20 is still too slow. Level 6 serves both the low and the too slow outcome, so
    // the level alone can't tell them apart.
    const Case cases[] = {
        {96, 9, "QUltra", 4, "ultra", false},  {95, 8, "QHigh", 3, "high", false},
        {71, 8, "QHigh", 3, "high", false},    {51, 7, "QMid", 2, "mid", false},
        {21, 6, "QLow", 1, "low", false},      {20, 6, "QToSlow", 0, "to_slow", true},
        {0, 6, "QToSlow", 0, "to_slow", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Score);
        const BenchmarkOutcome outcome = ClassifyScore(c.Score, {});
        EXPECT_EQ(outcome.Level, c.Level);
        EXPECT_EQ(outcome.Name, c.Name);
        EXPECT_EQ(outcome.Number, c.Number);
        EXPECT_EQ(outcome.PresetValue, c.Preset);
        EXPECT_EQ(outcome.TooSlow, c.TooSlow);
    }
}

TEST(BenchmarkScoreTest, TheMeasurementsScoreAsTheirRulesSay) {
    // 116 frames in 2 seconds are 58 a second, the full target, and score 100. Half as many frames
    // score 50.
    EXPECT_FLOAT_EQ(FpsScore(116, 2, 58), 100);
    EXPECT_FLOAT_EQ(FpsScore(58, 2, 58), 50);
    EXPECT_FLOAT_EQ(CpuScore(0), 100);
    EXPECT_FLOAT_EQ(CpuScore(15), 70);
    // With the step unchanged, 0.005 gives four copies, while 0.1, twenty times as large, still
    // gives one and not zero.
    EXPECT_EQ(CopiesPerStep(0.1f, engine::Time::kStep), 1);
    EXPECT_EQ(CopiesPerStep(0.005f, engine::Time::kStep), 4);
}

/// Reports the score it is given when told to, and counts its starts.
class ScriptedTest : public PerformanceTest {
public:
    int Inits = 0;
    // Starts no measurement, so the benchmark waits until the test body calls Report.
    void Init() override {
        isEnd = false;
        ++Inits;
    }
    // Passes itself along with the score, which lets the benchmark tell which test of a group has
    // reported.
    void Report(float score) { CallEndTestingEvent(score, *this); }
};

/// Writes down what the analytics manager hands it, as "action_name_number" and "event:parameter=value".
class RecordingAdapter : public BaseAnalyticsAdapter {
public:
    using IAnalyticsManager::SendEvent;
    // Declaring this overload hides the inherited ones of the same name, which is why the using
    // declaration above brings them back.
    void SendEvent(const std::string& eventName, const std::string& valueName, int value) override {
        Sent.push_back(fmt::format("{}_{}_{}", eventName, valueName, value));
    }
    // std::get throws for a value of another type, so this adapter can record string parameters
    // only.
    void SendParameterizedEvent(AnalyticsEventName name, const AdaptableParameter& parameter) override {
        Sent.push_back(fmt::format("{}:{}={}", engine::EnumName(name), parameter.Name(),
                                   std::get<std::string>(parameter.GetValue())));
    }
    std::vector<std::string> Sent;
};

// The member `tests` mirrors the groups: tests[g][t] is test t of group g. Benchmark appends to
// it, so a test that builds several benchmarks must clear it each time, or the indices would still
// lead to the earlier ones.
class PerformanceDetectingTest : public FoundationTest {
protected:
    /// A benchmark of groups of scripted tests, stopped before it starts.
    PerformanceDetecting& Benchmark(std::vector<int> groupSizes) {
        engine::Object& root = World().Create("Benchmark");
        // Switched off before the component is added, so that it can't start while its groups and
        // panels are still being filled in.
        root.SetActive(false);
        auto& benchmark = root.Add<PerformanceDetecting>();
        for (size_t g = 0; g < groupSizes.size(); ++g) {
            TestGroup group{fmt::format("Group{}", g), {}};
            tests.emplace_back();
            for (int t = 0; t < groupSizes[g]; ++t) {
                auto& test = root.AddChild(fmt::format("Test{}{}", g, t)).Add<ScriptedTest>();
                group.PerformanceTests.emplace_back(&test);
                tests.back().push_back(&test);
            }
            benchmark.TestGroups.push_back(std::move(group));
        }
        benchmark.ResultPanel = &root.AddChild("Result");
        // Hidden from the start, so a panel found active later was opened by the benchmark.
        benchmark.ResultPanel->SetActive(false);
        return benchmark;
    }
    // Activation lets the benchmark start, and one frame is enough for it to initialise the tests
    // of its first group.
    void Run(PerformanceDetecting& benchmark) {
        benchmark.Owner().SetActive(true);
        Frames(1);
    }

    std::vector<std::vector<ScriptedTest*>> tests;
};

TEST_F(PerformanceDetectingTest, AGoodDeviceRunsEveryGroupAndIsDetected) {
    PerformanceDetecting& benchmark = Benchmark({2, 1});
    Run(benchmark);
    EXPECT_EQ(tests[0][0]->Inits, 1);
    EXPECT_EQ(tests[1][0]->Inits, 0);

    tests[0][0]->Report(90);
    EXPECT_EQ(tests[1][0]->Inits, 0) << "the group's other test has not reported";
    tests[0][1]->Report(80);
    EXPECT_EQ(tests[1][0]->Inits, 1);
    tests[1][0]->Report(100);

    EXPECT_TRUE(benchmark.TestEnded());
    // The mean is taken over tests, not groups: (90 + 80 + 100) / 3 = 90, whereas averaging the
    // group means would give (85 + 100) / 2 = 92.5.
    EXPECT_FLOAT_EQ(benchmark.MeanResult(), 90);
    EXPECT_EQ(QualityManager::QualityLevel(), 8);
    EXPECT_EQ(QualityManager::FarClipPlane(), 350);
    EXPECT_TRUE(QualityManager::PerformanceDetected());
    EXPECT_FALSE(benchmark.ResultPanel->ActiveSelf());
}

TEST_F(PerformanceDetectingTest, TooLittleMemoryConcludesWithoutRunningAnyTest) {
    device->Reported.MemoryMegabytes = 512;
    // Starting from Ultra proves that the Low found at the end was set by the benchmark and was
    // not there before.
    QualityManager::ChangeQuality(QualityLvls::Ultra, false);
    PerformanceDetecting& benchmark = Benchmark({1, 1});
    Run(benchmark);
    // Ten further frames give a wrongly started test the time to show up in Inits.
    Frames(10);
    EXPECT_TRUE(benchmark.TestEnded());
    EXPECT_EQ(tests[0][0]->Inits, 0);
    EXPECT_EQ(tests[1][0]->Inits, 0);
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Low);
    EXPECT_TRUE(benchmark.ResultPanel->ActiveSelf());
    EXPECT_FALSE(QualityManager::PerformanceDetected());
}

TEST_F(PerformanceDetectingTest, ASlowFirstGroupStopsEarlyAndLaterReportsChangeNothing) {
    PerformanceDetecting& benchmark = Benchmark({2, 1});
    Run(benchmark);
    tests[0][0]->Report(40);
    EXPECT_TRUE(benchmark.TestEnded()) << "a mean below Mid does not wait for the rest of the group";
    EXPECT_EQ(tests[1][0]->Inits, 0);
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Low);
    EXPECT_TRUE(QualityManager::PerformanceDetected()) << "40 is Low, not too slow";

    // If this late score counted, the mean would rise to (40 + 100) / 2 = 70 and the quality would
    // leave Low.
    tests[0][1]->Report(100);
    EXPECT_EQ(benchmark.RecordedCount(), 1);
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Low);
}

TEST_F(PerformanceDetectingTest, TheOutcomeGoesToAnalyticsOnceAndATestThatReportsTwiceCountsOnce) {
    // Second is what the group's second test reports after a 90 from the first. The means are (90
    // + 102) / 2 = 96, (90 + 52) / 2 = 71 and (90 + 12) / 2 = 51, which are scores from the preset
    // table above.
    const struct {
        float Second;
        std::vector<std::string> Sent;
    } cases[] = {
        {102, {"P_QUltra_4", "perfomance_detected:quality_preset=ultra"}},
        {52, {"P_QHigh_3", "perfomance_detected:quality_preset=high"}},
        {12, {"P_QMid_2", "perfomance_detected:quality_preset=mid"}},
    };
    for (const auto& c : cases) {
        Restart();
        tests.clear();
        engine::Object& analytics = World().Create("Analytics");
        analytics.Add<AnalyticsManager>();
        auto& adapter = analytics.Add<RecordingAdapter>();
        Frames(1);
        // Drops whatever was sent while the analytics objects started, so the comparison below
        // sees only the benchmark's own events.
        adapter.Sent.clear();
        PerformanceDetecting& benchmark = Benchmark({2});
        Run(benchmark);
        tests[0][0]->Report(90);
        tests[0][0]->Report(90);
        EXPECT_EQ(benchmark.RecordedCount(), 1) << c.Second;
        EXPECT_FALSE(benchmark.TestEnded()) << "a second report is not the group's other test";
        tests[0][1]->Report(c.Second);
        EXPECT_FLOAT_EQ(benchmark.MeanResult(), (90 + c.Second) / 2);
        // Comes after the benchmark has ended and must not send the outcome again: Sent still
        // holds exactly one pair of entries.
        tests[0][1]->Report(c.Second);
        EXPECT_EQ(adapter.Sent, c.Sent) << c.Second;
    }
}

TEST_F(PerformanceDetectingTest, ATooSlowOutcomeIsReportedAsSuch) {
    engine::Object& analytics = World().Create("Analytics");
    analytics.Add<AnalyticsManager>();
    auto& adapter = analytics.Add<RecordingAdapter>();
    Frames(1);
    adapter.Sent.clear();
    PerformanceDetecting& benchmark = Benchmark({1});
    Run(benchmark);
    tests[0][0]->Report(15);
    EXPECT_THAT(adapter.Sent, testing::ElementsAre("P_QToSlow_0", "perfomance_detected:quality_preset=to_slow"));
}

TEST_F(PerformanceDetectingTest, ATestThatDoesNotCountLeavesTheMeanAlone) {
    PerformanceDetecting& benchmark = Benchmark({2});
    // The flagged test still has to report before the group is complete, but its 0 stays out of
    // the mean. Counted, it would give (0 + 60) / 2 = 30, which is Low instead of Mid.
    tests[0][1]->IsNotReturnResults = true;
    Run(benchmark);
    tests[0][1]->Report(0);
    tests[0][0]->Report(60);
    EXPECT_TRUE(benchmark.TestEnded());
    EXPECT_FLOAT_EQ(benchmark.MeanResult(), 60);
    EXPECT_EQ(QualityManager::QualityLvl(), QualityLvls::Mid);
}

TEST_F(PerformanceDetectingTest, ATooSlowDeviceChoosesBetweenPlayingAndTheBonusGame) {
    PerformanceDetecting& benchmark = Benchmark({1, 1});
    engine::Object& progress = benchmark.Owner().AddChild("Progress");
    benchmark.ProgressPanel = &progress;
    Run(benchmark);
    EXPECT_TRUE(progress.ActiveSelf()) << "measuring";
    // 15 falls in the too slow range, so the benchmark ends after the first group and asks the
    // player instead of marking the device as detected.
    tests[0][0]->Report(15);
    EXPECT_TRUE(benchmark.ResultPanel->ActiveSelf());
    EXPECT_FALSE(progress.ActiveSelf()) << "the question stands alone, not over a bar that has stopped half way";
    EXPECT_FALSE(QualityManager::PerformanceDetected());

    // Both answers are tried in turn on the same benchmark. The bonus game closes the panel and
    // leaves the detected flag off; only playing anyway sets it.
    benchmark.PlayBonusGame();
    EXPECT_FALSE(benchmark.ResultPanel->ActiveSelf());
    EXPECT_FALSE(QualityManager::PerformanceDetected()) << "the next start measures again";

    benchmark.PlayAnyway();
    EXPECT_TRUE(QualityManager::PerformanceDetected());
}

TEST_F(PerformanceDetectingTest, OnTheWayToTheBenchmarkTheMenuHidesAndForgetsItsFirstPanel) {
    for (const bool detected : {false, true}) {
        Restart();
        // Must be set before the frame below, in which the manager acts on it. With false, the
        // main panel is switched off and FirstOpen is emptied; with true, both stay as they were.
        QualityManager::SetPerformanceDetected(detected);
        engine::Object& menu = World().Create("Interface");
        auto& panels = menu.Add<MenuPanelManager>();
        auto& main = menu.AddChild("Main").Add<engine::Animator>();
        panels.FirstOpen = main;
        World().Create("Benchmark").Add<PerformanceDetectingManager>().MenuPanelManager = panels;
        Frames(1);
        EXPECT_EQ(main.Owner().ActiveSelf(), detected) << detected;
        EXPECT_EQ(panels.FirstOpen == &main, detected) << detected;
    }
}

TEST_F(PerformanceDetectingTest, TheDebugOverlayShowsTheMeanTheScoresCountedAndTheMemoryOnlyWhenAsked) {
    device->Reported.MemoryMegabytes = 2048;
    for (const bool debug : {false, true}) {
        Restart();
        tests.clear();
        PerformanceDetecting& benchmark = Benchmark({2});
        // The debug flag and the overlay objects are set while the benchmark is still inactive, so
        // they are in place when it starts.
        benchmark.IsDebug = debug;
        benchmark.Test = benchmark.Owner().AddChild("Memory").Add<engine::Text>();
        benchmark.DebugOverlay = benchmark.Owner().AddChild("Debug");
        benchmark.DebugText = benchmark.DebugOverlay->AddChild("Text").Add<engine::Text>();
        Run(benchmark);
        tests[0][0]->Report(90);
        Frames(1);
        EXPECT_EQ(benchmark.DebugOverlay->ActiveSelf(), debug);
        // Only one of the two tests has reported, so the benchmark is still running. The 1 after
        // "Test ended" is the number of scores counted, not a flag.
        EXPECT_EQ(benchmark.DebugText->Content, debug ? "Result: 90.0\nTest ended: 1\nRAM: 2048" : "") << debug;
    }
}

TEST_F(PerformanceDetectingTest, TheMeasurementsReportAfterTheirTime) {
    engine::Object& root = World().Create("Tests");
    auto& fps = root.Add<FpsTest>();
    auto& cpu = root.Add<CPUTest>();
    std::vector<float> scores;
    // Owner of the two subscriptions below. It is declared after `scores`, which the callbacks
    // capture by reference, and is therefore destroyed before it.
    engine::Tracked ears;
    for (PerformanceTest* test : std::initializer_list<PerformanceTest*>{&fps, &cpu}) {
        test->DetectingTime = 1;
        test->EndTestingEvent.Add(&ears, [&](float score, PerformanceTest&) { scores.push_back(score); });
        test->Init();
    }
    // 28 frames of 1/30 second make about 0.93 seconds, just short of the DetectingTime of 1. The
    // four frames after them pass it, at about 1.07.
    Frames(28, 1.0f / 30);
    EXPECT_TRUE(scores.empty());
    Frames(4, 1.0f / 30);
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_NEAR(fps.AbsFps(), 30, 1);
    // 30 frames a second of 58, and a clock that reads the same twice in a row.
    EXPECT_THAT(scores, testing::UnorderedElementsAre(testing::FloatNear(100 * 30.0f / 58, 2), 100));
}

}  // namespace
}  // namespace game
