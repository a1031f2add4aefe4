/*
 * Fans each analytics event out to the adapters on the manager's own object, and keeps one manager
 * registered as the instance. Forms with an action code arrive through the interface, which turns
 * the code into a name and calls the string overloads here. Without an adapter on the object, an
 * event goes nowhere.
 */
#include "game/services/analytics/BaseAnalyticsManager.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"
#include "game/services/analytics/BaseAnalyticsAdapter.h"

namespace game {

REGISTER_TYPE(AnalyticsManager);

BaseAnalyticsManager* BaseAnalyticsManager::Instance() {
    return Instances::Find<BaseAnalyticsManager>();
}

void BaseAnalyticsManager::OnCreate() {
    // A refused registration means another manager holds the place; returning here keeps the
    // duplicate from being detached and kept across scene loads.
    if (!Instances::Register<BaseAnalyticsManager>(*this)) {
        Owner().Destroy();
        return;
    }
    Owner().SetParent(nullptr);
    World().Keep(Owner());
}

void AnalyticsManager::OnStart() {
    // Only the registered manager reports the session, so a duplicate that still gets started adds
    // no second event. The kit adapter names this one "T_Session_start".
    if (Instance() != this) return;
    SendEvent(AnalyticEventActionType::T, "Session", "start");
}

// Looked up again for each event, so no adapter pointer is held between sends.
std::vector<BaseAnalyticsAdapter*> AnalyticsManager::Adapters() const {
    return Owner().GetAll<BaseAnalyticsAdapter>();
}

void AnalyticsManager::SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) {
    for (BaseAnalyticsAdapter* adapter : Adapters()) adapter->SendEvent(eventName, valueName, value);
}

void AnalyticsManager::SendEvent(const std::string& eventName, const std::string& valueName, int value) {
    for (BaseAnalyticsAdapter* adapter : Adapters()) adapter->SendEvent(eventName, valueName, value);
}

void AnalyticsManager::SendEvent(const std::string& eventName) {
    for (BaseAnalyticsAdapter* adapter : Adapters()) adapter->SendEvent(eventName);
}

void AnalyticsManager::SendParameterizedEvent(AnalyticsEventName name,
                                              const std::vector<AdaptableParameter>& parameters) {
    for (BaseAnalyticsAdapter* adapter : Adapters()) adapter->SendParameterizedEvent(name, parameters);
}

void AnalyticsManager::SendParameterizedEvent(AnalyticsEventName name, const AdaptableParameter& parameter) {
    for (BaseAnalyticsAdapter* adapter : Adapters()) adapter->SendParameterizedEvent(name, parameter);
}

}  // namespace game
