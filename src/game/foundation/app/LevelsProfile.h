#pragma once

namespace game {

/// The stored record of one level of the level select.
struct LevelInfo {
    int StarsCount = 0;
    bool IsAvailable = false;
};

/// The level records in the save store.
class LevelsProfile {
public:
    /// Missing values read as false and 0, and are written so.
    static LevelInfo GetLevelInfo(int level);
    static void SetLevelInfo(int level, const LevelInfo& info);
};

}  // namespace game
