/*
 * Gives gameplay a static way to the ads and fits the scene's layout to the banner. The static
 * calls forward to the AdsController and do nothing, or answer not ready, while there is none. The
 * banner wish is kept in the application's state, so ToggleBanner, OnStep and the controller share
 * one value. ToggleBanner settles the wish first, then sizes the panels and last tells the
 * controller; OnStep does the sizing again when the screen turns.
 */
#include "game/services/ads/AdsManager.h"

#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "engine/ui/Rect.h"
#include "game/foundation/utilities/ScreenUtils.h"
#include "game/services/ads/AdsController.h"
#include "game/services/ads/AdsProfiler.h"

namespace game {
namespace {

constexpr float kLargeScreen = 720;
constexpr float kSmallScreen = 400;
constexpr float kLargeBanner = 90;
constexpr float kMediumBanner = 50;
constexpr float kSmallBanner = 33;

/// The wish for a banner, which lives for the run.
struct BannerWish {
    bool Enabled = true;
};

engine::Vec2 Screen() {
    return engine::App().Input().ScreenSize();
}

}  // namespace

REGISTER_TYPE(AdsManager);

// Both limits are exclusive: a height of 720 still gets 50, and one of 400 gets 33.
float BannerUnits(float screenHeightUnits) {
    if (screenHeightUnits > kLargeScreen) return kLargeBanner;
    return screenHeightUnits > kSmallScreen ? kMediumBanner : kSmallBanner;
}

// The limits are in density-independent units, so pixels are divided by the ratio first and the
// result is multiplied back. At a ratio of 2, 1280 pixels are 640 units, which gives a banner of
// 50 units or 100 pixels; ScaleHeight then turns these into the layout's units.
float BannerReferenceHeight(float screenHeightPixels, float dotsPerInch) {
    const float ratio = ScreenUtils::DpxRatio(dotsPerInch);
    return BannerUnits(screenHeightPixels / ratio) * ratio / ScreenUtils::ScaleHeight({0, screenHeightPixels});
}

void AdsManager::Describe(engine::Fields<AdsManager>& fields) {
    fields.Add("BannerPanel", &AdsManager::BannerPanel);
    fields.Add("MainPanel", &AdsManager::MainPanel);
    fields.Add("AdsFullscreenPanel", &AdsManager::AdsFullscreenPanel);
    fields.Add("ActiveOnAwake", &AdsManager::ActiveOnAwake);
    fields.Operation("ShowFullscreenAdLocal", &AdsManager::ShowFullscreenAdLocal);
}

bool AdsManager::BannerEnabled() {
    return engine::App().State<BannerWish>().Enabled;
}

void AdsManager::SetBannerEnabled(bool enabled) {
    engine::App().State<BannerWish>().Enabled = enabled;
}

bool AdsManager::IsRewardReady() {
    const AdsController* controller = AdsController::Instance();
    return controller && controller->IsRewardReady();
}

void AdsManager::ShowRewardAd(AdsCallback callback) {
    if (AdsController* controller = AdsController::Instance()) controller->ShowRewardAd(std::move(callback));
}

bool AdsManager::IsFullscreenReady() {
    const AdsController* controller = AdsController::Instance();
    return controller && controller->IsFullscreenReady();
}

// Without a controller the callback is dropped uncalled, as it is when the controller isn't ready.
void AdsManager::ShowFullscreenAd(AdsCallback callback) {
    if (!callback) callback = [](AdsResult) {};
    if (AdsController* controller = AdsController::Instance()) controller->ShowFullscreenAd(std::move(callback));
}

void AdsManager::DropFullscreenCountdown() {
    if (AdsController* controller = AdsController::Instance()) controller->DropFullscreenCountdown();
}

void AdsManager::UpdateBanner() {
    if (AdsController* controller = AdsController::Instance()) controller->ToggleBanner(BannerEnabled());
}

void AdsManager::ReloadBanner() {
    if (AdsController* controller = AdsController::Instance()) controller->InitBanner();
}

void AdsManager::PauseByAds(bool pause) {
    if (AdsController* controller = AdsController::Instance()) controller->PauseByAds(pause);
}

void AdsManager::OnCreate() {
    // A density of 0 leaves dpxRatio at the value it had.
    if (ScreenDpi != 0) dpxRatio = ScreenUtils::DpxRatio(ScreenDpi);
    SetBannerEnabled(ActiveOnAwake && AdsProfiler::AdsEnabled());
    ToggleBanner(BannerEnabled());
}

void AdsManager::ToggleBanner(bool show) {
    // With ads off, a request to show becomes a request to hide, so the panels give the space back
    // and the controller hides its banner.
    SetBannerEnabled(show && AdsProfiler::AdsEnabled());
    if (BannerEnabled()) {
        UpdateBannerSize();
    } else {
        SetBannerSize(0);
    }
    UpdateBanner();
}

void AdsManager::UpdateBannerSize() {
    SetBannerSize(BannerReferenceHeight(Screen().y, ScreenDpi));
}

void AdsManager::SetBannerSize(float size) {
    // The main panel gives up just the height the banner panel takes; a size of 0 returns it all.
    if (MainPanel) MainPanel->Size = {0, -size};
    if (BannerPanel) {
        BannerPanel->Size = {0, size};
        if (auto* offline = BannerPanel->FindInChildren<OfflineAdsBanner>())
            offline->SetOrientation(currentOrientation);
    }
}

void AdsManager::ChangeOrientation(ScreenOrientation orientation) {
    ReloadBanner();
    // Set before the resize, because SetBannerSize passes it on to the offline banner.
    currentOrientation = orientation;
    UpdateBannerSize();
}

// Acts only when the orientation differs from the stored one, since each change makes the online
// banner anew. A square screen keeps the last orientation, and a turn made while the banner is off
// is caught up on the first step after it comes on.
void AdsManager::OnStep() {
    if (!BannerEnabled()) return;
    const engine::Vec2 screen = Screen();
    if (screen.x > screen.y && currentOrientation != ScreenOrientation::LandscapeLeft) {
        ChangeOrientation(ScreenOrientation::LandscapeLeft);
    } else if (screen.y > screen.x && currentOrientation != ScreenOrientation::Portrait) {
        ChangeOrientation(ScreenOrientation::Portrait);
    }
}

}  // namespace game
