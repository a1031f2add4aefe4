#include "game/foundation/app/LevelsProfile.h"

#include <fmt/format.h>

#include "game/foundation/save/BaseProfile.h"

namespace game {

std::string LevelsProfile::AvailableKey(int level) {
    return fmt::format("LevelInfo_{}_LevelInfo.isAvaiable", level);
}

std::string LevelsProfile::StarsKey(int level) {
    return fmt::format("LevelInfo_{}_LevelInfo.StarsCount", level);
}

LevelInfo LevelsProfile::GetLevelInfo(int level) {
    return {BaseProfile::ResolveValue(StarsKey(level), 0), BaseProfile::ResolveValue(AvailableKey(level), false)};
}

void LevelsProfile::SetLevelInfo(int level, const LevelInfo& info) {
    BaseProfile::StoreValue(info.IsAvailable, AvailableKey(level));
    BaseProfile::StoreValue(info.StarsCount, StarsKey(level));
}

void LevelsProfile::CompleteLevel(int level, int stars) {
    LevelInfo current = GetLevelInfo(level);
    if (current.StarsCount < stars) {
        current.StarsCount = stars;
        SetLevelInfo(level, current);
    }
    if (!GetLevelInfo(level + 1).IsAvailable) SetLevelInfo(level + 1, {0, true});
}

}  // namespace game
