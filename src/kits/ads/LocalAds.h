#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Subsystem.h"
#include "kits/ads/AdsKit.h"
#include "kits/common/Deliveries.h"

namespace engine {
class Object;
}

namespace kits {

/// The stand-in for the advertising kit. It contacts nobody: its ads are its own, a card over the screen for the
/// full-screen ones and a strip at the bottom for the banner, and a load is answered by the stand-in itself after
/// `AnswerSeconds`. While its card is up it suspends the world, as a real ad covers the game, and frees the cursor;
/// events wait for the game's frames to come back. A test sets how loads end and who watches.
class LocalAds : public AdsKit, public engine::Subsystem {
public:
    static constexpr const char* kCardTemplate = "ui/kits/AdCard.yaml";
    static constexpr const char* kBannerTemplate = "ui/kits/AdBanner.yaml";

    /// Who sits in front of a full-screen ad.
    enum class Viewer {
        Player,   ///< closes it (button or Escape); a rewarded ad closed before its end earns nothing
        Watches,  ///< lets it run to its end, when it closes by itself
        Skips,    ///< closes it as soon as it opens
    };

    bool LoadsFail = false;    ///< as on a device with no network: every load fails when it is answered
    double AnswerSeconds = 1;  ///< real seconds from a load to its answer
    double AdSeconds = 5;      ///< real seconds a full-screen ad runs until it is over and a reward is earned
    double RewardLag = 0;      ///< real seconds after the close at which the reward comes instead; 0: before it
    Viewer Audience = Viewer::Player;

    // What the game asked of it.
    std::optional<bool> MediationConsent() const { return mediationConsent; }
    int LoadRequests() const { return loadRequests; }
    bool AdOnScreen() const { return showing.has_value(); }
    bool BannerOnScreen() const;
    /// The card of the full-screen ad, while one is up; null without content for it.
    engine::Object* Card() const;

    /// Closes the ad on screen, as the card's button and the back key (Escape) do.
    void CloseAd();

    void Initialize(std::function<void()> done) override;
    void SetMediationConsent(bool accepted) override { mediationConsent = accepted; }
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unitId) override;
    void RunOnNextUpdate(std::function<void()> action) override;

    void Animate(float delta, float realDelta) override;

    /// Of the banner, in pixels, for a screen so many pixels high: 90 above 720, 50 above 400, else 33.
    static float AdaptiveBannerHeight(float screenHeight);

private:
    class Banner;
    class Interstitial;
    class Rewarded;
    struct Showing {
        bool Rewarded = false;
        double OpenedAt = 0;
        int64_t OpenedFrame = 0;  ///< the back key that opened it, closing the screen beneath, does not close it
        bool Over = false;
        std::function<void()> Earned;
        std::function<void()> Closed;
    };

    /// Answers a load after `AnswerSeconds`: `answer(true, "")` or `answer(false, why)`.
    void Answer(const std::string& unitId, std::function<void(bool, const std::string&)> answer);
    void Post(std::function<void()> event, double delay = 0);
    /// Puts a full-screen ad up; false when another is up.
    bool Open(Showing ad);
    void UpdateCard();
    engine::Object* MakeCard();
    /// A plain ad has no countdown: its card closes up the band the countdown takes.
    void FitCard(bool rewarded);

    Deliveries deliveries;
    std::optional<Showing> showing;
    engine::Ref<engine::Object> card;
    float cardHeight = 0;          ///< as the template has it, with the countdown's band
    float statusBand = 0;          ///< from the words' end to the countdown's
    std::weak_ptr<Banner> banner;  ///< the newest
    std::optional<bool> mediationConsent;
    int loadRequests = 0;
};

}  // namespace kits
