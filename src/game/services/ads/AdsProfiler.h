#pragma once

namespace game {

/// Whether ads are on: stored as "AdsEnabled" (true until the ad-free purchase turns them off), read once a run
/// and then kept.
class AdsProfiler {
public:
    static constexpr const char* AdsEnabledKey = "AdsEnabled";

    static bool AdsEnabled();
    /// Stores the setting at once.
    static void SetAdsEnabled(bool enabled);
};

}  // namespace game
