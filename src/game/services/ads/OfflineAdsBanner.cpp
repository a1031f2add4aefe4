/*
 * Swaps the picture of the image on its own object to suit the screen's shape, and turns a click
 * into a request to buy the ad-free product.
 */
#include "game/services/ads/OfflineAdsBanner.h"

#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "game/services/purchases/IAPController.h"

namespace game {

REGISTER_TYPE(OfflineAdsBanner);

void OfflineAdsBanner::Describe(engine::Fields<OfflineAdsBanner>& fields) {
    fields.Add("Land", &OfflineAdsBanner::Land);
    fields.Add("Port", &OfflineAdsBanner::Port);
    fields.Operation("Click", &OfflineAdsBanner::Click);
}

void OfflineAdsBanner::SetOrientation(ScreenOrientation orientation) {
    auto* image = Get<engine::Image>();
    // An object without an image has no picture to swap, so the call does nothing.
    if (!image) return;
    if (orientation == ScreenOrientation::LandscapeLeft) image->Sprite = Land;
    if (orientation == ScreenOrientation::Portrait) image->Sprite = Port;
}

void OfflineAdsBanner::Click() {
    IAPController::Buy(IAPController::Item::NoAds);
}

}  // namespace game
