/*
 * Converts an action code to its enumerator's name and forwards to the virtual string overload, so
 * a class that overrides the string forms also handles action codes.
 */
#include "game/services/analytics/IAnalyticsManager.h"

#include "engine/core/Enum.h"

namespace game {

void IAnalyticsManager::SendEvent(AnalyticEventActionType actionType, const std::string& valueName,
                                  const std::string& value) {
    SendEvent(std::string(engine::EnumName(actionType)), valueName, value);
}

void IAnalyticsManager::SendEvent(AnalyticEventActionType actionType, const std::string& valueName, int value) {
    SendEvent(std::string(engine::EnumName(actionType)), valueName, value);
}

}  // namespace game
