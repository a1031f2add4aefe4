/*
 * Shows one of the game's own ads in place of its interface. ShowAd keeps the caller's callback in
 * application state, pauses a game running at full speed and swaps the canvases; OnFrame then
 * drives the countdown and hides it at its end. CloseButtonClick undoes the swap and the pause,
 * and only then reports to the caller. The derived views change where a click leads, and with it
 * whether the button shows.
 */
#include "game/services/ads/OfflineAdsFullscreen.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/services/ads/AdsManager.h"

namespace game {
namespace {

/// The caller waiting for the offline ad, whichever view shows it.
struct Waiting {
    AdsCallback Callback;
};

AdsCallback& WaitingCallback() {
    return engine::App().State<Waiting>().Callback;
}

}  // namespace

REGISTER_TYPE(OfflineAdsFullscreen);
REGISTER_TYPE(InAppFullscreen);
REGISTER_TYPE(ExternalLinkFullscreen);

void OfflineAdsFullscreen::Describe(engine::Fields<OfflineAdsFullscreen>& fields) {
    fields.Add("mainCanvas", &OfflineAdsFullscreen::mainCanvas);
    fields.Add("adsFullscreenCanvas", &OfflineAdsFullscreen::adsFullscreenCanvas);
    fields.Add("countdownText", &OfflineAdsFullscreen::countdownText);
    fields.Add("countdown", &OfflineAdsFullscreen::countdown);
    fields.Add("button", &OfflineAdsFullscreen::button);
    fields.Add("StorePage", &OfflineAdsFullscreen::StorePage);
    fields.Operation("CloseButtonClick", &OfflineAdsFullscreen::CloseButtonClick);
    fields.Operation("Click", &OfflineAdsFullscreen::Click);
}

void OfflineAdsFullscreen::ShowAd(AdsCallback adsCallback) {
    // Remembered for closing: a game already paused or slowed when the ad opens is neither paused
    // here nor resumed by the ad later.
    needPause = World().Time().Scale() == 1;
    count = Countdown;
    if (countdownText) countdownText->SetContent(std::to_string(count));
    if (countdown) countdown->SetActive(true);
    if (button) button->SetActive(Leads());
    if (!ticker) ticker.emplace([this] { SwitchFrame(); }, UpdateTime);
    ticker->CallTick(true);
    WaitingCallback() = std::move(adsCallback);
    if (needPause) AdsManager::PauseByAds(true);
    if (engine::Object* panel = Owner().Parent()) panel->SetActive(true);
    Owner().SetActive(true);
    if (mainCanvas) mainCanvas->SetActive(false);
    if (adsFullscreenCanvas) adsFullscreenCanvas->SetActive(true);
}

// Writes the number before lowering it. From 5 the ticks write 5, 4, 3, 2 and 1; the sixth writes
// nothing but takes the count from 0 to -1, which OnFrame reads as the end, so the 1 also stays
// for a whole interval.
void OfflineAdsFullscreen::SwitchFrame() {
    if (count > 0 && countdownText) countdownText->SetContent(std::to_string(count));
    --count;
}

void OfflineAdsFullscreen::OnFrame() {
    if (!countdown || !countdown->ActiveSelf()) return;
    if (count < 0) {
        countdown->SetActive(false);
        return;
    }
    // Real time, since the ad itself may have paused the game's time.
    if (ticker) ticker->ProceedOnFixedUpdate(World().Time().RealDelta());
}

void OfflineAdsFullscreen::CloseButtonClick() {
    if (needPause) AdsManager::PauseByAds(false);
    needPause = false;
    if (adsFullscreenCanvas) adsFullscreenCanvas->SetActive(false);
    if (mainCanvas) mainCanvas->SetActive(true);
    if (engine::Object* panel = Owner().Parent()) panel->SetActive(false);
    Owner().SetActive(false);
    // The slot is emptied before the call, so a callback that opens another ad keeps its new
    // entry, and a second close reports nothing.
    if (AdsCallback callback = std::exchange(WaitingCallback(), {})) callback(AdsResult::Skipped);
}

void OfflineAdsFullscreen::Click() {
    if (Leads()) engine::App().Platform().Device->OpenLink(StorePage);
}

void InAppFullscreen::Describe(engine::Fields<InAppFullscreen>& fields) {
    fields.Extends<OfflineAdsFullscreen>();
    fields.Add("IAPItem", &InAppFullscreen::IAPItem);
    fields.Add("PriceOutput", &InAppFullscreen::PriceOutput);
}

void InAppFullscreen::OnStart() {
    if (PriceOutput) PriceOutput->SetContent(IAPController::FormattedPrice(IAPItem));
}

void InAppFullscreen::Click() {
    IAPController::Buy(IAPItem);
}

void ExternalLinkFullscreen::Describe(engine::Fields<ExternalLinkFullscreen>& fields) {
    fields.Extends<OfflineAdsFullscreen>();
    fields.Add("ExternalLink", &ExternalLinkFullscreen::ExternalLink);
}

void ExternalLinkFullscreen::Click() {
    if (Leads()) engine::App().Platform().Device->OpenLink(ExternalLink);
}

}  // namespace game
