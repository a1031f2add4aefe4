/*
 * Runs one help offer from the question to the reward. OfferAssistance picks the matching help and
 * stores it with the callback, the dialog's answer goes to SelectionChoosed, and after a yes the
 * advert's result reaches Resolve. The stored pair links these steps, as they run at different
 * times.
 */
#include "game/services/help/HelpfullAdsManager.h"

#include <stdexcept>

#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"
#include "game/services/OnMainThread.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/help/HelpfulAds.h"
#include "game/ui/panels/UniversalYesNoPanel.h"

namespace game {

REGISTER_TYPE(HelpfullAdsManager);

void HelpfullAdsManager::Describe(engine::Fields<HelpfullAdsManager>& fields) {
    fields.Add("HelpTimerLength", &HelpfullAdsManager::HelpTimerLength);
}

HelpfullAdsManager* HelpfullAdsManager::Instance() {
    HelpfullAdsManager* registered = Instances::Find<HelpfullAdsManager>();
    if (!registered) engine::LogInfo("HelpfullAdsManager is not initialized");
    return registered;
}

bool HelpfullAdsManager::OffersReady() {
    const auto* manager = Instances::Find<HelpfullAdsManager>();
    return manager && manager->IsReady();
}

void HelpfullAdsManager::OnCreate() {
    if (HelpfullAdsManager* previous = Instances::Find<HelpfullAdsManager>()) Instances::Unregister(*previous);
    Instances::Register(*this);
    // The order matters: OfferAssistance takes the first help of a kind, so a second child of the
    // same kind is not reached.
    for (HelpfulAds* help : Owner().FindAllInChildren<HelpfulAds>()) helps.emplace_back(help);
    // Backdated so that no full pause precedes the first offer. Created at 50 with a length of
    // 120, it stores -70; the pause is over as soon as the clock passes 50.
    lastHelpTime = World().Time().Now() - HelpTimerLength;
}

bool HelpfullAdsManager::IsReady() const {
    return World().Time().Now() > lastHelpTime + HelpTimerLength && AdsManager::IsRewardReady();
}

void HelpfullAdsManager::OfferAssistance(HelpfullAdsType helpType, HelpCallback helpCallback) {
    if (!IsReady()) {
        if (helpCallback) helpCallback(false);
        return;
    }
    // Cleared first, so that the check after the loop cannot mistake the previous offer's help for
    // a match.
    lastHelpfulAds = nullptr;
    for (const auto& help : helps) {
        if (help && help->HelpType() == helpType) {
            lastHelpfulAds = help;
            break;
        }
    }
    if (!lastHelpfulAds) {
        throw std::invalid_argument("HelpfullAds for " + std::string(engine::EnumName(helpType)) + " type not found!");
    }
    lastCallback = std::move(helpCallback);
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    if (!dialog) {
        engine::LogError("HelpfullAdsManager: the scene has no yes/no panel to ask with");
        return;
    }
    // The dialog's handlers hold this reference and test it, as the manager may be gone when the
    // player answers.
    const engine::Ref<HelpfullAdsManager> self(this);
    dialog->DisplayOffer(
        {}, lastHelpfulAds->Message,
        [self] {
            if (self) self->SelectionChoosed(true);
        },
        true,
        [self] {
            if (self) self->SelectionChoosed(false);
        },
        false);
}

void HelpfullAdsManager::SelectionChoosed(bool accepted) {
    // The pause starts with the answer, before the advert is shown, so it runs whatever the
    // advert's result.
    lastHelpTime = World().Time().Now();
    if (!accepted) {
        if (lastCallback) lastCallback(false);
        return;
    }
    const engine::Ref<HelpfullAdsManager> self(this);
    AdsManager::ShowRewardAd([self](AdsResult result) {
        OnMainThread([self, result] {
            if (self) self->Resolve(result);
        });
    });
}

void HelpfullAdsManager::Resolve(AdsResult result) {
    // Any result but Finished counts as not given. The help comes before the callback, so a
    // listener that hears true finds it already applied.
    const bool given = result == AdsResult::Finished;
    if (given && lastHelpfulAds) lastHelpfulAds->HelpAccepted();
    if (lastCallback) lastCallback(given);
}

}  // namespace game
