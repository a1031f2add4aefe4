/*
 * Reads and writes two stored values per level, its availability and its stars, under keys built
 * from the level number. CompleteLevel works through the same reads and writes.
 */
#include "game/foundation/app/LevelsProfile.h"

#include <fmt/format.h>

#include "game/foundation/save/BaseProfile.h"

namespace game {

std::string LevelsProfile::AvailableKey(int level) {
    // The spelling is part of the saved data: with another key, levels already opened would read
    // as locked.
    return fmt::format("LevelInfo_{}_LevelInfo.isAvaiable", level);
}

std::string LevelsProfile::StarsKey(int level) {
    return fmt::format("LevelInfo_{}_LevelInfo.StarsCount", level);
}

LevelInfo LevelsProfile::GetLevelInfo(int level) {
    LevelInfo info;
    info.IsAvailable = BaseProfile::ResolveValue(AvailableKey(level), false);
    info.StarsCount = BaseProfile::ResolveValue(StarsKey(level), 0);
    return info;
}

void LevelsProfile::SetLevelInfo(int level, const LevelInfo& info) {
    BaseProfile::StoreValue(info.IsAvailable, AvailableKey(level));
    BaseProfile::StoreValue(info.StarsCount, StarsKey(level));
}

void LevelsProfile::CompleteLevel(int level, int stars) {
    LevelInfo done = GetLevelInfo(level);
    // With 2 stars stored, finishing with 1 writes nothing and finishing with 3 stores 3.
    if (stars > done.StarsCount) {
        done.StarsCount = stars;
        SetLevelInfo(level, done);
    }
    // The record is read first so that opening the level keeps its stars.
    LevelInfo next = GetLevelInfo(level + 1);
    if (!next.IsAvailable) {
        next.IsAvailable = true;
        SetLevelInfo(level + 1, next);
    }
}

}  // namespace game
