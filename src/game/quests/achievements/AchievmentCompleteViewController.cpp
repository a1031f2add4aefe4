/*
 * Registers the window's type with an empty field list, so it describes nothing to set.
 */
#include "game/quests/achievements/AchievmentCompleteViewController.h"

#include "engine/core/Fields.h"

namespace game {

REGISTER_TYPE(AchievmentCompleteViewController);

void AchievmentCompleteViewController::Describe(engine::Fields<AchievmentCompleteViewController>& /*fields*/) {}

}  // namespace game
