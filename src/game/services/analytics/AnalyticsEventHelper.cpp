/*
 * Registers the designer's events by label in application state and sends them on request.
 * SendAnalyticsEvent looks the label up, picks the value, checks the event's limits against the
 * keys of this run and the save store, hands it to the analytics manager and then performs the
 * follow-up actions. The performer component only calls it with its own label, so a helper must
 * have woken before a performer's event can be found.
 */
#include "game/services/analytics/AnalyticsEventHelper.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "game/services/analytics/AnalyticsController.h"
#include "game/services/analytics/BaseAnalyticAction.h"
#include "game/services/analytics/BaseAnalyticsManager.h"

namespace game {
namespace {

/// The events of the run by label, with the keys sent in this run.
struct RegisteredEvents {
    struct Entry {
        AnalyticsEvent Event;
        std::vector<std::string> SentThisRun;
    };
    bool Filled = false;
    std::map<EventsLabels, Entry> ByLabel;
};

RegisteredEvents& Registered() {
    return engine::App().State<RegisteredEvents>();
}

}  // namespace

REGISTER_TYPE(AnalyticsEventHelper);
REGISTER_TYPE(AnalyticsEventPerformer);

void AnalyticsEvent::Describe(engine::Fields<AnalyticsEvent>& fields) {
    fields.Add("Name", &AnalyticsEvent::Name);
    fields.Add("ActionType", &AnalyticsEvent::ActionType);
    fields.Add("EventLabel", &AnalyticsEvent::EventLabel);
    fields.Add("ValueName", &AnalyticsEvent::ValueName);
    fields.Add("Value", &AnalyticsEvent::Value);
    fields.Add("OnePerLifetime", &AnalyticsEvent::OnePerLifetime);
    fields.Add("OnePerSession", &AnalyticsEvent::OnePerSession);
    fields.Add("AdditionalActions", &AnalyticsEvent::AdditionalActions);
}

void AnalyticsEventHelper::Describe(engine::Fields<AnalyticsEventHelper>& fields) {
    fields.Add("Events", &AnalyticsEventHelper::Events);
}

void AnalyticsEventHelper::OnCreate() {
    RegisteredEvents& registered = Registered();
    if (registered.Filled) return;
    registered.Filled = true;
    for (const AnalyticsEvent& event : Events) {
        // emplace refuses a label that is already there, so a duplicate raises an error instead of
        // silently losing one of the two events.
        if (!registered.ByLabel.emplace(event.EventLabel, RegisteredEvents::Entry{event, {}}).second) {
            throw std::invalid_argument(
                fmt::format("AnalyticsEventHelper: the label {} has two events", engine::EnumName(event.EventLabel)));
        }
    }
}

void AnalyticsEventHelper::SendAnalyticsEvent(EventsLabels label, const std::optional<std::string>& customValue) {
    if (label == EventsLabels::Disabled) return;
    auto found = Registered().ByLabel.find(label);
    if (found == Registered().ByLabel.end()) return;
    auto& [event, sentThisRun] = found->second;

    // An empty custom value counts as none and falls back to the event's own.
    const std::string value = customValue && !customValue->empty() ? *customValue : event.Value;
    // The value is part of the key, so the limits hold for each value apart: action G with value
    // name "Weapon" and values "1" and "2" gives "GWeapon1" and "GWeapon2", and both may go.
    // BaseAnalyticAction builds its keys the same way and shares the stored marks, so the two
    // formats must stay alike.
    const std::string key = std::string(engine::EnumName(event.ActionType)) + event.ValueName + value;
    const bool sentInRun = std::ranges::find(sentThisRun, key) != sentThisRun.end();
    bool sent = false;
    // The lifetime limit wins when both are set. An event with neither is sent at every call.
    if (event.OnePerLifetime) {
        sent = sentInRun || AnalyticsController::WasSendAlready(key);
    } else if (event.OnePerSession) {
        sent = sentInRun;
    }
    // Keys are marked only once there is a manager to take the event; without one it stays unsent
    // and can still go at a later call.
    if (BaseAnalyticsManager* manager = BaseAnalyticsManager::Instance(); manager && !sent) {
        manager->SendEvent(event.ActionType, event.ValueName, value);
        sentThisRun.push_back(key);
        if (event.OnePerLifetime) AnalyticsController::SetAsSend(key);
    }
    // Copied first: an action may send again.
    const auto actions = event.AdditionalActions;
    for (const auto& action : actions) {
        // Actions get the caller's value, not the one chosen above, so an action that compares
        // values sees none when the event's own was used.
        if (action) action->Perform(customValue);
    }
}

// Goes straight to the manager, with no label lookup, limits or follow-up actions.
void AnalyticsEventHelper::SendParameterizedEvent(AnalyticsEventName name,
                                                  const std::vector<AdaptableParameter>& parameters) {
    if (BaseAnalyticsManager* manager = BaseAnalyticsManager::Instance()) {
        manager->SendParameterizedEvent(name, parameters);
    }
}

void AnalyticsEventHelper::SendParameterizedEvent(AnalyticsEventName name, const AdaptableParameter& parameter) {
    if (BaseAnalyticsManager* manager = BaseAnalyticsManager::Instance())
        manager->SendParameterizedEvent(name, parameter);
}

void AnalyticsEventPerformer::Describe(engine::Fields<AnalyticsEventPerformer>& fields) {
    fields.Add("ActionType", &AnalyticsEventPerformer::ActionType);
    fields.Add("Label", &AnalyticsEventPerformer::Label);
    fields.Add("SendEventOnEnable", &AnalyticsEventPerformer::SendEventOnEnable);
    fields.Add("SendEventOnClick", &AnalyticsEventPerformer::SendEventOnClick);
}

// Runs at each enabling, not just the first; repeats are held back only by the registered event's
// own limits.
void AnalyticsEventPerformer::OnEnable() {
    if (SendEventOnEnable) AnalyticsEventHelper::SendAnalyticsEvent(Label);
}

void AnalyticsEventPerformer::OnPointerClick(engine::PointerEvent& /*event*/) {
    if (SendEventOnClick) AnalyticsEventHelper::SendAnalyticsEvent(Label);
}

}  // namespace game
