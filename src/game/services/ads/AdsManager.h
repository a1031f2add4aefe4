#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/services/ads/AdsResult.h"
#include "game/services/ads/OfflineAdsBanner.h"

namespace engine {
class Rect;
}

namespace game {

/// The game's view of advertising. Its static part is what gameplay calls: it forwards to the `AdsController`,
/// answering false and showing nothing while there is none, and holds whether a banner is wanted now. The component,
/// one in each scene that shows ads, lays out the banner strip at the bottom and the interface above it, and keeps
/// the strip's height right for the screen's height and shape.
class AdsManager : public engine::Component {
public:
    engine::Ref<engine::Rect> BannerPanel;         ///< the strip; the offline banner is below it
    engine::Ref<engine::Rect> MainPanel;           ///< the interface, shrunk by the strip
    engine::Ref<engine::Rect> AdsFullscreenPanel;  ///< the parent of the offline full-screen ad
    bool ActiveOnAwake = false;                    ///< whether this scene wants the banner

    static void Describe(engine::Fields<AdsManager>& fields);

    /// Whether a banner should show now; true until set.
    static bool BannerEnabled();
    static void SetBannerEnabled(bool enabled);

    static bool IsRewardReady();
    static void ShowRewardAd(AdsCallback callback);
    static bool IsFullscreenReady();
    static void ShowFullscreenAd(AdsCallback callback = {});
    static void DropFullscreenCountdown();
    /// Shows or hides the online banner as `BannerEnabled` says.
    static void UpdateBanner();
    static void ReloadBanner();
    static void PauseByAds(bool pause);

    /// The banner is wanted when `show` and ads are on; the panels make room for it or close the gap.
    void ToggleBanner(bool show);
    void UpdateBannerSize();
    /// `size` in the interface's units of the 1080 reference height.
    void SetBannerSize(float size);
    void ChangeOrientation(ScreenOrientation orientation);
    /// An interstitial, for a designer's button.
    void ShowFullscreenAdLocal() { ShowFullscreenAd(); }

    /// The screen's dots per inch: the engine's screens report none, which counts as 160.
    static constexpr float ScreenDpi = 0;

private:
    void OnCreate() override;
    void OnStep() override;

    ScreenOrientation currentOrientation = ScreenOrientation::None;
    float dpxRatio = 1;
};

/// The banner's height in density-independent units for a screen so many of them high: 90 above 720, 50 above
/// 400, else 33.
float BannerUnits(float screenHeightUnits);
/// The banner's height in the interface's units of the 1080 reference height, for a screen so many pixels high at
/// that many dots per inch (0: unknown, taken as 160).
float BannerReferenceHeight(float screenHeightPixels, float dotsPerInch);

}  // namespace game
