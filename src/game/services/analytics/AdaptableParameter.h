#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "game/services/analytics/AnalyticEventActionType.h"

namespace game {

/// One parameter of an event with parameters: a name and a value of a plain type. The analytics kit takes no
/// parameters, so such events go no further than the analytics manager.
class AdaptableParameter {
public:
    using Value = std::variant<int, int64_t, float, double, std::string>;

    AdaptableParameter(AnalyticsParameterName name, Value value);

    const std::string& Name() const { return name; }
    const Value& GetValue() const { return value; }

private:
    std::string name;
    Value value;
};

}  // namespace game
