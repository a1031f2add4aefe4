#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/services/ads/AdsResult.h"
#include "kits/ads/AdsKit.h"

namespace game {

class DevicesToIgnoreConfig;
class OfflineAdsBanner;

/// The one owner of the advertising kit: it makes and loads the banner, the interstitial and the rewarded ad,
/// decides when a full-screen ad may be shown, tells the caller how it ended, loads a new one after each, and falls
/// back to the game's own offline ads when loads keep failing. Gameplay goes through `AdsManager`, never here.
///
/// Its timing is on the real clock (seconds since the start, running through pauses): an interstitial at most
/// every 80 s and the first 120 s after the start, a rewarded ad every 120 s. The kit's events come on the main
/// thread. The first controller lives across scene loads; a later one destroys itself.
class AdsController : public engine::Component {
public:
    static constexpr double InterstitialShowMinTime = 80;
    static constexpr double InterstitialFirstTime = 120;
    static constexpr double RewardShowMinTime = 120;
    static constexpr double RewardFirstTime = 0;
    static constexpr double FailCheckDeltaTime = 30;
    static constexpr double FirstFailCheckDelay = 5;
    static constexpr double AdditionalTimeForInterstitial = 30;
    static constexpr double UnPauseDelay = 1;
    static constexpr int FailsToBackup = 3;
    static constexpr double DelayTimeWaitingForReward = 0.1;
    /// Seconds of game time after a close before the next ad of the kind is made.
    static constexpr double ReloadDelay = 3;
    /// A kind of ad counts as unusable past this many failed loads; the count starts here.
    static constexpr int StartLoadFails = 2;
    /// The mediation network's number in the consent strings.
    static constexpr int MediationVendorId = 667;

    bool InitialyEnableBanner = true;
    std::string BannerUnitId;
    std::string InterstitialUnitId;
    std::string RewardedUnitId;
    std::shared_ptr<DevicesToIgnoreConfig> devicesToIgnoreConfig;

    static void Describe(engine::Fields<AdsController>& fields);

    /// The controller that started first, or null.
    static AdsController* Instance();

    /// No interstitial while ads are off. Otherwise 80 s since the last one, and then the offline ad stands in for
    /// blocked online ads, or an interstitial is loaded.
    bool IsFullscreenReady() const;
    /// 120 s since the last rewarded ad, and one is loaded.
    bool IsRewardReady() const;
    /// When not ready, nothing happens and `callback` is never called.
    void ShowFullscreenAd(AdsCallback callback);
    void ShowRewardAd(AdsCallback callback);
    /// The next interstitial waits a full 80 s from now.
    void DropFullscreenCountdown();
    void ToggleBanner(bool show);
    /// Makes the online banner anew.
    void InitBanner();
    void ReloadBanner() { InitBanner(); }
    /// Pauses and mutes the game for the offline full-screen ad; a release comes 1 s later.
    void PauseByAds(bool pause);
    /// The offline banner under the banner panel of the scene's `AdsManager`, hidden ones too; null without.
    OfflineAdsBanner* FindOfflineAdsBanner() const;
    /// Without the scene's facade, its panel or the view, nothing is shown and `callback` is never called.
    void ShowOfflineFullscreen(AdsCallback callback);

    bool OnlineAdsAreBlocked() const { return onlineAdsAreBlocked; }

private:
    void OnStart() override;
    void OnFrame() override;

    void InitFullscreenAds();
    void InitRewardedAds();
    void LoadFullscreenAd();
    void LoadRewardedAd();
    void RewardUpdate();
    void OnAdsClosedResolver();
    void CorrectInterstitialShowTime(AdsResult result);
    void AdsLoadedAssurer();
    void PauseProceedUpdate();
    void OfflineBannerProceedUpdate();
    engine::Routine ReloadFullScreenAfterClose();
    engine::Routine ReloadRewardAfterClose();
    static void Call(AdsCallback& callback, AdsResult result);
    double Now() const;

    double lastFullscreenTime = 0;
    double lastRewardTime = 0;
    std::shared_ptr<kits::AdsKit::InterstitialAd> interstitial;
    std::shared_ptr<kits::AdsKit::RewardedAd> rewardedAd;
    std::shared_ptr<kits::AdsKit::BannerView> bannerView;
    AdsCallback fullscreenCallback;
    AdsCallback rewardedCallback;
    int fullscreenLoadFails = StartLoadFails;
    int rewardedLoadFails = StartLoadFails;
    int failedChecks = 0;
    bool fullscreenIsOk = true;
    bool rewardedIsOk = true;
    bool bannerIsOk = true;
    bool onlineAdsAreBlocked = false;
    engine::Ref<OfflineAdsBanner> offlineAdsBanner;
    double NextAssureTime = 0;
    bool gamePausedByAds = false;
    float externalySetTimeScale = 0;
    double unPauseInTime = 0;
    bool soundWasMuted = false;
    bool musicWasMuted = false;
    bool areAdsEnabled = false;
    double currentTimeWaitingForReward = 0;
    bool isWaitingForReward = false;
    bool isRewardReceived = false;
    bool ignoreCurrentDevice = false;
    bool isEuropeanUser = false;
};

/// The interstitial's time stamp after a rewarded ad ends at `now`: one due in under 30 s is put off to 30 s from
/// now, a later one keeps its time.
double CorrectedInterstitialTime(double lastFullscreenTime, double now);

}  // namespace game
