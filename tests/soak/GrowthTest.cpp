/*
 * Feeds made-up sample series to JudgeGrowth and checks its two answers, whether a series could be
 * judged and whether it grows. Series turns a curve over minutes into evenly spaced samples with
 * repeatable noise. The first test runs a table of such curves against the three named rules,
 * kCityGrowth, kMemoryGrowth and kCityOwnGrowth. The second leaves the noise out and uses small
 * hand-written series with rules of its own, so that the warm-up and the margin can be checked on
 * exact numbers.
 */
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "autoplay/Growth.h"

namespace autoplay {
namespace {

/// Thirty minutes of samples, one every `kGrowthSampleSeconds` as the soak takes them, each `at(minute)` give or take
/// `noise` (a share of it), from a fixed seed.
std::vector<double> Series(const std::function<double(double)>& at, double noise, double minutes = 30) {
    // The generator starts afresh in each call, so a series does not depend on its place in the
    // table, and adding a case leaves the samples of the others as they were.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-noise, noise);
    std::vector<double> samples;
    // The samples begin at minute 0 and stop short of `minutes` itself. A part of an interval left
    // at the end gives no sample, since the count is cut to a whole number.
    for (int i = 0; i < static_cast<int>(minutes * 60 / kGrowthSampleSeconds); ++i) {
        const double value = at(i * kGrowthSampleSeconds / 60.0);
        // The noise scales with the value: at 0.1 a curve of 10000 gives samples between 9000 and
        // 11000. A noise of 0 gives the curve exactly.
        samples.push_back(value * (1 + jitter(random)));
    }
    return samples;
}

// One row of the table, filled by position, so the order of the fields matters. Wherever Judged is
// false in the table Grows is false too: a series too short to judge must not be reported as
// growing.
struct Case {
    std::string Name;
    GrowthRule Rule;
    std::vector<double> Samples;
    bool Judged;
    bool Grows;
};

TEST(GrowthTest, ALeakFailsHoweverItGrowsAndACityAsItPlaysPasses) {
    const Case cases[] = {
        {"a city flat within a tenth either way", kCityGrowth, Series([](double) { return 10000; }, 0.1), true, false},
        {"a city filling over its first four minutes, then flat", kCityGrowth,
         Series([](double minute) { return 5000 + 5000 * std::min(minute / 4, 1.0); }, 0.03), true, false},
        {"a city come into quiet streets, filling over its first five minutes, then flat", kCityGrowth,
         Series([](double minute) { return 8000 + 2000 * std::min(minute / 5, 1.0); }, 0.03), true, false},
        {"a city of four and a half minutes still filling", kCityGrowth,
         Series([](double minute) { return 9000 + 700 * minute; }, 0.02, 4.5), false, false},
        {"busy streets and empty ones in turn, 10,000 to 11,000", kCityGrowth,
         Series([](double minute) { return static_cast<int>(minute / 3) % 2 ? 11000 : 10000; }, 0.02), true, false},
        {"memory loading for its first five minutes, then flat", kMemoryGrowth,
         Series([](double minute) { return 250 + 40 * std::min(minute / 5, 1.0); }, 0.02), true, false},
        {"a heap that steps up a tenth once, 258 to 285 MB at minute 18, then stands", kMemoryGrowth,
         Series([](double minute) { return minute < 18 ? 258 : 285; }, 0.01), true, false},
        {"10 MB a minute on 300 MB", kMemoryGrowth, Series([](double minute) { return 300 + 10 * minute; }, 0.03), true,
         true},
        {"200 objects a minute on 10,000", kCityGrowth,
         Series([](double minute) { return 10000 + 200 * minute; }, 0.03), true, true},
        {"half again in thirty minutes, in uneven steps with flat stretches between", kCityGrowth,
         Series([](double minute) { return 10000 * (minute < 7    ? 1
                                                    : minute < 9  ? 1.15
                                                    : minute < 20 ? 1.25
                                                                  : 1.5); },
                0.02),
         true, true},
        {"a city's own objects, within a hundredth over its two minutes", kCityOwnGrowth,
         Series([](double) { return 7420; }, 0.01, 2), true, false},
        {"a city's own objects stepping up a hundredth after their first ten seconds", kCityOwnGrowth,
         Series([](double minute) { return minute < 0.2 ? 7400 : 7470; }, 0.005, 3), true, false},
        {"200 own objects a minute on 7,400 over a city's five minutes", kCityOwnGrowth,
         Series([](double minute) { return 7400 + 200 * minute; }, 0.005, 5), true, true},
        {"a city's own objects over a minute, too short to tell", kCityOwnGrowth,
         Series([](double minute) { return 7400 + 2000 * minute; }, 0, 1), false, false},
        {"a city left before it could be judged", kCityGrowth,
         Series([](double minute) { return 10000 + 1000 * minute; }, 0, 2.5), false, false},
        {"memory before ten minutes past its loading", kMemoryGrowth,
         Series([](double minute) { return 300 + 20 * minute; }, 0, 14), false, false},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after one fails. The name tells which
    // row it was, and the two printed figures show how the early and late samples compared.
    for (const Case& c : cases) {
        const Growth growth = JudgeGrowth(c.Samples, c.Rule);
        EXPECT_EQ(growth.Judged, c.Judged) << c.Name;
        EXPECT_EQ(growth.Grows, c.Grows) << c.Name << ": the least late " << growth.LateLeast << ", the most early "
                                         << growth.EarlyMost;
    }
}

TEST(GrowthTest, TheWarmUpIsLeftOutAndTheThirdsAreOfWhatFollows) {
    // A city that fills from nothing: judged from the start, its first third would be the empty streets.
    std::vector<double> samples(12, 100.0);
    // Twelve samples at 100 and then eighteen at 1000, thirty in all.
    samples.insert(samples.end(), 18, 1000.0);
    // With the first twelve left out only the 1000s remain, so the first and last thirds are alike
    // and nothing grows.
    EXPECT_FALSE(JudgeGrowth(samples, {12, 18, 0.1}).Grows);
    // With no warm-up the first third falls among the 100s and the last among the 1000s, so the
    // same samples now count as growth.
    EXPECT_TRUE(JudgeGrowth(samples, {0, 18, 0.1}).Grows);
    // The least of the last third must stand over the most of the first by more than the margin.
    std::vector<double> edge(6, 100.0);
    // Nine samples make thirds of three: the first holds 100s and the last 110s. A margin of 0.1
    // over 100 is 110, which is only reached here, not passed.
    edge.insert(edge.end(), 3, 110.0);
    EXPECT_FALSE(JudgeGrowth(edge, {0, 9, 0.1}).Grows);
    edge.back() = 111;
    EXPECT_FALSE(JudgeGrowth(edge, {0, 9, 0.1}).Grows) << "one sample of the last third still at 110";
    // Now the least of the last third is 111, which is over 110, so the series grows.
    std::ranges::fill(edge.end() - 3, edge.end(), 111.0);
    EXPECT_TRUE(JudgeGrowth(edge, {0, 9, 0.1}).Grows);
}

}  // namespace
}  // namespace autoplay
