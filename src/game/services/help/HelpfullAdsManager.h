#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/services/ads/AdsResult.h"

namespace game {

class HelpfulAds;

/// The kinds of help offered for a rewarded advert.
enum class HelpfullAdsType {
    None = 0,
    Heal = 1,
    Time = 2,
    Stamina = 3,
    VehicleRepair = 4,
    Money = 5,
    Ammo = 6,
    FreeMoney = 7,
    FreeGems = 8,
    Ressurect = 9
};

/// Offers the player help in a pinch for watching a rewarded advert: the shared yes/no dialog asks, and a watched
/// advert gives the help of the kind asked for. An answer, yes or no, starts a pause of `HelpTimerLength` seconds
/// of game time before the next offer. The kinds are `HelpfulAds` components on its active children; the last
/// manager to wake is the instance.
class HelpfullAdsManager : public engine::Component {
public:
    using HelpCallback = std::function<void(bool)>;

    float HelpTimerLength = 120;  ///< seconds of game time

    static void Describe(engine::Fields<HelpfullAdsManager>& fields);

    /// The registered manager; null, with a line in the log, when there is none.
    static HelpfullAdsManager* Instance();
    /// Whether a manager is there and ready to offer, for callers that may run without one.
    static bool OffersReady();

    /// The pause since the last answer is over, and a rewarded advert is loaded.
    bool IsReady() const;
    /// Asks, when ready; `helpCallback` (may be empty) hears true once the help was given, false otherwise, and
    /// nothing when the advert could not be shown after a yes. Throws for a kind that no child offers.
    void OfferAssistance(HelpfullAdsType helpType, HelpCallback helpCallback);

private:
    void OnCreate() override;
    void SelectionChoosed(bool accepted);
    void Resolve(AdsResult result);

    std::vector<engine::Ref<HelpfulAds>> helps;
    double lastHelpTime = 0;
    HelpCallback lastCallback;
    engine::Ref<HelpfulAds> lastHelpfulAds;
};

}  // namespace game
