#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/services/analytics/AnalyticEventActionType.h"

namespace game {

/// A follow-up of a designer's analytics event, performed each time the event is sent, with the caller's value.
class BaseAnalyticAction : public engine::Component {
public:
    AnalyticEventActionType analyticActionType = AnalyticEventActionType::UN;
    std::string analyticLabel;  ///< the value name of what it sends
    std::string analyticValue;

    static void Describe(engine::Fields<BaseAnalyticAction>& fields);

    virtual void Perform(const std::optional<std::string>& /*withValue*/) {}
    /// Its own event, once in the player's lifetime.
    void SendEvent() { SendEvent(analyticActionType, analyticLabel, analyticValue); }
    /// Once in the player's lifetime: the key is the action's name, the label and the value.
    void SendEvent(AnalyticEventActionType type, const std::string& label, const std::string& value);
};

/// Sends its event once it has been performed `invokationRequired` times in a run.
class InvokationCounter : public BaseAnalyticAction {
public:
    int invokationRequired = 3;

    static void Describe(engine::Fields<InvokationCounter>& fields);

    void Perform(const std::optional<std::string>& withValue) override;
    int AchievedCount() const { return achievedCount; }

private:
    int achievedCount = 0;
};

/// Sends its event when performed with `requiredValue`.
class InvokedWithValue : public BaseAnalyticAction {
public:
    std::string requiredValue;

    static void Describe(engine::Fields<InvokedWithValue>& fields);

    void Perform(const std::optional<std::string>& withValue) override;
};

/// Counts its performances over the player's lifetime under `counterPrefsKey`, and at each step of the gradation
/// reached sends its event with that step, shortened.
class TotalInvokationCounter : public BaseAnalyticAction {
public:
    std::string counterPrefsKey = "SomeKey";
    std::vector<int> invokationRequiredGradation;

    static void Describe(engine::Fields<TotalInvokationCounter>& fields);

    void Perform(const std::optional<std::string>& withValue) override;

private:
    int achievedCount = -1;  ///< until loaded
};

}  // namespace game
