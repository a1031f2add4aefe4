#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"
#include "game/services/analytics/AdaptableParameter.h"
#include "game/services/analytics/AnalyticEventActionType.h"

namespace game {

class BaseAnalyticAction;

/// A designer's analytics event, sent by its label.
struct AnalyticsEvent {
    std::string Name;  ///< what it is, for the designer
    AnalyticEventActionType ActionType = AnalyticEventActionType::UN;
    EventsLabels EventLabel = EventsLabels::Disabled;
    std::string ValueName;
    std::string Value;  ///< unless the caller gives one
    bool OnePerLifetime = false;
    bool OnePerSession = false;
    std::vector<engine::Ref<BaseAnalyticAction>> AdditionalActions;  ///< performed at every send

    static void Describe(engine::Fields<AnalyticsEvent>& fields);
};

/// Sends the designer's events by label. The first helper to wake registers the events of its list for the run;
/// a label twice is a designer's error. An event sent once a session goes once a run, once a lifetime once ever.
class AnalyticsEventHelper : public engine::Component {
public:
    std::vector<AnalyticsEvent> Events;

    static void Describe(engine::Fields<AnalyticsEventHelper>& fields);

    /// Sends the label's event with `customValue`, or the event's own value without one, unless it went already;
    /// then performs its follow-up actions in any case. A label without an event, or `Disabled`, does nothing; so
    /// does the send without an analytics manager.
    static void SendAnalyticsEvent(EventsLabels label, const std::optional<std::string>& customValue = {});
    static void SendParameterizedEvent(AnalyticsEventName name, const std::vector<AdaptableParameter>& parameters);
    static void SendParameterizedEvent(AnalyticsEventName name, const AdaptableParameter& parameter);

private:
    void OnCreate() override;
};

/// Sends a designer's event when its object is enabled, or when it is clicked.
class AnalyticsEventPerformer : public engine::Component, public engine::PointerClickHandler {
public:
    /// The designer's note of the event's action; what is sent is the registered event's own.
    AnalyticEventActionType ActionType = AnalyticEventActionType::UN;
    EventsLabels Label = EventsLabels::Disabled;
    bool SendEventOnEnable = false;
    bool SendEventOnClick = false;

    static void Describe(engine::Fields<AnalyticsEventPerformer>& fields);

    void OnPointerClick(engine::PointerEvent& event) override;

private:
    void OnEnable() override;
};

}  // namespace game
