#pragma once

#include <string>

namespace game {

/// A counter as the interface shows it: plain below 10,000, then with "k" (two decimals below 100,000, one
/// below 1,000,000) and "M" (two decimals below 100,000,000, then one), trailing zero decimals dropped.
std::string FormatNumber(int value);

}  // namespace game
