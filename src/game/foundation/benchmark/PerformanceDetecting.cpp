/*
 * Runs groups of tests one after another and turns the mean of their scores into a quality preset.
 * `StartGroup` starts a group's tests together, each report comes back through `EndTest`, and that
 * either waits, starts the next group or ends the run in `Conclude`. The run ends early once the
 * mean falls below Mid's threshold. The progress shown follows the planned time, not the reports.
 * A device that does well enough returns to the menu; one that does not is asked what to do.
 */
#include "game/foundation/benchmark/PerformanceDetecting.h"

#include <fmt/format.h>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/foundation/app/LoadSceneController.h"
#include "game/foundation/benchmark/PerformanceTest.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/services/analytics/AnalyticsEventHelper.h"
#include "game/services/analytics/BaseAnalyticsManager.h"
#include "game/ui/shell/MenuPanelManager.h"

namespace game {
namespace {

constexpr float kPercent = 100;

}  // namespace

REGISTER_TYPE(PerformanceDetecting);
REGISTER_TYPE(PerformanceDetectingManager);

void TestGroup::Describe(engine::Fields<TestGroup>& fields) {
    fields.Add("Name", &TestGroup::Name);
    fields.Add("PerformanceTests", &TestGroup::PerformanceTests);
}

// The thresholds are tried from the highest down, and a score must be above one to pass it: with
// the defaults, 95 gives High and 70 gives Mid. A score too slow for Low still gets Low's level,
// 6, and differs in its name, number and `TooSlow`.
BenchmarkOutcome ClassifyScore(float score, const BenchmarkThresholds& thresholds) {
    if (score > thresholds.Ultra) return {9, "QUltra", 4, "ultra", false};
    if (score > thresholds.High) return {8, "QHigh", 3, "high", false};
    if (score > thresholds.Mid) return {7, "QMid", 2, "mid", false};
    if (score > thresholds.Low) return {6, "QLow", 1, "low", false};
    return {6, "QToSlow", 0, "to_slow", true};
}

void PerformanceDetecting::Describe(engine::Fields<PerformanceDetecting>& fields) {
    fields.Add("ResultToUltraQuality", &PerformanceDetecting::ResultToUltraQuality);
    fields.Add("ResultToHighQuality", &PerformanceDetecting::ResultToHighQuality);
    fields.Add("ResultToMidQuality", &PerformanceDetecting::ResultToMidQuality);
    fields.Add("ResultToLowQuality", &PerformanceDetecting::ResultToLowQuality);
    fields.Add("MinRam", &PerformanceDetecting::MinRam);
    fields.Add("TestGroups", &PerformanceDetecting::TestGroups);
    fields.Add("ResultPanel", &PerformanceDetecting::ResultPanel);
    fields.Add("MainMenuLoader", &PerformanceDetecting::MainMenuLoader);
    fields.Add("BonusGameLoader", &PerformanceDetecting::BonusGameLoader);
    fields.Add("ProgressBar", &PerformanceDetecting::ProgressBar);
    fields.Add("ProgressText", &PerformanceDetecting::ProgressText);
    fields.Add("ProgressPanel", &PerformanceDetecting::ProgressPanel);
    fields.Add("Test", &PerformanceDetecting::Test);
    fields.Add("IsDebug", &PerformanceDetecting::IsDebug);
    fields.Add("DebugOverlay", &PerformanceDetecting::DebugOverlay);
    fields.Add("DebugText", &PerformanceDetecting::DebugText);
    fields.Operation("PlayAnyway", &PerformanceDetecting::PlayAnyway);
    fields.Operation("PlayBonusGame", &PerformanceDetecting::PlayBonusGame);
}

BenchmarkThresholds PerformanceDetecting::Thresholds() const {
    return {ResultToUltraQuality, ResultToHighQuality, ResultToMidQuality, ResultToLowQuality};
}

float PerformanceDetecting::MeanResult() const {
    if (testResults.empty()) return 0;
    float sum = 0;
    for (const auto& [test, score] : testResults) sum += score;
    return sum / static_cast<float>(testResults.size());
}

void PerformanceDetecting::OnStart() {
    startTesting = true;
    const int memory = engine::App().Platform().Device->Facts().MemoryMegabytes;
    if (Test) Test->SetContent(fmt::format("{}", memory));
    // Too little memory counts as a score of 0 and no test is started. `Conclude` clears
    // `startTesting` again, so the progress does not run either.
    if (static_cast<float>(memory) < MinRam) {
        Conclude(0);
        return;
    }
    // The tests of a group run side by side and the groups in turn, so the planned time is the sum
    // of each group's longest test: groups of 2 and 3 seconds, then of 2, take 5.
    for (const TestGroup& group : TestGroups) {
        float longest = 0;
        for (const auto& test : group.PerformanceTests) {
            if (test) longest = std::max(longest, test->DetectingTime);
        }
        maxDetectingTime += longest;
    }
    detectingTime = maxDetectingTime;
    if (ProgressBar) {
        ProgressBar->Min = 0;
        ProgressBar->Max = maxDetectingTime;
        ProgressBar->SetValueSilently(0);
    }
    // Last, when the bar and the times are ready, as this may conclude at once if there is nothing
    // to run.
    StartGroup();
}

// Having no score counts as passing, or the first group could not start.
bool PerformanceDetecting::Passing() const {
    return testResults.empty() || MeanResult() >= ResultToMidQuality;
}

void PerformanceDetecting::StartGroup() {
    // Both ways to the end meet here: no group left, or a mean too low to go on. With no scores at
    // all the mean is 0.
    if (index >= static_cast<int>(TestGroups.size()) || !Passing()) {
        Conclude(MeanResult());
        return;
    }
    for (const auto& test : TestGroups[index].PerformanceTests) {
        if (!test) continue;
        // Listening comes before `Init`, so that no report of the test can be missed.
        test->EndTestingEvent.Add(this, &PerformanceDetecting::EndTest);
        test->Init();
    }
    // A group of nothing has nothing to wait for.
    if (GroupDone()) {
        ++index;
        StartGroup();
    }
}

// Needs `index` to be inside `TestGroups`. Empty entries count as done. A test has to mark itself
// ended before it reports, or the last one of a group would still seem to be running here.
bool PerformanceDetecting::GroupDone() const {
    for (const auto& test : TestGroups[index].PerformanceTests) {
        if (test && !test->IsEnd()) return false;
    }
    return true;
}

void PerformanceDetecting::EndTest(float result, PerformanceTest& test) {
    // Tests still running when the benchmark stops early report later; those reports must not
    // start another group or read past the last one.
    if (testEnd) return;
    // A test whose score does not count is still waited for; it only leaves the mean alone.
    if (!test.IsNotReturnResults) testResults[engine::Ref<PerformanceTest>(test)] = result;
    // Waits for the rest of the group only while the mean holds. With the defaults, scores of 60
    // and 30 make 45, below 50, so the run ends there with Low, even if a third test is still
    // going.
    if (!GroupDone() && Passing()) return;
    ++index;
    StartGroup();
}

void PerformanceDetecting::Conclude(float result) {
    if (testEnd) return;
    startTesting = false;
    // Set before the listeners are told and the scenes loaded, so a call that comes back here from
    // them does nothing.
    testEnd = true;
    const BenchmarkOutcome outcome = ClassifyScore(result, Thresholds());
    QualityManager::ChangeQuality(outcome.Level, false);
    engine::LogInfo("Performance detected: {} ({}), score {:.1f}", outcome.Name, outcome.PresetValue, result);
    if (BaseAnalyticsManager* analytics = BaseAnalyticsManager::Instance()) {
        analytics->SendEvent(AnalyticEventActionType::P, std::string(outcome.Name), outcome.Number);
    }
    AnalyticsEventHelper::SendParameterizedEvent(
        AnalyticsEventName::perfomance_detected,
        AdaptableParameter(AnalyticsParameterName::quality_preset, std::string(outcome.PresetValue)));
    Concluded.Raise(result, outcome);
    // The device is not marked as measured on this path: the mark waits for the player to choose
    // `PlayAnyway`.
    if (outcome.TooSlow) {
        if (ProgressPanel) ProgressPanel->SetActive(false);
        if (ResultPanel) ResultPanel->SetActive(true);
        return;
    }
    QualityManager::SetPerformanceDetected(true);
    if (ResultPanel) ResultPanel->SetActive(false);
    if (MainMenuLoader) MainMenuLoader->Load();
}

void PerformanceDetecting::PlayAnyway() {
    if (ResultPanel) ResultPanel->SetActive(false);
    QualityManager::SetPerformanceDetected(true);
    if (MainMenuLoader) MainMenuLoader->Load();
}

// Unlike `PlayAnyway`, leaves the device unmarked, so the benchmark does not count as done.
void PerformanceDetecting::PlayBonusGame() {
    if (ResultPanel) ResultPanel->SetActive(false);
    if (BonusGameLoader) BonusGameLoader->Load();
}

void PerformanceDetecting::ShowDebug() {
    if (DebugOverlay) DebugOverlay->SetActive(IsDebug);
    if (!IsDebug || !DebugText) return;
    DebugText->SetContent(fmt::format("Result: {:.1f}\nTest ended: {}\nRAM: {}", MeanResult(), RecordedCount(),
                                      Test ? Test->Content : std::string()));
}

void PerformanceDetecting::OnStep() {
    // Ahead of the check below, so the overlay goes on updating after the tests have ended.
    ShowDebug();
    if (!startTesting) return;
    detectingTime -= World().Time().Delta();
    if (detectingTime > 0) {
        // The share of the planned time gone by: with 1 of 4 seconds left it is 0.75, which puts
        // the bar at 3 and the text at "75%".
        const float fraction = maxDetectingTime > 0 ? 1 - detectingTime / maxDetectingTime : 1;
        if (ProgressBar) ProgressBar->SetValueSilently(maxDetectingTime * fraction);
        if (ProgressText) ProgressText->SetContent(fmt::format("{}%", static_cast<int>(fraction * kPercent)));
        return;
    }
    // The planned time is over but tests may still be running, so the progress stays full until
    // `Conclude` stops it.
    if (ProgressText) ProgressText->SetContent("100%");
    if (ProgressBar) {
        ProgressBar->SetValueSilently(ProgressBar->Max);
        ProgressBar->Owner().SetActive(false);
    }
}

void PerformanceDetectingManager::Describe(engine::Fields<PerformanceDetectingManager>& fields) {
    fields.Add("MenuPanelManager", &PerformanceDetectingManager::MenuPanelManager);
}

void PerformanceDetectingManager::OnStart() {
    // A measured device stays in the menu, which keeps its first panel.
    if (QualityManager::PerformanceDetected()) return;
    // Forgotten, so that the menu opens nothing of its own on the way to the benchmark.
    if (MenuPanelManager && MenuPanelManager->FirstOpen) {
        MenuPanelManager->FirstOpen->Owner().SetActive(false);
        MenuPanelManager->FirstOpen = nullptr;
    }
    if (auto* loader = Get<LoadSceneController>()) loader->Load();
}

}  // namespace game
