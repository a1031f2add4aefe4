/*
 * Follow-up actions that decide in Perform whether their condition is met and then send an event
 * of their own. They may ask again at every performance, because SendEvent checks a key in the
 * save store and lets each combination of action, label and value through once.
 */
#include "game/services/analytics/BaseAnalyticAction.h"

#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/services/analytics/AnalyticsController.h"
#include "game/services/analytics/BaseAnalyticsManager.h"

namespace game {

REGISTER_TYPE(InvokationCounter);
REGISTER_TYPE(InvokedWithValue);
REGISTER_TYPE(TotalInvokationCounter);

void BaseAnalyticAction::Describe(engine::Fields<BaseAnalyticAction>& fields) {
    fields.Add("analyticActionType", &BaseAnalyticAction::analyticActionType);
    fields.Add("analyticLabel", &BaseAnalyticAction::analyticLabel);
    fields.Add("analyticValue", &BaseAnalyticAction::analyticValue);
}

void BaseAnalyticAction::SendEvent(AnalyticEventActionType type, const std::string& label, const std::string& value) {
    BaseAnalyticsManager* manager = BaseAnalyticsManager::Instance();
    const std::string key = std::string(engine::EnumName(type)) + label + value;
    // Without a manager the key is left unmarked, so a later performance can still send the event.
    if (!manager || AnalyticsController::WasSendAlready(key)) return;
    manager->SendEvent(type, label, value);
    AnalyticsController::SetAsSend(key);
}

void InvokationCounter::Describe(engine::Fields<InvokationCounter>& fields) {
    fields.Extends<BaseAnalyticAction>();
    fields.Add("invokationRequired", &InvokationCounter::invokationRequired);
}

void InvokationCounter::Perform(const std::optional<std::string>& /*withValue*/) {
    // At least, not exactly: with 3 required, the third performance sends and later ones stop at
    // the stored key, unless the third found no manager.
    if (++achievedCount >= invokationRequired) SendEvent();
}

void InvokedWithValue::Describe(engine::Fields<InvokedWithValue>& fields) {
    fields.Extends<BaseAnalyticAction>();
    fields.Add("requiredValue", &InvokedWithValue::requiredValue);
}

void InvokedWithValue::Perform(const std::optional<std::string>& withValue) {
    // A performance without a value never matches, not even an empty required value.
    if (withValue && *withValue == requiredValue) SendEvent();
}

void TotalInvokationCounter::Describe(engine::Fields<TotalInvokationCounter>& fields) {
    fields.Extends<BaseAnalyticAction>();
    fields.Add("counterPrefsKey", &TotalInvokationCounter::counterPrefsKey);
    fields.Add("invokationRequiredGradation", &TotalInvokationCounter::invokationRequiredGradation);
}

void TotalInvokationCounter::Perform(const std::optional<std::string>& /*withValue*/) {
    // The stored count is read at the first performance; -1 marks it as not read yet, since 0 is a
    // real count.
    if (achievedCount < 0) achievedCount = BaseProfile::ResolveValue(counterPrefsKey, 0);
    ++achievedCount;
    // Stored at each performance, so the count carries over to the next run.
    BaseProfile::StoreValue(achievedCount, counterPrefsKey);
    // Every step reached is tried again each time, in any order of the list. Steps that shorten
    // alike, such as 1000 and 1500, both give "1k" and share one key, so one event goes for the
    // two.
    for (const int step : invokationRequiredGradation) {
        if (achievedCount >= step) {
            SendEvent(analyticActionType, analyticLabel, AnalyticsController::GetShortenedNumber(step));
        }
    }
}

}  // namespace game
