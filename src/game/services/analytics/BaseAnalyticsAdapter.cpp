/*
 * Turns analytics events into short names and logs them to the analytics kit, holding them back
 * until the kit has started. Each `SendEvent` builds its final name at once and hands `Send` a
 * closure, which runs immediately or joins the adapter's queue. `OnStart` has the kit check its
 * dependencies; on success `Ready` sets collection by consent and then empties the queue. The
 * start flags are application state shared by the adapters, while the queue and the consent belong
 * to one adapter.
 */
#include "game/services/analytics/BaseAnalyticsAdapter.h"

#include <cctype>

#include <fmt/format.h>

#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "game/services/consent/PrivacyPolicyPrefs.h"
#include "game/services/consent/SharedPreferencesManager.h"
#include "kits/analytics/AnalyticsKit.h"

namespace game {
namespace {

/// Whether the kit has started, or been asked to, in this run.
struct KitStart {
    bool isInit = false;
    bool isInProgress = false;
};

KitStart& Kit() {
    return engine::App().State<KitStart>();
}

// Takes an unsigned char because `std::isalnum` is undefined for a negative value, which a
// non-ASCII byte has where char is signed.
bool Allowed(unsigned char letter) {
    return std::isalnum(letter) || letter == '_';
}

}  // namespace

REGISTER_TYPE(KitAnalyticsAdapter);

std::string FixValue(std::string_view text, int maxLength) {
    const auto blank = [](unsigned char letter) { return std::isspace(letter) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::string fixed;
    for (const char letter : text) {
        if (Allowed(static_cast<unsigned char>(letter))) fixed += letter;
    }
    if (static_cast<int>(fixed.size()) > maxLength) {
        engine::LogInfo("Analytic value [{0}] length is {1}, but max is {2}", fixed, fixed.size(), maxLength);
        fixed.resize(maxLength);
    }
    return fixed;
}

std::string EventName(std::string_view eventName, std::string_view valueName, std::string_view value) {
    // At most 2 + 1 + 10 + 1 + 10 = 24 characters: "AM", "PPolicy" and "Confirmed" give
    // "AM_PPolicy_Confirmed".
    return fmt::format("{0}_{1}_{2}", FixValue(eventName, KitAnalyticsAdapter::EventNameMaxLength),
                       FixValue(valueName, KitAnalyticsAdapter::ValueNameMaxLength),
                       FixValue(value, KitAnalyticsAdapter::ValueMaxLength));
}

bool KitAnalyticsAdapter::IsInit() {
    return Kit().isInit;
}

void KitAnalyticsAdapter::OnStart() {
    KitStart& start = Kit();
    if (start.isInProgress || start.isInit || Owner().BeingDestroyed()) return;
    start.isInProgress = true;
    isEuropeanUser = PrivacyPolicyPrefs::GetBool(PrivacyPolicyPrefs::EuropeanUserKey);
    consent = !isEuropeanUser || SharedPreferencesManager::GetInstance().GetPurposeConsent(PurposeConsentNumber);
    // The adapter may be gone when the answer comes, so the closure tests a Ref to it; the shared
    // flags are updated either way.
    kits::Analytics().CheckAndFixDependencies(
        [self = engine::Ref<KitAnalyticsAdapter>(this)](kits::DependencyStatus status) {
            // Cleared on failure too, so that a later adapter's `OnStart` can ask again.
            Kit().isInProgress = false;
            if (status != kits::DependencyStatus::Available) {
                engine::LogInfo("The analytics kit cannot start: its dependencies are {}", engine::EnumName(status));
                return;
            }
            Kit().isInit = true;
            if (self) self->Ready();
        });
}

void KitAnalyticsAdapter::Ready() {
    kits::AnalyticsKit& kit = kits::Analytics();
    if (isEuropeanUser) {
        engine::LogInfo("Analytics collection for a user in the European area: {}", consent);
        kit.SetCollectionEnabled(consent);
    } else {
        engine::LogInfo("Analytics collection is on");
        kit.SetCollectionEnabled(true);
    }
    // The member is emptied before the walk, and `isInit` is already true, so an event sent from
    // one of these callbacks goes straight out instead of growing the vector being walked.
    for (const auto& send : std::exchange(readyCallbacks, {})) send();
}

void KitAnalyticsAdapter::Send(std::function<void()> send) {
    if (Kit().isInit) {
        send();
    } else {
        readyCallbacks.push_back(std::move(send));
    }
}

void KitAnalyticsAdapter::SendEvent(const std::string& eventName, const std::string& valueName,
                                    const std::string& value) {
    Send([name = EventName(eventName, valueName, value)] { kits::Analytics().LogEvent(name); });
}

// A 32-bit int has at most ten digits, so they fit `ValueMaxLength` uncut.
void KitAnalyticsAdapter::SendEvent(const std::string& eventName, const std::string& valueName, int value) {
    SendEvent(eventName, valueName, std::to_string(value));
}

void KitAnalyticsAdapter::SendEvent(const std::string& eventName) {
    Send([name = FixValue(eventName, SingleNameMaxLength)] { kits::Analytics().LogEvent(name); });
}

}  // namespace game
