#pragma once

#include <string>
#include <vector>

namespace game {

/// The patterns that the processor benchmark counts in its text.
class Variants {
public:
    /// A fresh copy, in order.
    static std::vector<std::string> variantsCopy();
};

}  // namespace game
