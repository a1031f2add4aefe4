#pragma once

#include <string>

namespace game {

struct LevelInfo {
    int StarsCount = 0;
    bool IsAvailable = false;
};

/// The records of the level select, in the save store.
class LevelsProfile {
public:
    /// Missing values read as none and are stored so.
    static LevelInfo GetLevelInfo(int level);
    static void SetLevelInfo(int level, const LevelInfo& info);
    /// Keeps the best stars of a level, and opens the next one.
    static void CompleteLevel(int level, int stars);

    static std::string AvailableKey(int level);
    static std::string StarsKey(int level);
};

}  // namespace game
