#pragma once

#include <cstdint>

namespace game {

/// `value` + `amount`, added in 64 bits and then clamped to [min, max], so that no sum near the money maximum wraps.
int AddClamped(int value, int64_t amount, int min, int max);

/// The amount raised by the VIP bonus: truncation of amount + percent × level × amount / 100, in 32-bit float as the
/// shown figures are, kept within the 32-bit range.
int64_t WithVipBonus(int64_t amount, float percentPerLevel, int vipLevel);

/// The bonus part alone, truncated towards zero.
int VipAmount(int amount, float percentPerLevel, int vipLevel);

}  // namespace game
