#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "autoplay/Growth.h"

namespace autoplay {
namespace {

/// Thirty minutes of samples, one every ten seconds as the soak takes them, each `at(minute)` give or take `noise`
/// (a share of it), from a fixed seed.
std::vector<double> Series(const std::function<double(double)>& at, double noise, double minutes = 30) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-noise, noise);
    std::vector<double> samples;
    for (int i = 0; i < static_cast<int>(minutes * 6); ++i) {
        const double value = at(i / 6.0);
        samples.push_back(value * (1 + jitter(random)));
    }
    return samples;
}

struct Case {
    std::string Name;
    std::vector<double> Samples;
    bool Judged;
    bool Grows;
};

TEST(GrowthTest, ALeakFailsHoweverItGrowsAndACityAsItPlaysPasses) {
    // As the soak judges: two minutes of filling, three at least after it, a tenth's margin.
    constexpr size_t kWarmUp = 12, kLeast = 18;
    constexpr double kMargin = 0.1;
    const Case cases[] = {
        {"flat, within a tenth either way", Series([](double) { return 6000; }, 0.1), true, false},
        {"filling over its first four minutes, then flat",
         Series([](double minute) { return 3000 + 3000 * std::min(minute / 4, 1.0); }, 0.03), true, false},
        {"a busy street and an empty one in turn, 5,100 to 6,400",
         Series([](double minute) { return static_cast<int>(minute / 3) % 2 ? 6400 : 5100; }, 0.02), true, false},
        {"10 MB a minute on 300 MB", Series([](double minute) { return 300 + 10 * minute; }, 0.03), true, true},
        {"200 objects a minute on 6,000", Series([](double minute) { return 6000 + 200 * minute; }, 0.03), true, true},
        {"half again in thirty minutes, in uneven steps with flat stretches between",
         Series([](double minute) { return 6000 * (minute < 7    ? 1
                                                   : minute < 9  ? 1.15
                                                   : minute < 20 ? 1.25
                                                                 : 1.5); },
                0.02),
         true, true},
        {"a leak in a city too short to judge", Series([](double minute) { return 300 + 40 * minute; }, 0, 4.5), false,
         false},
    };
    for (const Case& c : cases) {
        const Growth growth = JudgeGrowth(c.Samples, kWarmUp, kLeast, kMargin);
        EXPECT_EQ(growth.Judged, c.Judged) << c.Name;
        EXPECT_EQ(growth.Grows, c.Grows) << c.Name << ": the least late " << growth.LateLeast << ", the most early "
                                         << growth.EarlyMost;
    }
}

TEST(GrowthTest, TheWarmUpIsLeftOutAndTheThirdsAreOfWhatFollows) {
    // A city that fills from nothing: judged from the start, its first third would be the empty streets.
    std::vector<double> samples(12, 100.0);
    samples.insert(samples.end(), 18, 1000.0);
    EXPECT_FALSE(JudgeGrowth(samples, 12, 18, 0.1).Grows);
    EXPECT_TRUE(JudgeGrowth(samples, 0, 18, 0.1).Grows);
    // The least of the last third must stand over the most of the first by more than the margin.
    std::vector<double> edge(6, 100.0);
    edge.insert(edge.end(), 3, 110.0);
    EXPECT_FALSE(JudgeGrowth(edge, 0, 9, 0.1).Grows);
    edge.back() = 111;
    EXPECT_FALSE(JudgeGrowth(edge, 0, 9, 0.1).Grows) << "one sample of the last third still at 110";
    std::ranges::fill(edge.end() - 3, edge.end(), 111.0);
    EXPECT_TRUE(JudgeGrowth(edge, 0, 9, 0.1).Grows);
}

}  // namespace
}  // namespace autoplay
