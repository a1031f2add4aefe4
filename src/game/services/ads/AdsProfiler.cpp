/*
 * Answers whether ads are on from a value kept in application state, which is filled from the save
 * store at the first question and overwritten together with the store on each change.
 */
#include "game/services/ads/AdsProfiler.h"

#include <optional>

#include "engine/scene/Application.h"
#include "game/foundation/save/BaseProfile.h"

namespace game {
namespace {

/// The setting as read in this run.
struct AdsSetting {
    std::optional<bool> Enabled;
};

}  // namespace

bool AdsProfiler::AdsEnabled() {
    auto& setting = engine::App().State<AdsSetting>();
    if (!setting.Enabled) setting.Enabled = BaseProfile::ResolveValue(AdsEnabledKey, true);
    return *setting.Enabled;
}

void AdsProfiler::SetAdsEnabled(bool enabled) {
    engine::App().State<AdsSetting>().Enabled = enabled;
    BaseProfile::StoreValue(enabled, AdsEnabledKey);
}

}  // namespace game
