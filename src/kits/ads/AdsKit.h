#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace kits {

/// The advertising kit: banners, interstitials and rewarded ads, each made from an ad unit's identifier. Every ad
/// object loads with a plain request and reports through its events. Events come on the main thread, inside a
/// frame, later than the call that caused them and in the order they happened. A full-screen ad covers the game
/// as another program would, so that while it is up the game's frames stand still and real time runs on.
class AdsKit {
public:
    virtual ~AdsKit() = default;

    /// A strip the width of the screen, of the kit's adaptive height, at the bottom. Shown only once loaded.
    class BannerView {
    public:
        virtual ~BannerView() = default;
        virtual void Load() = 0;
        virtual void Show() = 0;
        virtual void Hide() = 0;
        virtual void Destroy() = 0;

        engine::Event<> Loaded;
        engine::Event<std::string> FailedToLoad;
    };

    /// A full-screen ad between two moments of play. Shown once; a new one is made for the next.
    class InterstitialAd {
    public:
        virtual ~InterstitialAd() = default;
        virtual void Load() = 0;
        virtual bool IsLoaded() const = 0;
        virtual void Show() = 0;
        virtual void Destroy() = 0;

        engine::Event<> Loaded;
        engine::Event<> Opening;
        engine::Event<std::string> FailedToLoad;
        engine::Event<> Closed;
    };

    /// A full-screen ad that earns the viewer a reward when watched to its end. Shown once.
    class RewardedAd {
    public:
        virtual ~RewardedAd() = default;
        virtual void Load() = 0;
        virtual bool IsLoaded() const = 0;
        virtual void Show() = 0;

        engine::Event<> Loaded;
        engine::Event<> Opening;
        engine::Event<> EarnedReward;
        engine::Event<std::string> FailedToLoad;
        engine::Event<std::string> FailedToShow;
        engine::Event<> Closed;
    };

    /// `done` is called once the kit is ready; ads may be made and loaded before that.
    virtual void Initialize(std::function<void()> done) = 0;
    /// Whether the mediation network may personalise its ads.
    virtual void SetMediationConsent(bool accepted) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unitId) = 0;
    /// Runs `action` at the kit's next update on the main thread.
    virtual void RunOnNextUpdate(std::function<void()> action) = 0;
};

/// The application's advertising kit. So far the only one is `LocalAds`, the stand-in that asks no one.
AdsKit& Ads();

}  // namespace kits
