/*
 * Stores the enum member's name as the parameter's text name.
 */
#include "game/services/analytics/AdaptableParameter.h"

#include "engine/core/Enum.h"

namespace game {

AdaptableParameter::AdaptableParameter(AnalyticsParameterName name, Value value)
    : name(engine::EnumName(name)), value(std::move(value)) {}

}  // namespace game
