#pragma once

#include <string>

namespace game {

class StringsUtility {
public:
    /// Large numbers in short: below 10,000 as they are (negative ones too); then thousands with up to two decimals
    /// and "k", from 100,000 with one; millions with up to two decimals and "M", from 100,000,000 with one. Decimals
    /// are rounded half to even, and trailing zeros dropped: 12500 is "12.5k", 999999 is "1000k".
    static std::string FormatNumber(int number);
};

}  // namespace game
