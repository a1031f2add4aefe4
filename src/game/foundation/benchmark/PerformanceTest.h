#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace game {

/// One measurement of the first-run benchmark. It starts with `Init`, runs for about `DetectingTime` seconds and
/// reports a score through `EndTestingEvent`, 100 being a device that plays the game smoothly.
class PerformanceTest : public engine::Component {
public:
    bool IsNotReturnResults = false;  ///< its score does not count
    float DetectingTime = 2;          ///< seconds
    float Result = 100;

    /// The score and the test that ended.
    engine::Event<float, PerformanceTest&> EndTestingEvent;

    static void Describe(engine::Fields<PerformanceTest>& fields);

    virtual void Init() {}
    virtual void EndTesting() {}

    bool IsEnd() const { return isEnd; }

protected:
    void CallEndTestingEvent(float result, PerformanceTest& test);

    bool isEnd = false;
};

/// Counts the frames drawn in its time: 58 a second scores 100.
class FpsTest : public PerformanceTest {
public:
    float MaxFps = 58;

    static void Describe(engine::Fields<FpsTest>& fields);

    void Init() override;
    void EndTesting() override;

    float AbsFps() const { return absFps; }

private:
    void OnFrame() override;

    float timer = 0;
    float sumFps = 0;
    int fpsCounter = 0;
    float fps = 0;
    float absFps = 0;
    bool isInit = false;
};

/// The score of frames counted over a time.
float FpsScore(int frames, float seconds, float maxFps);

/// Makes copies of templates at places over its time, the oldest going when too many stand; each copy that fails
/// to be made costs 10 of its `Result`.
class InstantiateTest : public PerformanceTest {
public:
    std::vector<engine::TemplateRef> InstantiateObjects;
    std::vector<engine::Ref<engine::Object>> InstantiatePoints;
    int MaxObjectOnScene = 20;
    int InstantiateObjectsCount = 20;

    static constexpr float kFailureCost = 10;

    static void Describe(engine::Fields<InstantiateTest>& fields);

    void Init() override;

    int Created() const { return Counter; }
    int Standing() const { return static_cast<int>(ObjectsInScene.size()); }

private:
    void OnStep() override;
    void CreateOne();

    float timer = 0;
    float interval = 0;
    int perStep = 1;
    std::vector<engine::Ref<engine::Object>> ObjectsInScene;
    int Counter = 0;
    float score = 0;
    bool running = false;
};

/// How many copies a step makes for copies every `interval` seconds: one, or more when they come faster than steps.
int CopiesPerStep(float interval, float step);

/// Times two readings of the clock taken back to back in each physics step; a slow or busy processor takes longer
/// between them. Scores 100 less twice the mean milliseconds.
class CPUTest : public PerformanceTest {
public:
    static void Describe(engine::Fields<CPUTest>& fields);

    void Init() override;

private:
    void OnStep() override;

    float timer = 0;
    double absLeadTime = 0;
    double minLeadTime = 10000;
    double maxLeadTime = 0;
    std::vector<double> results;
    bool isInit = false;
};

/// 100 less twice the mean of the intervals, in milliseconds.
float CpuScore(double meanMilliseconds);

}  // namespace game
