#pragma once

#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/foundation/timers/SlowUpdateProc.h"
#include "game/services/ads/AdsResult.h"
#include "game/services/purchases/IAPController.h"

namespace engine {
class Text;
}

namespace game {

/// The game's own full-screen ad, which stands in for interstitials while online ads are blocked. It takes the
/// place of the game's interface, counts down 5 to 1 a second each on real time, and pauses and mutes a game that
/// runs at full speed until 1 s after it is closed. It reports only `Skipped`.
class OfflineAdsFullscreen : public engine::Component {
public:
    static constexpr int Countdown = 5;
    static constexpr float UpdateTime = 1;  ///< seconds of real time a number stays
    /// The store page of the game the ad shows, opened by its button. While it has none the button is hidden: a
    /// player who follows an ad expects to land on the game, not on a page that is not there.
    std::string StorePage;

    engine::Ref<engine::Object> mainCanvas;           ///< the game's interface, hidden meanwhile
    engine::Ref<engine::Object> adsFullscreenCanvas;  ///< the ad's own
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Object> countdown;  ///< what shows the countdown
    engine::Ref<engine::Object> button;     ///< what calls `Click`, shown only where it leads somewhere

    static void Describe(engine::Fields<OfflineAdsFullscreen>& fields);

    void ShowAd(AdsCallback adsCallback);
    void CloseButtonClick();
    virtual void Click();

protected:
    /// Whether `Click` has somewhere to take the player.
    virtual bool Leads() const { return !StorePage.empty(); }

private:
    void OnFrame() override;
    void SwitchFrame();

    std::optional<SlowUpdateProc> ticker;
    int count = 0;
    bool needPause = false;
};

/// An offline ad that sells a product of the store, with its price.
class InAppFullscreen : public OfflineAdsFullscreen {
public:
    IAPController::Item IAPItem = IAPController::Item::NoAds;
    engine::Ref<engine::Text> PriceOutput;

    static void Describe(engine::Fields<InAppFullscreen>& fields);

    void Click() override;

protected:
    bool Leads() const override { return true; }

private:
    void OnStart() override;
};

/// An offline ad that opens a link.
class ExternalLinkFullscreen : public OfflineAdsFullscreen {
public:
    std::string ExternalLink;

    static void Describe(engine::Fields<ExternalLinkFullscreen>& fields);

    void Click() override;

protected:
    bool Leads() const override { return !ExternalLink.empty(); }
};

}  // namespace game
