#pragma once

#include <functional>

namespace game {

/// How an ad ended for the one who asked for it.
enum class AdsResult { Failed = 0, Skipped = 1, Finished = 2 };

using AdsCallback = std::function<void(AdsResult)>;

}  // namespace game
