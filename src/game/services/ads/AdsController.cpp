/*
 * Runs the online ads through kit events that set flags and counters, and a frame loop that acts
 * on them. OnStart settles the consent, starts the kit and creates the ads, whose handlers then
 * record loads, failures and closes. A show request parks its callback in the slot for its kind,
 * and Call empties that slot with the first result, so later events of the same ad find nobody
 * waiting. OnFrame ends the wait for a late reward, holds the pause, looks after the offline
 * banner and runs the periodic load check.
 */
#include "game/services/ads/AdsController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"
#include "game/foundation/Instances.h"
#include "game/foundation/audio/SoundManager.h"
#include "game/services/OnMainThread.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/AdsProfiler.h"
#include "game/services/ads/DevicesToIgnoreConfig.h"
#include "game/services/ads/OfflineAdsBanner.h"
#include "game/services/ads/OfflineAdsFullscreen.h"
#include "game/services/consent/PrivacyPolicyPrefs.h"
#include "game/services/consent/SharedPreferencesManager.h"
#include "game/ui/shell/UIGame.h"

namespace game {
namespace {

/// The game screen's panel shown while an interstitial is on its way. It hides itself after a while, and goes as
/// soon as the ad has come or failed: left up over the screens after it, it would swallow the clicks meant for them.
void ShowWaitingPanel(bool shown = true) {
    if (UIGame* screen = UIGame::Instance(); screen && screen->WaitingPanel) screen->WaitingPanel->SetActive(shown);
}

}  // namespace

REGISTER_TYPE(AdsController);

// Works on the stamp, not on a due time, so IsFullscreenReady needs no special case. With a stamp
// of 100 and now at 160, 20 s remain, which is under 30: the result is 160 - 50 = 110, due at 190.
// With now at 130, 50 s remain and the stamp stays 100, due at 180.
double CorrectedInterstitialTime(double lastFullscreenTime, double now) {
    const double remaining = lastFullscreenTime + AdsController::InterstitialShowMinTime - now;
    if (remaining < AdsController::AdditionalTimeForInterstitial) {
        return now - (AdsController::InterstitialShowMinTime - AdsController::AdditionalTimeForInterstitial);
    }
    return lastFullscreenTime;
}

void AdsController::Describe(engine::Fields<AdsController>& fields) {
    fields.Add("InitialyEnableBanner", &AdsController::InitialyEnableBanner);
    fields.Add("BannerUnitId", &AdsController::BannerUnitId);
    fields.Add("InterstitialUnitId", &AdsController::InterstitialUnitId);
    fields.Add("RewardedUnitId", &AdsController::RewardedUnitId);
    fields.Add("devicesToIgnoreConfig", &AdsController::devicesToIgnoreConfig);
}

AdsController* AdsController::Instance() {
    return Instances::Find<AdsController>();
}

double AdsController::Now() const {
    return World().Time().RealNow();
}

void AdsController::Call(AdsCallback& callback, AdsResult result) {
    // An empty slot is normal: a background load can fail with nobody waiting, and a rewarded ad
    // closes after its reward has already been reported.
    if (!callback) return;
    // Taken first: the callback may ask for the next ad.
    const AdsCallback waiting = std::exchange(callback, {});
    waiting(result);
}

void AdsController::OnStart() {
    if (AdsController* first = Instance(); first && first != this) {
        // Makes the surviving controller look the offline banner up again, under the panel the
        // scene has now.
        first->offlineAdsBanner = nullptr;
        Owner().Destroy();
        return;
    }
    // Detached first, so that the kept object no longer hangs under a parent from the scene.
    Owner().SetParent(nullptr);
    World().Keep(Owner());
    Instances::Register(*this);

    ignoreCurrentDevice =
        devicesToIgnoreConfig && devicesToIgnoreConfig->Contains(engine::App().Platform().Device->Facts().Model);
    isEuropeanUser = PrivacyPolicyPrefs::GetBool(PrivacyPolicyPrefs::EuropeanUserKey);
    // An ignored device never starts the kit. Blocking online ads here lets IsFullscreenReady pass
    // without an interstitial, so the offline ad is shown instead.
    if (ignoreCurrentDevice) {
        onlineAdsAreBlocked = true;
        return;
    }

    kits::AdsKit& kit = kits::Ads();
    // Outside the European case consent stays true; inside it, the stored choice for the mediation
    // vendor decides. It is handed to the kit before Initialize.
    bool consent = true;
    size_t otherProviders = 0;
    if (isEuropeanUser) {
        const SharedPreferencesManager& preferences = SharedPreferencesManager::GetInstance();
        otherProviders = preferences.GetNonIabVendorConsents().size();
        consent = preferences.GetVendorConsent(MediationVendorId);
    }
    kit.SetMediationConsent(consent);
    engine::LogInfo("AdsController: the mediation network's consent is {} ({} providers outside the IAB list)", consent,
                    otherProviders);
    kit.Initialize({});

    // The stamps are set back so that the usual interval ends at the wanted first time: 0 - 120 =
    // -120 makes a rewarded ad due at 0, and 120 - 80 = 40 makes an interstitial due at 120.
    lastRewardTime = RewardFirstTime - RewardShowMinTime;
    lastFullscreenTime = InterstitialFirstTime - InterstitialShowMinTime;
    // Must come before InitBanner, which makes no banner while this wish is off.
    AdsManager::SetBannerEnabled(InitialyEnableBanner && AdsProfiler::AdsEnabled());
    areAdsEnabled = AdsProfiler::AdsEnabled();
    InitBanner();
    InitFullscreenAds();
    InitRewardedAds();
    NextAssureTime = Now() + FirstFailCheckDelay;
}

bool AdsController::IsFullscreenReady() const {
    if (!AdsProfiler::AdsEnabled()) return false;
    if (Now() - lastFullscreenTime < InterstitialShowMinTime) return false;
    return onlineAdsAreBlocked || (interstitial && interstitial->IsLoaded());
}

bool AdsController::IsRewardReady() const {
    return Now() - lastRewardTime >= RewardShowMinTime && rewardedAd && rewardedAd->IsLoaded();
}

void AdsController::ShowFullscreenAd(AdsCallback callback) {
    // Gives the offline view a callback it can invoke even when the caller passed none.
    if (!callback) callback = [](AdsResult) {};
    if (!IsFullscreenReady()) return;
    // The 80 s count from the request, not from the close, and apply to online and offline ads
    // alike.
    lastFullscreenTime = Now();
    if (onlineAdsAreBlocked) {
        ShowOfflineFullscreen(std::move(callback));
        return;
    }
    ShowWaitingPanel();
    // Stored before Show, so that an event raised during the call would already find it.
    fullscreenCallback = std::move(callback);
    interstitial->Show();
}

void AdsController::ShowRewardAd(AdsCallback callback) {
    if (!IsRewardReady()) return;
    rewardedCallback = std::move(callback);
    lastRewardTime = Now();
    rewardedAd->Show();
}

void AdsController::DropFullscreenCountdown() {
    lastFullscreenTime = Now();
}

// Hiding without a banner needs no work. Showing without one goes through InitBanner, which still
// checks that ads and the banner are enabled.
void AdsController::ToggleBanner(bool show) {
    if (bannerView) {
        show ? bannerView->Show() : bannerView->Hide();
    } else if (show) {
        InitBanner();
    }
}

void AdsController::InitBanner() {
    if (!AdsProfiler::AdsEnabled() || !AdsManager::BannerEnabled()) return;
    if (ignoreCurrentDevice) {
        // Marks the online banner as unusable, which is what makes OfflineBannerProceedUpdate
        // bring up the offline one.
        bannerIsOk = false;
        return;
    }
    if (bannerView) {
        bannerView->Hide();
        bannerView->Destroy();
    }
    bannerView = kits::Ads().CreateBanner(BannerUnitId);
    bannerView->Load();
    bannerView->Loaded.Add(this, [this] {
        // The wish may have changed while the banner was loading, so it is read again on arrival.
        if (areAdsEnabled && AdsManager::BannerEnabled()) {
            bannerView->Show();
        } else {
            bannerView->Hide();
        }
        bannerIsOk = true;
    });
    bannerView->FailedToLoad.Add(this, [this](const std::string&) { bannerIsOk = false; });
}

void AdsController::InitFullscreenAds() {
    if (!AdsProfiler::AdsEnabled()) return;
    interstitial = kits::Ads().CreateInterstitial(InterstitialUnitId);
    interstitial->Loaded.Add(this, [this] {
        fullscreenLoadFails = 0;
        onlineAdsAreBlocked = false;
        fullscreenIsOk = true;
    });
    interstitial->Opening.Add(this, [] { ShowWaitingPanel(false); });
    // Loads also run in the background, so the panel is touched only if a caller is waiting. The
    // count raised here is judged later, in AdsLoadedAssurer.
    interstitial->FailedToLoad.Add(this, [this](const std::string&) {
        ++fullscreenLoadFails;
        if (fullscreenCallback) ShowWaitingPanel(false);
        Call(fullscreenCallback, AdsResult::Failed);
    });
    interstitial->Closed.Add(this, [this] {
        ShowWaitingPanel(false);
        Start(ReloadFullScreenAfterClose());
        Call(fullscreenCallback, AdsResult::Skipped);
    });
    LoadFullscreenAd();
}

void AdsController::InitRewardedAds() {
    // Rewarded ads stay after the ad-free purchase.
    rewardedAd = kits::Ads().CreateRewarded(RewardedUnitId);
    rewardedAd->Loaded.Add(this, [this] {
        rewardedLoadFails = 0;
        onlineAdsAreBlocked = false;
        rewardedIsOk = true;
    });
    // The reward is reported at once, which empties the callback slot. The Skipped that
    // OnAdsClosedResolver sends after the close then reaches nobody; isRewardReceived tells the
    // Closed handler not to wait.
    rewardedAd->EarnedReward.Add(this, [this] {
        isRewardReceived = true;
        Call(rewardedCallback, AdsResult::Finished);
        CorrectInterstitialShowTime(AdsResult::Finished);
    });
    // Shared by both failures, so an ad that loads but can't be shown also counts towards giving
    // up on rewarded ads.
    const auto failed = [this](const std::string&) {
        ++rewardedLoadFails;
        Call(rewardedCallback, AdsResult::Failed);
    };
    rewardedAd->FailedToLoad.Add(this, failed);
    rewardedAd->FailedToShow.Add(this, failed);
    rewardedAd->Closed.Add(this, [this] {
        if (isRewardReceived) {
            isWaitingForReward = false;
            isRewardReceived = false;
            // The work may run in a later frame, so it holds a Ref and does nothing if the
            // controller is gone by then.
            OnMainThread([self = engine::Ref<AdsController>(this)] {
                if (self) self->OnAdsClosedResolver();
            });
            return;
        }
        // A reward may come a moment after the close: wait a little for it.
        kits::Ads().RunOnNextUpdate([self = engine::Ref<AdsController>(this)] {
            if (!self) return;
            self->currentTimeWaitingForReward = self->Now();
            self->isWaitingForReward = true;
        });
    });
    LoadRewardedAd();
}

void AdsController::LoadFullscreenAd() {
    // Reports the kind as unusable without touching the kit, which was not initialized on such a
    // device.
    if (ignoreCurrentDevice) {
        fullscreenIsOk = false;
        return;
    }
    if (interstitial && !interstitial->IsLoaded()) interstitial->Load();
}

void AdsController::LoadRewardedAd() {
    if (ignoreCurrentDevice) {
        rewardedIsOk = false;
        return;
    }
    if (rewardedAd && !rewardedAd->IsLoaded()) rewardedAd->Load();
}

void AdsController::OnFrame() {
    RewardUpdate();
    PauseProceedUpdate();
    OfflineBannerProceedUpdate();
    // The first check comes 5 s after OnStart, later ones 30 s after the one before. The real
    // clock keeps them coming while the game is paused.
    if (Now() > NextAssureTime) {
        NextAssureTime = Now() + FailCheckDeltaTime;
        AdsLoadedAssurer();
    }
}

void AdsController::RewardUpdate() {
    if (!isWaitingForReward) return;
    // The wait ends as soon as the reward arrives or after 0.1 s without it. In the second case
    // the caller's callback is still in its slot and gets Skipped.
    if (!isRewardReceived && Now() - currentTimeWaitingForReward < DelayTimeWaitingForReward) return;
    isWaitingForReward = false;
    isRewardReceived = false;
    OnMainThread([self = engine::Ref<AdsController>(this)] {
        if (self) self->OnAdsClosedResolver();
    });
}

void AdsController::OnAdsClosedResolver() {
    Call(rewardedCallback, AdsResult::Skipped);
    CorrectInterstitialShowTime(AdsResult::Skipped);
    Start(ReloadRewardAfterClose());
}

void AdsController::CorrectInterstitialShowTime(AdsResult result) {
    // A failed ad has not been watched, so it does not put off the interstitial.
    if (result != AdsResult::Skipped && result != AdsResult::Finished) return;
    lastFullscreenTime = CorrectedInterstitialTime(lastFullscreenTime, Now());
}

// The used interstitial is dropped before a new one is made. If ads have been switched off
// meanwhile, InitFullscreenAds returns early and the pointer stays null, which is why its users
// test it.
engine::Routine AdsController::ReloadFullScreenAfterClose() {
    co_await engine::Seconds(ReloadDelay);
    if (interstitial) interstitial->Destroy();
    interstitial = nullptr;
    InitFullscreenAds();
}

engine::Routine AdsController::ReloadRewardAfterClose() {
    co_await engine::Seconds(ReloadDelay);
    InitRewardedAds();
}

// Counts start at 2, so before any success one failed load gives 3 and marks the kind unusable;
// after a success has set the count to 0, it takes three. An unusable kind is not loaded again
// until failedChecks reaches 3. Then counts and flags are reset and loading is tried anew, and if
// both kinds were down, online ads are blocked until a load of either succeeds.
void AdsController::AdsLoadedAssurer() {
    areAdsEnabled = AdsProfiler::AdsEnabled();
    if (gamePausedByAds) return;
    if (!rewardedIsOk || !fullscreenIsOk) {
        ++failedChecks;
        engine::LogInfo("AdsController: {} checks have found ads that do not load", failedChecks);
        if (failedChecks >= FailsToBackup) {
            if (!rewardedIsOk && !fullscreenIsOk) {
                onlineAdsAreBlocked = true;
                engine::LogInfo("Online ads are blocked.");
            }
            fullscreenLoadFails = rewardedLoadFails = StartLoadFails;
            fullscreenIsOk = rewardedIsOk = true;
        }
    }
    if (fullscreenLoadFails > StartLoadFails && fullscreenIsOk) {
        fullscreenIsOk = false;
        engine::LogInfo("AdsController: the interstitial failed to load; the offline ad is tried");
    }
    if (rewardedLoadFails > StartLoadFails && rewardedIsOk) rewardedIsOk = false;
    if (!areAdsEnabled) return;
    if (fullscreenIsOk) LoadFullscreenAd();
    if (rewardedIsOk) LoadRewardedAd();
    if (!bannerIsOk) InitBanner();
}

void AdsController::PauseByAds(bool pause) {
    if (!pause) {
        // Only starts the countdown; PauseProceedUpdate does the release when it runs out.
        if (gamePausedByAds) unPauseInTime = UnPauseDelay;
        return;
    }
    // A second pause would save the frozen scale of 0 and the muted sound as the state to restore.
    if (gamePausedByAds) return;
    gamePausedByAds = true;
    externalySetTimeScale = World().Time().Scale();
    World().Time().SetScale(0);
    SoundManager& sound = SoundManager::instance();
    musicWasMuted = sound.MusicMuted();
    soundWasMuted = sound.GameSoundMuted();
    sound.SetMusicMuted(true);
    sound.SetGameSoundMuted(true);
}

void AdsController::PauseProceedUpdate() {
    if (unPauseInTime > 0) {
        // Uses real time because the scaled clock stands still at scale 0 and the countdown would
        // never end.
        unPauseInTime -= World().Time().RealDelta();
        if (unPauseInTime <= 0) {
            unPauseInTime = 0;
            gamePausedByAds = false;
            World().Time().SetScale(externalySetTimeScale);
            SoundManager& sound = SoundManager::instance();
            // Sound that was already muted before the ad stays muted.
            if (!musicWasMuted) sound.SetMusicMuted(false);
            if (!soundWasMuted) sound.SetGameSoundMuted(false);
        }
    }
    // If other code sets the scale during the pause, say to 1, that value becomes the one to
    // restore and the game is frozen again.
    if (gamePausedByAds && World().Time().Scale() > 0) {
        externalySetTimeScale = World().Time().Scale();
        World().Time().SetScale(0);
    }
}

void AdsController::OfflineBannerProceedUpdate() {
    if (bannerIsOk) return;
    const bool wanted = AdsProfiler::AdsEnabled() && AdsManager::BannerEnabled();
    // Looked up only while it is missing and wanted, so the search of the scene is not repeated
    // once a banner is found.
    if (!offlineAdsBanner && wanted) offlineAdsBanner = FindOfflineAdsBanner();
    if (offlineAdsBanner) offlineAdsBanner->Owner().SetActive(wanted);
}

OfflineAdsBanner* AdsController::FindOfflineAdsBanner() const {
    AdsManager* facade = World().FindOfType<AdsManager>(true);
    if (!facade || !facade->BannerPanel) return nullptr;
    return facade->BannerPanel->FindInChildren<OfflineAdsBanner>(true);
}

void AdsController::ShowOfflineFullscreen(AdsCallback callback) {
    AdsManager* facade = World().FindOfType<AdsManager>(true);
    if (!facade || !facade->AdsFullscreenPanel) return;
    if (auto* view = facade->AdsFullscreenPanel->FindInChildren<OfflineAdsFullscreen>(true)) {
        view->ShowAd(std::move(callback));
    }
}

}  // namespace game
