#include "game/foundation/app/LevelsProfile.h"

#include <fmt/format.h>

#include "game/foundation/save/BaseProfile.h"

namespace game {
namespace {

std::string AvailableKey(int level) {
    return fmt::format("LevelInfo_{}_LevelInfo.isAvaiable", level);
}
std::string StarsKey(int level) {
    return fmt::format("LevelInfo_{}_LevelInfo.StarsCount", level);
}

}  // namespace

LevelInfo LevelsProfile::GetLevelInfo(int level) {
    return {BaseProfile::ResolveValue(StarsKey(level), 0), BaseProfile::ResolveValue(AvailableKey(level), false)};
}

void LevelsProfile::SetLevelInfo(int level, const LevelInfo& info) {
    BaseProfile::StoreValue(info.IsAvailable, AvailableKey(level));
    BaseProfile::StoreValue(info.StarsCount, StarsKey(level));
}

}  // namespace game
