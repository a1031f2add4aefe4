/*
 * Shows on a button whether the help offers are ready, and passes its click on to the help-offer
 * manager. The step drives a ticker whose callback hands the current readiness to the virtual
 * Refresh, so the improved class changes only how that readiness is shown. A click asks for one
 * kind of help, picked by ByGems.
 */
#include "game/services/help/FreeMoneyManager.h"

#include "engine/core/Fields.h"
#include "engine/ui/Selectable.h"
#include "game/services/help/HelpfullAdsManager.h"

namespace game {

REGISTER_TYPE(FreeMoneyManager);
REGISTER_TYPE(FreeMoneyManagerImproved);

void FreeMoneyManager::Describe(engine::Fields<FreeMoneyManager>& fields) {
    fields.Add("ByGems", &FreeMoneyManager::ByGems);
    fields.Add("MoneyButton", &FreeMoneyManager::MoneyButton);
    fields.Operation("Click", &FreeMoneyManager::Click);
}

bool FreeMoneyManager::ReadyNow() {
    return HelpfullAdsManager::OffersReady();
}

void FreeMoneyManager::OnStep() {
    ticker.ProceedOnFixedUpdate();
}

void FreeMoneyManager::Refresh(bool ready) {
    if (MoneyButton) MoneyButton->SetActive(ready);
}

void FreeMoneyManager::Click() {
    if (HelpfullAdsManager* offers = HelpfullAdsManager::Instance()) {
        // Some child of the manager must offer the chosen kind, or OfferAssistance throws. The
        // empty callback means the outcome is not reported back here.
        offers->OfferAssistance(ByGems ? HelpfullAdsType::FreeGems : HelpfullAdsType::FreeMoney, {});
    }
}

void FreeMoneyManagerImproved::Describe(engine::Fields<FreeMoneyManagerImproved>& fields) {
    fields.Extends<FreeMoneyManager>();
    fields.Add("HideOnDeactivate", &FreeMoneyManagerImproved::HideOnDeactivate);
}

void FreeMoneyManagerImproved::OnCreate() {
    button = FindInChildren<engine::Button>(true);
}

void FreeMoneyManagerImproved::Refresh(bool ready) {
    if (HideOnDeactivate) {
        FreeMoneyManager::Refresh(ready);
    } else if (button) {
        button->SetInteractable(ready);
    }
}

void FreeMoneyManagerImproved::Click() {
    FreeMoneyManager::Click();
    Refresh(false);
}

}  // namespace game
