#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/services/analytics/AdaptableParameter.h"
#include "game/services/analytics/AnalyticEventActionType.h"

namespace game {

class BaseAnalyticsAdapter;

/// Where the game's analytics events go: an action code (or an event's name), a value name and a value. This base
/// only turns action codes into names; `AnalyticsManager` hands the events on. The first manager lives across scene
/// loads and is the instance; a later one removes its object.
class BaseAnalyticsManager : public engine::Component {
public:
    /// The registered manager, or null.
    static BaseAnalyticsManager* Instance();

    void SendEvent(AnalyticEventActionType actionType, const std::string& valueName, const std::string& value);
    void SendEvent(AnalyticEventActionType actionType, const std::string& valueName, int value);
    virtual void SendEvent(const std::string& /*eventName*/, const std::string& /*valueName*/,
                           const std::string& /*value*/) {}
    virtual void SendEvent(const std::string& /*eventName*/, const std::string& /*valueName*/, int /*value*/) {}
    virtual void SendEvent(const std::string& /*eventName*/) {}
    virtual void SendParameterizedEvent(AnalyticsEventName /*name*/,
                                        const std::vector<AdaptableParameter>& /*parameters*/) {}
    virtual void SendParameterizedEvent(AnalyticsEventName /*name*/, const AdaptableParameter& /*parameter*/) {}

protected:
    void OnCreate() override;
};

/// The analytics manager of the scenes: it hands every event to each analytics adapter on its object, in order,
/// and says that a session has started.
class AnalyticsManager : public BaseAnalyticsManager {
public:
    using BaseAnalyticsManager::SendEvent;

    void SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) override;
    void SendEvent(const std::string& eventName, const std::string& valueName, int value) override;
    void SendEvent(const std::string& eventName) override;
    void SendParameterizedEvent(AnalyticsEventName name, const std::vector<AdaptableParameter>& parameters) override;
    void SendParameterizedEvent(AnalyticsEventName name, const AdaptableParameter& parameter) override;

private:
    void OnStart() override;
    std::vector<BaseAnalyticsAdapter*> Adapters() const;
};

}  // namespace game
