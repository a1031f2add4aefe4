#pragma once

#include <string>

namespace game {

/// The analytics' small shared operations: short numbers for event values, and the keys of events sent once in
/// the player's lifetime, kept in the save store.
class AnalyticsController {
public:
    /// Below 1000 the number; otherwise its whole thousands and "k": 1500 is "1k".
    static std::string GetShortenedNumber(int value);
    static bool WasSendAlready(const std::string& key);
    static void SetAsSend(const std::string& key);
};

}  // namespace game
