/*
 * Checks the timer, the callback queue and the clock helpers against time that the tests control.
 * The SlowUpdateProc tests feed steps by hand or through the engine's frames and watch when the
 * callback fires. The MainThreadExecuter tests load a small scene, run one frame before asking for
 * the instance, then queue callbacks and run frames to drain them. The TimeManager tests share one
 * fake clock with the application, so moving it moves the time that the static helpers see.
 */
#include <thread>

#include <gmock/gmock.h>

#include "engine/platform/Fakes.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/foundation/timers/MainThreadExecuter.h"
#include "game/foundation/timers/SlowUpdateProc.h"
#include "game/foundation/timers/TimeManager.h"
#include "support/ExpectedLog.h"
#include "support/TempFolder.h"

namespace game {
namespace {

using testing::ElementsAre;

/// The ticks, counted from 1, on which the timer fires, and what `DeltaTime` said each time.
struct Firings {
    std::vector<int> Ticks;
    std::vector<float> Deltas;
};

// Runs a new timer and records each firing. The callback holds `tick` by reference, so the loop
// has to count in that same variable for the recorded numbers to be right.
Firings Tick(float period, float step, int ticks) {
    Firings firings;
    int tick = 0;
    SlowUpdateProc* self = nullptr;
    SlowUpdateProc timer(
        [&] {
            firings.Ticks.push_back(tick);
            firings.Deltas.push_back(self->DeltaTime());
        },
        period);
    // The callback needs the timer's address, known only once the timer is built; a firing before
    // this line would go through a null `self`.
    self = &timer;
    for (tick = 1; tick <= ticks; ++tick) timer.ProceedOnFixedUpdate(step);
    return firings;
}

// A tick fires at most once, however late it is: ten ticks of 0.25 s with a period of 0.1 s give
// 10 firings, not 25.
TEST(SlowUpdateProc, FiresOnTheFirstTickAndThenOnceAPeriodKeepingItsPhase) {
    const Firings quarter = Tick(1, 0.25f, 12);
    EXPECT_THAT(quarter.Ticks, ElementsAre(1, 5, 9));
    EXPECT_THAT(quarter.Deltas, ElementsAre(1, 1, 1));

    // Late ticks carry their lateness over: seven firings in 6.75 s.
    const Firings late = Tick(1, 0.75f, 9);
    // DeltaTime is the time gathered so far, not the gap between two firings. Tick 3 fires with
    // 1.5 s and keeps 0.5; one more step makes 1.25 at tick 4, which keeps 0.25 and so reaches
    // exactly 1 at tick 5.
    EXPECT_THAT(late.Ticks, ElementsAre(1, 3, 4, 5, 7, 8, 9));
    EXPECT_THAT(late.Deltas, ElementsAre(1, 1.5f, 1.25f, 1, 1.5f, 1.25f, 1));

    // A period shorter than the tick fires on every tick.
    EXPECT_EQ(Tick(0.1f, 0.25f, 10).Ticks.size(), 10u);
}

TEST(SlowUpdateProc, ACallOutOfTurnShiftsTheNextFiringOnlyWhenAskedTo) {
    int fired = 0;
    SlowUpdateProc timer([&] { ++fired; }, 1);
    const auto ticksToFire = [&] {
        const int before = fired;
        int ticks = 0;
        while (fired == before) {
            timer.ProceedOnFixedUpdate(0.25f);
            ++ticks;
        }
        return ticks;
    };
    timer.ProceedOnFixedUpdate(0.25f);
    timer.ProceedOnFixedUpdate(0.25f);
    // The regular firing after tick 1 is due on tick 5. Two ticks are spent, and a call with false
    // leaves the gathered time alone, so three more are needed.
    timer.CallTick(false);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(ticksToFire(), 3);
    timer.ProceedOnFixedUpdate(0.25f);
    // Without the shift the answer would again be 3. With true the gathered time starts from
    // nothing; the count of 5 fits a tick that tests this time before adding its own step, so four
    // ticks fill the second and the fifth fires.
    timer.CallTick(true);
    EXPECT_EQ(ticksToFire(), 5);
}

/// Ticks its timer in each physics step, as owners do.
class Ticker : public engine::Component {
public:
    int Fired = 0;
    SlowUpdateProc Timer{[this] { ++Fired; }, 0.1f};

private:
    void OnStep() override { Timer.ProceedOnFixedUpdate(); }
};

TEST(SlowUpdateProc, WithoutAnArgumentItTicksByTheEnginesStep) {
    const engine::Application app({});
    auto& ticker = app.World().Create("ticker").Add<Ticker>();
    for (int i = 0; i < 50; ++i) app.World().Frame(engine::Time::kStep);
    // Ten periods of 0.1 s in fifty steps put the engine's step near 0.02 s. The margin of one
    // allows for the firing on the very first tick and for rounding.
    EXPECT_NEAR(ticker.Fired, 10, 1);

    // Outside a step, it is the frame's scaled time.
    SlowUpdateProc timer([] {}, 1);
    app.World().Frame(0.25f);
    timer.ProceedOnFixedUpdate();
    // Read after the call, DeltaTime is what has been gathered towards the next firing, here the
    // frame's 0.25 s. Inside the first callback it is the full period instead, as the first test
    // shows.
    EXPECT_FLOAT_EQ(timer.DeltaTime(), 0.25f);
}

class ExecuterTest : public testing::Test {
protected:
    ExecuterTest() {
        folder.Write("scenes/One.yaml", "objects:\n  Queue: {components: {MainThreadExecuter: {}}}\n");
        folder.Write("scenes/Two.yaml", "objects:\n  Queue: {components: {MainThreadExecuter: {}}}\n");
    }
    engine::World& World() { return app.World(); }
    void Frame() { World().Frame(1.0f / 60); }

    // Declared before `app`, which takes the folder's path when it is constructed and is destroyed
    // first.
    support::TempFolder folder;
    engine::Application app{{{folder.Path()}}};
};

TEST_F(ExecuterTest, RunsFiveQueuedCallbacksAFrameInTheirOrder) {
    World().LoadScene("One");
    Frame();
    MainThreadExecuter* executer = MainThreadExecuter::Instance();
    ASSERT_NE(executer, nullptr);
    std::vector<int> ran;
    // `i` is captured by value because the callbacks run after the loop has ended. Five run in a
    // frame by default, which leaves 5 and 6 for the second.
    for (int i = 0; i < 7; ++i) executer->Run([&ran, i] { ran.push_back(i); });
    Frame();
    EXPECT_THAT(ran, ElementsAre(0, 1, 2, 3, 4));
    Frame();
    EXPECT_THAT(ran, ElementsAre(0, 1, 2, 3, 4, 5, 6));
}

TEST_F(ExecuterTest, AThrowingCallbackPutsTheRestOffToTheNextFrame) {
    World().LoadScene("One");
    Frame();
    std::vector<int> ran;
    MainThreadExecuter::Instance()->Run([] { throw std::runtime_error("broken result"); });
    MainThreadExecuter::Instance()->Run([&] { ran.push_back(1); });
    {
        // Covers only the frame that throws. The broken callback has to be out of the queue by the
        // next frame, or it would throw again before the second one could run.
        const support::ExpectedLog said("broken result");
        Frame();
    }
    EXPECT_TRUE(ran.empty());
    Frame();
    EXPECT_THAT(ran, ElementsAre(1));
}

TEST_F(ExecuterTest, LivesAcrossScenesWhereALaterOneDestroysItself) {
    World().LoadScene("One");
    Frame();
    MainThreadExecuter* first = MainThreadExecuter::Instance();
    bool ran = false;
    first->Run([&] { ran = true; });
    World().LoadScene("Two");
    Frame();
    Frame();
    EXPECT_EQ(MainThreadExecuter::Instance(), first);
    EXPECT_EQ(World().FindAllOfType<MainThreadExecuter>().size(), 1u);
    EXPECT_TRUE(ran);
}

TEST_F(ExecuterTest, TakesCallbacksFromOtherThreadsAndRunsThemOnTheMainOne) {
    World().LoadScene("One");
    Frame();
    MainThreadExecuter* executer = MainThreadExecuter::Instance();
    // Four threads queue 2000 callbacks in all. At 1000 a frame, the three frames after the join
    // have room for all of them, however few ran during the first twenty.
    executer->RunsPerFrame = 1000;
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::vector<int>> ran(kThreads);
    // This flag and `ran` have no lock: while the threads live they are touched only inside
    // callbacks, so they rely on the callbacks all running on one thread.
    bool allOnMain = true;
    std::vector<std::thread> kits;
    for (int t = 0; t < kThreads; ++t) {
        kits.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                executer->Run([&, t, i] {
                    allOnMain = allOnMain && std::this_thread::get_id() == main;
                    ran[t].push_back(i);
                });
            }
        });
    }
    for (int frame = 0; frame < 20; ++frame) Frame();
    for (std::thread& kit : kits) kit.join();
    for (int frame = 0; frame < 3; ++frame) Frame();
    EXPECT_TRUE(allOnMain);
    for (const auto& one : ran) {
        ASSERT_EQ(one.size(), static_cast<size_t>(kEach));
        // Order is kept within a thread, not between threads, so each thread's list is checked
        // separately.
        EXPECT_TRUE(std::ranges::is_sorted(one));
    }
}

class ClockTest : public testing::Test {
protected:
    ClockTest() {
        engine::ApplicationSettings settings;
        settings.Platform.Clock = clock;
        app = std::make_unique<engine::Application>(std::move(settings));
    }
    void SetLocal(int day, int hour, int minute) {
        // The fields are local time three hours ahead of UTC, so a local midnight is 21:00 UTC of
        // the day before.
        clock->Set({.Year = 2024, .Month = 5, .Day = day, .Hour = hour, .Minute = minute, .UtcOffset = 3 * 3600});
    }
    static int64_t Seconds(double seconds) { return static_cast<int64_t>(seconds * engine::kTicksPerSecond); }

    std::shared_ptr<engine::FakeClock> clock = std::make_shared<engine::FakeClock>();
    std::unique_ptr<engine::Application> app;
};

TEST_F(ClockTest, ACoolDownRunsUntilItsLastTickAndCountsWholeSeconds) {
    const int64_t now = clock->Now();
    // Half a second is left: still cooling down, yet the count is cut to 0. A count of 0 thus does
    // not mean that the cooldown is over; past the end it goes negative, -1 after 61 of 60
    // seconds.
    EXPECT_TRUE(TimeManager::OnCoolDown(now - Seconds(59.5), 60));
    EXPECT_EQ(TimeManager::RemainingCooldawn(now - Seconds(59.5), 60), 0);
    EXPECT_FALSE(TimeManager::OnCoolDown(now - Seconds(61), 60));
    EXPECT_EQ(TimeManager::RemainingCooldawn(now - Seconds(61), 60), -1);
    EXPECT_EQ(TimeManager::RemainingCooldawn(now - Seconds(10), 60), 50);
}

TEST_F(ClockTest, AnotherDayFollowsTheLocalCalendar) {
    // The two stamps are two minutes apart and both fall on 1 May in UTC, at 20:59 and 21:01.
    // Comparing UTC dates would miss the new day.
    SetLocal(1, 23, 59);
    const int64_t lastThingYesterday = clock->Now();
    SetLocal(2, 0, 1);
    const int64_t firstThingToday = clock->Now();
    EXPECT_TRUE(TimeManager::AnotherDay(lastThingYesterday));
    EXPECT_FALSE(TimeManager::AnotherDay(firstThingToday));
    EXPECT_TRUE(TimeManager::AnotherDay(0));
    SetLocal(2, 23, 59);
    EXPECT_FALSE(TimeManager::AnotherDay(firstThingToday));
    EXPECT_FALSE(TimeManager::AnotherDay(clock->LocalNow()));
}

TEST_F(ClockTest, HoursFromTheFirstGameCountFromTheFirstCall) {
    EXPECT_FALSE(BaseProfile::HasKey(TimeManager::DateOfTheFirstGameKey));
    // The first call stores the start and returns 0; later calls measure from the stored moment
    // and drop the fraction, so 26.5 hours give 26.
    EXPECT_EQ(TimeManager::GetHoursFromFirstGame(), 0);
    EXPECT_TRUE(BaseProfile::HasKey(TimeManager::DateOfTheFirstGameKey));
    clock->Advance(26 * 3600 + 1800);
    EXPECT_EQ(TimeManager::GetHoursFromFirstGame(), 26);
    // A new run reads the stored start.
    engine::ApplicationSettings settings;
    settings.Platform.Clock = clock;
    settings.Platform.Preferences = app->Platform().Preferences;
    // The old application goes before the new one is built; a plain assignment would build the new
    // one while the old still lives. The preferences have to be taken from it before this line.
    app.reset();
    app = std::make_unique<engine::Application>(std::move(settings));
    clock->Advance(3600);
    EXPECT_EQ(TimeManager::GetHoursFromFirstGame(), 27);
}

}  // namespace
}  // namespace game
