/*
 * Registers the panel's type; its empty Describe gives it no fields or operations.
 */
#include "game/quests/rewards/QwestCompleteViewController.h"

#include "engine/core/Fields.h"

namespace game {

REGISTER_TYPE(QwestCompleteViewController);

void QwestCompleteViewController::Describe(engine::Fields<QwestCompleteViewController>& /*fields*/) {}

}  // namespace game
