#pragma once

#include <string>
#include <vector>

#include "game/services/analytics/AdaptableParameter.h"
#include "game/services/analytics/AnalyticEventActionType.h"

namespace game {

/// The forms in which an analytics event is sent: an action code or an event's name, a value name and a value; a
/// name alone; or an event with parameters. The forms with an action code send its name; the others do nothing
/// unless a class takes them on. The analytics manager has them, and so do its adapters, which it hands events to.
class IAnalyticsManager {
public:
    virtual ~IAnalyticsManager() = default;

    void SendEvent(AnalyticEventActionType actionType, const std::string& valueName, const std::string& value);
    void SendEvent(AnalyticEventActionType actionType, const std::string& valueName, int value);
    virtual void SendEvent(const std::string& /*eventName*/, const std::string& /*valueName*/,
                           const std::string& /*value*/) {}
    virtual void SendEvent(const std::string& /*eventName*/, const std::string& /*valueName*/, int /*value*/) {}
    virtual void SendEvent(const std::string& /*eventName*/) {}
    virtual void SendParameterizedEvent(AnalyticsEventName /*name*/,
                                        const std::vector<AdaptableParameter>& /*parameters*/) {}
    virtual void SendParameterizedEvent(AnalyticsEventName /*name*/, const AdaptableParameter& /*parameter*/) {}
};

}  // namespace game
