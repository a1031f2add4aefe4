/*
 * Plays the part of an ad network inside the game: whether a load succeeds depends only on the
 * unit identifier and the LoadsFail switch. Ad objects send their events through the kit's queue
 * by Post and Answer, and Animate delivers them while the world is not suspended. A full-screen ad
 * takes the single showing slot through Open, which pauses and suspends the world until CloseAd
 * frees both. Queued callbacks hold ads weakly, so an ad its owner has dropped hears nothing.
 */
#include "kits/ads/LocalAds.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"
#include "kits/common/Kit.h"
#include "kits/common/KitText.h"

namespace kits {
namespace {

constexpr float kLargeScreen = 720;  ///< pixels high, above which the banner is at its tallest
constexpr float kSmallScreen = 400;
constexpr float kLargeBanner = 90;
constexpr float kMediumBanner = 50;
constexpr float kSmallBanner = 33;

constexpr const char* kNoFill = "No ad to show: the stand-in was told to fail its loads.";
constexpr const char* kNoUnit = "No ad unit was given.";

double RealNow() {
    // Real time runs on while Open holds the world paused, so countdowns and delivery delays are
    // measured with it.
    return engine::App().World().Time().RealNow();
}

/// A copy of a template of the kit's own, kept across scene loads; null when the content has none.
engine::Object* MakeKept(const char* path) {
    engine::Application& app = engine::App();
    // Callers must cope with null: a banner then loads and raises its events without a strip, and
    // a full-screen ad runs without a card.
    if (!app.Assets().Exists(path)) return nullptr;
    engine::Object& made = app.World().Instantiate(*app.Assets().Get<engine::Template>(path));
    app.World().Keep(made);
    return &made;
}

}  // namespace

AdsKit& Ads() {
    return KitOf<AdsKit, LocalAds>();
}

// The ad objects. Each answers through the kit's deliveries, and a destroyed one hears nothing more.

class LocalAds::Banner : public AdsKit::BannerView, public std::enable_shared_from_this<Banner> {
public:
    // The kit is held by plain reference and must outlive the banner.
    Banner(LocalAds& kit, std::string unitId) : kit(kit), unitId(std::move(unitId)) {}
    ~Banner() override {
        // At the end of the game the world takes its objects down itself.
        if (!engine::App().World().Quitting()) RemoveStrip();
    }

    void Load() override {
        // Only a pending load blocks another one. Unlike the full-screen ads, a loaded banner may
        // load again.
        if (destroyed || loading) return;
        loading = true;
        // The weak reference needs a shared owner, which CreateBanner provides through
        // make_shared.
        kit.Answer(unitId, [self = weak_from_this()](bool loaded, const std::string& why) {
            const auto banner = self.lock();
            if (!banner || banner->destroyed) return;
            banner->loading = false;
            // A failed reload keeps the earlier success, so the strip stays up although
            // FailedToLoad is raised.
            banner->loaded = banner->loaded || loaded;
            // Runs before the event, so a listener of Loaded finds the strip already in its new
            // state.
            banner->Follow();
            loaded ? banner->Loaded.Raise() : banner->FailedToLoad.Raise(why);
        });
    }
    void Show() override {
        // Showing before the load has finished only records the wish; the answer's Follow then
        // puts the strip up.
        shown = true;
        Follow();
    }
    void Hide() override {
        shown = false;
        Follow();
    }
    void Destroy() override {
        // Never cleared again, so a later Load or Show on this banner brings nothing back.
        destroyed = true;
        RemoveStrip();
    }

    bool OnScreen() const { return strip && strip->ActiveSelf(); }

    /// Puts the strip up while the banner is loaded and shown, at the adaptive height.
    void Follow() {
        const bool wanted = shown && loaded && !destroyed;
        // The strip is made when first wanted and only switched off by Hide, so showing it again
        // reuses the same object.
        if (wanted && !strip) {
            strip = MakeKept(kBannerTemplate);
            if (strip) {
                SetLabel(*strip, "Strip/Tag/Label", KitText("AD"));
                SetLabel(*strip, "Strip/Words", KitText("Sky Courier: soon in a city near you"));
            }
        }
        if (!strip) return;
        strip->SetActive(wanted);
        if (engine::Object* band = strip->Find("Strip")) {
            // Read at each call, so the newest banner, which Animate follows, adapts when the
            // screen size changes.
            const float screenHeight = engine::App().Input().ScreenSize().y;
            if (auto* rect = band->Get<engine::Rect>()) rect->Size.y = AdaptiveBannerHeight(screenHeight);
        }
    }

private:
    void RemoveStrip() {
        if (strip) strip->Destroy();
        strip = nullptr;
    }

    LocalAds& kit;
    std::string unitId;
    engine::Ref<engine::Object> strip;
    bool loading = false;
    bool loaded = false;
    bool shown = false;
    bool destroyed = false;
};

class LocalAds::Interstitial : public AdsKit::InterstitialAd, public std::enable_shared_from_this<Interstitial> {
public:
    Interstitial(LocalAds& kit, std::string unitId) : kit(kit), unitId(std::move(unitId)) {}

    void Load() override {
        // A loaded ad ignores further loads until Show uses it up; after a failed load another
        // attempt is allowed.
        if (destroyed || loading || loaded) return;
        loading = true;
        kit.Answer(unitId, [self = weak_from_this()](bool ok, const std::string& why) {
            const auto ad = self.lock();
            if (!ad || ad->destroyed) return;
            ad->loading = false;
            ad->loaded = ok;
            ok ? ad->Loaded.Raise() : ad->FailedToLoad.Raise(why);
        });
    }
    bool IsLoaded() const override { return loaded && !destroyed; }
    void Show() override {
        if (!IsLoaded()) {
            engine::LogWarning("LocalAds: an interstitial that is not loaded cannot be shown");
            return;
        }
        const auto self = weak_from_this();
        const auto raise = [self](engine::Event<> Interstitial::*event) {
            return [self, event] {
                // The ad is checked at delivery, not when the event is queued, so a Destroy
                // between Show and the closing silences Closed as well.
                if (const auto ad = self.lock(); ad && !ad->destroyed) ((*ad).*event).Raise();
            };
        };
        if (!kit.Open({.Rewarded = false, .Earned = {}, .Closed = raise(&Interstitial::Closed)})) {
            engine::LogWarning("LocalAds: another ad is on the screen");
            return;
        }
        loaded = false;
        // Queued now, but Open has suspended the world, so Animate holds it back until the ad has
        // closed.
        kit.Post(raise(&Interstitial::Opening));
    }
    void Destroy() override { destroyed = true; }

private:
    LocalAds& kit;
    std::string unitId;
    bool loading = false;
    bool loaded = false;
    bool destroyed = false;
};

class LocalAds::Rewarded : public AdsKit::RewardedAd, public std::enable_shared_from_this<Rewarded> {
public:
    Rewarded(LocalAds& kit, std::string unitId) : kit(kit), unitId(std::move(unitId)) {}

    void Load() override {
        if (loading || loaded) return;
        loading = true;
        kit.Answer(unitId, [self = weak_from_this()](bool ok, const std::string& why) {
            const auto ad = self.lock();
            if (!ad) return;
            ad->loading = false;
            ad->loaded = ok;
            ok ? ad->Loaded.Raise() : ad->FailedToLoad.Raise(why);
        });
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
        const auto self = weak_from_this();
        // A refusal goes through the queue, so FailedToShow reaches the caller after Show has
        // returned and never from inside it.
        const auto refuse = [this, self](std::string why) {
            kit.Post([self, why] {
                if (const auto ad = self.lock()) ad->FailedToShow.Raise(why);
            });
        };
        if (!loaded) return refuse("The ad is not loaded.");
        const auto raise = [self](engine::Event<> Rewarded::*event) {
            return [self, event] {
                if (const auto ad = self.lock()) ((*ad).*event).Raise();
            };
        };
        if (!kit.Open({.Rewarded = true, .Earned = raise(&Rewarded::EarnedReward), .Closed = raise(&Rewarded::Closed)}))
            return refuse("Another ad is on the screen.");
        // Cleared only once Open has accepted the ad, so a refusal because of another ad leaves
        // this one loaded for a later try.
        loaded = false;
        kit.Post(raise(&Rewarded::Opening));
    }

private:
    LocalAds& kit;
    std::string unitId;
    bool loading = false;
    bool loaded = false;
};

// The kit.

float LocalAds::AdaptiveBannerHeight(float screenHeight) {
    // Both limits are exclusive: a height of 721 gives 90, 720 gives 50 and 400 gives 33.
    if (screenHeight > kLargeScreen) return kLargeBanner;
    return screenHeight > kSmallScreen ? kMediumBanner : kSmallBanner;
}

bool LocalAds::BannerOnScreen() const {
    const auto newest = banner.lock();
    return newest && newest->OnScreen();
}

engine::Object* LocalAds::Card() const {
    // The card object is kept hidden between ads, so its existence alone does not mean that an ad
    // is up.
    return showing && card ? card.Get() : nullptr;
}

void LocalAds::Initialize(std::function<void()> done) {
    Post([done = std::move(done)] {
        if (done) done();
    });
}

std::shared_ptr<AdsKit::BannerView> LocalAds::CreateBanner(const std::string& unitId) {
    auto made = std::make_shared<Banner>(*this, unitId);
    // Held weakly, since the caller owns the banner. A newer banner takes this place, and the
    // older one is no longer followed by Animate.
    banner = made;
    return made;
}

std::shared_ptr<AdsKit::InterstitialAd> LocalAds::CreateInterstitial(const std::string& unitId) {
    return std::make_shared<Interstitial>(*this, unitId);
}

std::shared_ptr<AdsKit::RewardedAd> LocalAds::CreateRewarded(const std::string& unitId) {
    return std::make_shared<Rewarded>(*this, unitId);
}

void LocalAds::RunOnNextUpdate(std::function<void()> action) {
    Post(std::move(action));
}

void LocalAds::Post(std::function<void()> event, double delay) {
    deliveries.Post(RealNow(), delay, std::move(event));
}

void LocalAds::Answer(const std::string& unitId, std::function<void(bool, const std::string&)> answer) {
    // Counts requests when they are made, whatever their answer and even if the ad is gone by
    // then.
    ++loadRequests;
    Post(
        [this, unitId, answer = std::move(answer)] {
            if (unitId.empty()) return answer(false, kNoUnit);
            // Read when the answer falls due, so changing the switch during the AnswerSeconds wait
            // also affects loads already pending.
            if (LoadsFail) return answer(false, kNoFill);
            answer(true, {});
        },
        AnswerSeconds);
}

bool LocalAds::Open(Showing ad) {
    // One full-screen ad at a time; each caller reports the refusal in its own way.
    if (showing) return false;
    ad.OpenedAt = RealNow();
    // Lets Animate ignore an Escape press from the very frame in which the ad opened.
    ad.OpenedFrame = engine::App().World().Time().FrameCount();
    const bool rewarded = ad.Rewarded;
    showing = std::move(ad);
    // The card is built once and reused. Without its template the ad still counts down and closes
    // through Animate.
    if (engine::Object* made = card ? card.Get() : MakeCard()) made->SetActive(true);
    FitCard(rewarded);
    UpdateCard();

    engine::Application& app = engine::App();
    // These three holds last until CloseAd, which releases them in reverse order.
    app.Input().HoldCursorFree(true);
    app.World().Pause(true);
    app.World().Suspend(true);
    return true;
}

engine::Object* LocalAds::MakeCard() {
    engine::Object* made = MakeKept(kCardTemplate);
    if (!made) return nullptr;
    card = made;
    SetLabel(*made, "Card/Tag/Label", KitText("AD"));
    SetLabel(*made, "Card/Headline", KitText("Sky Courier"));
    SetLabel(*made, "Card/Body", KitText("Parcels, rooftops and a jetpack. Soon in a city near you."));
    SetLabel(*made, "Card/Note", KitText("Nothing leaves this device: this advert is the game's own stand-in."));
    SetLabel(*made, "Card/Close/Label", KitText("Close"));
    if (engine::Object* close = made->Find("Card/Close")) {
        if (auto* button = close->Get<engine::Button>()) button->Clicked.Add(close, [this] { CloseAd(); });
    }
    const engine::Object* frame = made->Find("Card");
    const engine::Object* body = made->Find("Card/Body");
    const engine::Object* status = made->Find("Card/Status");
    if (frame && body && status) {
        // Both hang from the card's top: their lower edges lie at their offset less their height.
        const engine::Rect& words = *body->Get<engine::Rect>();
        const engine::Rect& countdown = *status->Get<engine::Rect>();
        cardHeight = frame->Get<engine::Rect>()->Size.y;
        // The band is the extra height the countdown needs below the body text. With a body at
        // -100 and 80 high and a status at -200 and 30 high, the edges are -180 and -230, so the
        // band is 50.
        statusBand = (words.Position.y - words.Size.y) - (countdown.Position.y - countdown.Size.y);
    }
    return made;
}

void LocalAds::FitCard(bool rewarded) {
    engine::Object* frame = card ? card->Find("Card") : nullptr;
    if (!frame || cardHeight <= 0) return;
    // Worked out from the stored full height and not from the current size, so repeated
    // interstitials do not shrink the card further. A height of 400 with a band of 50 gives 400
    // for a rewarded ad and 350 otherwise.
    frame->Get<engine::Rect>()->Size.y = rewarded ? cardHeight : cardHeight - statusBand;
    if (engine::Object* status = frame->Find("Status")) status->SetActive(rewarded);
}

void LocalAds::UpdateCard() {
    if (!showing || !card) return;
    std::string status;
    if (showing->Rewarded) {
        // Rounded up for display: 3.2 seconds left reads as 4, and the number never falls below 0.
        const double left = AdSeconds - (RealNow() - showing->OpenedAt);
        status = showing->Over ? KitText("Reward earned")
                               : fmt::format(fmt::runtime(KitText("Reward in {} s")),
                                             static_cast<int>(std::ceil(std::max(left, 0.0))));
    }
    SetLabel(*card, "Card/Status", status);
    SetLabel(*card, "Card/Consent", mediationConsent == false ? KitText("Not personalised") : std::string());
}

void LocalAds::CloseAd() {
    if (!showing) return;
    // The ad is moved out and the slot emptied first, so a second close finds nothing and its
    // events are not queued twice.
    Showing closed = std::move(*showing);
    showing.reset();
    if (card) card->SetActive(false);

    engine::Application& app = engine::App();
    app.World().Suspend(false);
    app.World().Pause(false);
    app.Input().HoldCursorFree(false);
    Post(closed.Closed);
    // With a positive RewardLag the reward is queued here, to come that much after the closing.
    // Otherwise Animate queued it when the time ran out, ahead of Closed. An ad closed before its
    // time was up earns nothing.
    if (closed.Rewarded && closed.Over && RewardLag > 0) Post(closed.Earned, RewardLag);
}

void LocalAds::Animate(float /*delta*/, float /*realDelta*/) {
    if (showing) {
        // Over is set once per ad, which keeps the reward from being queued again on later frames.
        // With AdSeconds 5, an ad opened at real time 12 is over at 17.
        if (!showing->Over && RealNow() - showing->OpenedAt >= AdSeconds) {
            showing->Over = true;
            if (showing->Rewarded && RewardLag <= 0) Post(showing->Earned);
        }
        // Comes after the Over test, so the label changes to the earned text in the same frame.
        UpdateCard();
        const bool backKey = showing->OpenedFrame < engine::App().World().Time().FrameCount() &&
                             engine::App().Input().GetKeyDown(engine::Key::Escape);
        // Escape closes an ad at any stage after its first frame. A Skips viewer closes it at the
        // first pass, a Watches viewer once it is over; with any other setting it stays until
        // Escape or the close button.
        if (backKey || Audience == Viewer::Skips || (Audience == Viewer::Watches && showing->Over)) CloseAd();
    }
    if (const auto newest = banner.lock()) newest->Follow();
    // Load answers that fall due under a full-screen ad wait here too, until the suspension is
    // lifted.
    if (!engine::App().World().Suspended()) deliveries.Deliver(RealNow());
}

}  // namespace kits
