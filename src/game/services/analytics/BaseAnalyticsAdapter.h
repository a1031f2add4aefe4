#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "game/services/analytics/IAnalyticsManager.h"

namespace game {

/// Takes the analytics manager's events to one analytics service. This base turns action codes into names and
/// drops everything else.
class BaseAnalyticsAdapter : public engine::Component, public IAnalyticsManager {};

/// The adapter of the analytics kit. An event's name is action + "_" + value name + "_" + value, each part kept to
/// letters, digits and underscores and cut to 2, 10 and 10 characters. Events wait until the kit has started,
/// once a run; then collection is on, or for a user in the European area only with consent for purpose 10, and
/// the waiting events go in order. Events with parameters are dropped.
class KitAnalyticsAdapter : public BaseAnalyticsAdapter {
public:
    static constexpr int EventNameMaxLength = 2;
    static constexpr int ValueNameMaxLength = 10;
    static constexpr int ValueMaxLength = 10;
    /// For a name alone.
    static constexpr int SingleNameMaxLength = 22;
    static constexpr int PurposeConsentNumber = 10;

    using IAnalyticsManager::SendEvent;

    void SendEvent(const std::string& eventName, const std::string& valueName, const std::string& value) override;
    void SendEvent(const std::string& eventName, const std::string& valueName, int value) override;
    void SendEvent(const std::string& eventName) override;

    /// Whether the kit has started in this run.
    static bool IsInit();

private:
    void OnStart() override;
    void Send(std::function<void()> send);
    void Ready();

    std::vector<std::function<void()>> readyCallbacks;
    bool consent = false;
    bool isEuropeanUser = false;
};

/// Trimmed, with every character but a-z, A-Z, 0-9 and '_' removed, and cut to `maxLength` (which is logged).
std::string FixValue(std::string_view text, int maxLength);
/// The kit's name of an event: "{action}_{value name}_{value}", each part fixed.
std::string EventName(std::string_view eventName, std::string_view valueName, std::string_view value);

}  // namespace game
