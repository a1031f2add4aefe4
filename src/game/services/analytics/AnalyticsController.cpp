/*
 * Shortens numbers for event values, and marks sent events by storing true under their key; a key
 * never stored reads as not sent.
 */
#include "game/services/analytics/AnalyticsController.h"

#include "game/foundation/save/BaseProfile.h"

namespace game {
namespace {

constexpr int kThousand = 1000;

}  // namespace

std::string AnalyticsController::GetShortenedNumber(int value) {
    if (value < kThousand) return std::to_string(value);
    // Whole division drops the rest: 1999 gives "1k".
    return std::to_string(value / kThousand) + "k";
}

bool AnalyticsController::WasSendAlready(const std::string& key) {
    return BaseProfile::ResolveValue(key, false);
}

void AnalyticsController::SetAsSend(const std::string& key) {
    BaseProfile::StoreValue(true, key);
}

}  // namespace game
