/*
 * Holds three tests that share one course: `Init` resets the state and starts the run, the frame
 * or step callback measures until the time or the count is used up, and `CallEndTestingEvent`
 * hands over the score. The frame test scores the rate of frames, the copying test starts from
 * `Result` and loses points for failures, and the processor test scores the gap between clock
 * readings. Each stops itself before it reports, so one `Init` gives one report.
 */
#include "game/foundation/benchmark/PerformanceTest.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Application.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace game {
namespace {

constexpr float kFullScore = 100;
constexpr double kMillisecondsPerSecond = 1000;

}  // namespace

REGISTER_TYPE(PerformanceTest);
REGISTER_TYPE(FpsTest);
REGISTER_TYPE(InstantiateTest);
REGISTER_TYPE(CPUTest);

void PerformanceTest::Describe(engine::Fields<PerformanceTest>& fields) {
    fields.Add("IsNotReturnResults", &PerformanceTest::IsNotReturnResults);
    fields.Add("DetectingTime", &PerformanceTest::DetectingTime);
    fields.Add("Result", &PerformanceTest::Result);
}

// The flag goes up before the event, because the benchmark asks `IsEnd` of the whole group while
// it handles the report.
void PerformanceTest::CallEndTestingEvent(float result, PerformanceTest& test) {
    isEnd = true;
    EndTestingEvent.Raise(result, test);
}

// Scales the rate so that `maxFps` gives 100: 58 frames in 2 seconds are 29 a second, which
// against 58 scores 50. There is no upper limit, so a faster display can score above 100. Without
// a time or a target the score is 0, which also avoids dividing by 0.
float FpsScore(int frames, float seconds, float maxFps) {
    if (seconds <= 0 || maxFps <= 0) return 0;
    return static_cast<float>(frames) / seconds * kFullScore / maxFps;
}

void FpsTest::Describe(engine::Fields<FpsTest>& fields) {
    fields.Extends<PerformanceTest>();
    fields.Add("MaxFps", &FpsTest::MaxFps);
}

void FpsTest::Init() {
    isEnd = false;
    timer = DetectingTime;
    sumFps = 0;
    fpsCounter = 0;
    fps = 0;
    absFps = 0;
    isInit = true;
}

void FpsTest::OnFrame() {
    if (!isInit || isEnd) return;
    const float delta = World().Time().Delta();
    timer -= delta;
    ++fpsCounter;
    // A frame of no length still counts as a frame, but has no rate of its own.
    if (delta > 0) {
        fps = 1 / delta;
        sumFps += fps;
    }
    if (timer > 0) return;
    isInit = false;
    absFps = static_cast<float>(fpsCounter) / DetectingTime;
    EndTesting();
}

void FpsTest::EndTesting() {
    const float score = FpsScore(fpsCounter, DetectingTime, MaxFps);
    engine::LogInfo("{}: {:.1f} frames a second, score {:.1f}", Owner().Name, absFps, score);
    CallEndTestingEvent(score, *this);
}

// Rounds down: a step of 0.5 and an interval of 0.2 give 2 copies. An interval of 0 gives 1 rather
// than a division by 0.
int CopiesPerStep(float interval, float step) {
    if (interval >= step || interval <= 0) return 1;
    return static_cast<int>(step / interval);
}

void InstantiateTest::Describe(engine::Fields<InstantiateTest>& fields) {
    fields.Extends<PerformanceTest>();
    fields.Add("InstantiateObjects", &InstantiateTest::InstantiateObjects);
    fields.Add("InstantiatePoints", &InstantiateTest::InstantiatePoints);
    fields.Add("MaxObjectOnScene", &InstantiateTest::MaxObjectOnScene);
    fields.Add("InstantiateObjectsCount", &InstantiateTest::InstantiateObjectsCount);
}

void InstantiateTest::Init() {
    isEnd = false;
    timer = 0;
    Counter = 0;
    score = Result;
    // The defaults, 20 copies in 2 seconds, make one every 0.1 seconds. With no copies to make,
    // the test waits its whole time and then reports `Result` unchanged.
    interval =
        InstantiateObjectsCount > 0 ? DetectingTime / static_cast<float>(InstantiateObjectsCount) : DetectingTime;
    perStep = CopiesPerStep(interval, engine::Time::kStep);
    running = true;
}

void InstantiateTest::OnStep() {
    if (!running) return;
    timer += World().Time().Delta();
    if (timer < interval) return;
    // Takes off one interval and keeps the rest, so late steps do not slow the pace. When copies
    // come faster than steps, a whole step is taken off instead, as `perStep` copies already cover
    // it.
    timer -= std::max(interval, engine::Time::kStep);
    for (int i = 0; i < perStep && Counter < InstantiateObjectsCount; ++i) CreateOne();
    if (Counter < InstantiateObjectsCount) return;
    running = false;
    engine::LogInfo("{}: score {:.1f}", Owner().Name, score);
    CallEndTestingEvent(score, *this);
}

void InstantiateTest::CreateOne() {
    // Counted before anything can fail, so the test reaches its end even if every copy fails.
    ++Counter;
    try {
        if (InstantiateObjects.empty() || InstantiatePoints.empty())
            throw std::runtime_error("nothing to make or nowhere");
        engine::Random& random = engine::App().Random();
        const engine::TemplateRef& made = random.Pick(InstantiateObjects);
        const engine::Ref<engine::Object>& point = random.Pick(InstantiatePoints);
        if (!made || !point) throw std::runtime_error("an empty template or place");
        engine::Object& copy = World().Instantiate(*made, point->Position(), point->Rotation());
        copy.Name = fmt::format("{}", Counter);
        ObjectsInScene.emplace_back(&copy);
        // Copies destroyed elsewhere are dropped first, so they do not count towards the limit and
        // the front is the oldest one standing.
        std::erase_if(ObjectsInScene, [](const auto& object) { return !object; });
        if (static_cast<int>(ObjectsInScene.size()) > MaxObjectOnScene) {
            ObjectsInScene.front()->Destroy();
            ObjectsInScene.erase(ObjectsInScene.begin());
        }
    } catch (const std::exception& error) {
        engine::LogWarning("{}: copy {} failed: {}", Owner().Name, Counter, error.what());
        // A failure costs points but does not stop the run. Three of them turn 100 into 70, and
        // there is no floor at 0.
        score -= kFailureCost;
    }
}

// A mean of 10 ms scores 80; one above 50 ms goes below 0, as nothing limits it.
float CpuScore(double meanMilliseconds) {
    return static_cast<float>(kFullScore - 2 * meanMilliseconds);
}

void CPUTest::Describe(engine::Fields<CPUTest>& fields) {
    fields.Extends<PerformanceTest>();
}

void CPUTest::Init() {
    isEnd = false;
    timer = DetectingTime;
    absLeadTime = 0;
    minLeadTime = 10000;
    maxLeadTime = 0;
    results.clear();
    isInit = true;
}

void CPUTest::OnStep() {
    if (!isInit || isEnd) return;
    const engine::Clock& clock = *engine::App().Platform().Clock;
    const double first = clock.Monotonic();
    const double second = clock.Monotonic();
    const double lead = (second - first) * kMillisecondsPerSecond;
    // Stored before the mean is taken, so the division below has at least one reading.
    results.push_back(lead);
    minLeadTime = std::min(minLeadTime, lead);
    maxLeadTime = std::max(maxLeadTime, lead);
    absLeadTime = std::accumulate(results.begin(), results.end(), 0.0) / static_cast<double>(results.size());
    // The test's length is counted in the world's time; the clock serves only for the gap being
    // measured.
    timer -= World().Time().Delta();
    if (timer > 0) return;
    isInit = false;
    const float score = CpuScore(absLeadTime);
    engine::LogInfo("{}: {:.4f} ms between readings, score {:.1f}", Owner().Name, absLeadTime, score);
    CallEndTestingEvent(score, *this);
}

}  // namespace game
