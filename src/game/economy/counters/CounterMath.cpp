#include "game/economy/counters/CounterMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

constexpr float kPercent = 100;

int64_t Truncated(float value) {
    constexpr auto kLow = static_cast<float>(std::numeric_limits<int32_t>::min());
    constexpr auto kHigh = static_cast<float>(std::numeric_limits<int32_t>::max());
    return static_cast<int64_t>(std::trunc(std::clamp(value, kLow, kHigh)));
}

}  // namespace

int AddClamped(int value, int64_t amount, int min, int max) {
    const int64_t sum = static_cast<int64_t>(value) + amount;
    // The lower bound first, so that a range with min > max settles on max as the engine's clamp does.
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(sum, min), max));
}

int64_t WithVipBonus(int64_t amount, float percentPerLevel, int vipLevel) {
    const auto base = static_cast<float>(amount);
    return Truncated(base + percentPerLevel * static_cast<float>(vipLevel) * base / kPercent);
}

int VipAmount(int amount, float percentPerLevel, int vipLevel) {
    return static_cast<int>(
        Truncated(percentPerLevel * static_cast<float>(vipLevel) * static_cast<float>(amount) / kPercent));
}

}  // namespace game
