#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/services/analytics/IAnalyticsManager.h"

namespace game {

class BaseAnalyticsAdapter;

/// Where the game's analytics events go. This base only turns action codes into names; `AnalyticsManager` hands the
/// events on. The first manager lives across scene loads and is the instance; a later one removes its object.
class BaseAnalyticsManager : public engine::Component, public IAnalyticsManager {
public:
    /// The registered manager, or null.
    static BaseAnalyticsManager* Instance();

protected:
    void OnCreate() override;
};

/// The analytics manager of the scenes: it hands every event to each analytics adapter on its object, in order,
/// and says that a session has started.
class AnalyticsManager : public BaseAnalyticsManager {
public:
    using IAnalyticsManager::SendEvent;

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
