#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class LoadSceneController;
class PerformanceTest;

/// Tests that run together; the benchmark moves to the next group when they have all reported.
struct TestGroup {
    std::string Name;
    std::vector<engine::Ref<PerformanceTest>> PerformanceTests;

    static void Describe(engine::Fields<TestGroup>& fields);
};

/// The score thresholds of the presets.
struct BenchmarkThresholds {
    float Ultra = 95;
    float High = 70;
    float Mid = 50;  ///< also where a slow device stops early
    float Low = 20;  ///< at or below: too slow
};

/// What a score chooses, and how it is reported.
struct BenchmarkOutcome {
    int Level = 6;
    std::string_view Name;         ///< "QUltra", "QHigh", "QMid", "QLow", "QToSlow"
    int Number = 0;                ///< 4 to 0
    std::string_view PresetValue;  ///< "ultra", "high", "mid", "low", "to_slow"
    bool TooSlow = false;
};
BenchmarkOutcome ClassifyScore(float score, const BenchmarkThresholds& thresholds);

/// The first-run benchmark: measures the device group by group, chooses a quality preset and goes back to the menu.
/// A device with too little memory or a poor score gets Low and a panel to play anyway or start the bonus game.
class PerformanceDetecting : public engine::Component {
public:
    float ResultToUltraQuality = 95;
    float ResultToHighQuality = 70;
    float ResultToMidQuality = 50;
    float ResultToLowQuality = 20;
    float MinRam = 600;  ///< megabytes
    std::vector<TestGroup> TestGroups;
    engine::Ref<engine::Object> ResultPanel;
    engine::Ref<LoadSceneController> MainMenuLoader;
    engine::Ref<LoadSceneController> BonusGameLoader;
    engine::Ref<engine::Slider> ProgressBar;
    engine::Ref<engine::Text> ProgressText;
    /// What holds the progress; it goes when the question comes, as the measuring is over and its bar stands still.
    engine::Ref<engine::Object> ProgressPanel;
    engine::Ref<engine::Text> Test;  ///< shows the memory size
    bool IsDebug = false;            ///< shows `DebugOverlay` with the mean, the scores counted and the memory
    engine::Ref<engine::Object> DebugOverlay;  ///< a grey box, hidden unless `IsDebug`
    engine::Ref<engine::Text> DebugText;       ///< the box's label

    /// The score and what it chose, once.
    engine::Event<float, const BenchmarkOutcome&> Concluded;

    static void Describe(engine::Fields<PerformanceDetecting>& fields);

    /// The result panel's buttons.
    void PlayAnyway();
    void PlayBonusGame();

    bool TestEnded() const { return testEnd; }
    /// The mean of the scores recorded; 0 with none.
    float MeanResult() const;
    int RecordedCount() const { return static_cast<int>(testResults.size()); }
    int GroupIndex() const { return index; }

private:
    void OnStart() override;
    void ShowDebug();
    void OnStep() override;

    BenchmarkThresholds Thresholds() const;
    void StartGroup();
    void EndTest(float result, PerformanceTest& test);
    void Conclude(float result);
    bool GroupDone() const;
    /// No score yet, or a mean of at least Mid's.
    bool Passing() const;

    float maxDetectingTime = 0;
    float detectingTime = 0;
    int index = 0;
    /// By test: one that reports twice counts once, with its latest score.
    std::unordered_map<engine::Ref<PerformanceTest>, float> testResults;
    bool testEnd = false;
    bool startTesting = false;
};

class MenuPanelManager;

/// In the menu: sends a device that has not been measured to the benchmark, through the loader beside it.
class PerformanceDetectingManager : public engine::Component {
public:
    engine::Ref<game::MenuPanelManager> MenuPanelManager;  ///< its first panel is hidden and forgotten on the way out

    static void Describe(engine::Fields<PerformanceDetectingManager>& fields);

private:
    void OnStart() override;
};

}  // namespace game
