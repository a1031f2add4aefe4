/*
 * Asks for a rewarded ad on a click, and keeps one object alive across scene loads, with a flag in
 * application state telling the first copy from later ones.
 */
#include "game/services/ads/RewardedAds.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/services/ads/AdsManager.h"

namespace game {
namespace {

/// Whether the first copy has been kept in this run.
struct AdsPrefabKept {
    bool Created = false;
};

}  // namespace

REGISTER_TYPE(RewardedAds);
REGISTER_TYPE(AdsPrefabController);

void RewardedAds::Describe(engine::Fields<RewardedAds>& fields) {
    fields.Operation("Click", &RewardedAds::Click);
}

void RewardedAds::Click() {
    AdsManager::ShowRewardAd([](AdsResult) {});
}

void AdsPrefabController::OnCreate() {
    // A reference into the state, so setting it below is what later copies see.
    bool& created = engine::App().State<AdsPrefabKept>().Created;
    if (created) {
        Owner().Destroy();
        return;
    }
    created = true;
    Owner().SetParent(nullptr);
    World().Keep(Owner());
}

}  // namespace game
