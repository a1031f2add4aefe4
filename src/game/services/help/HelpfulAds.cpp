/*
 * Carries out the help once a rewarded advert has been watched to its end. The help-offer manager
 * finds a component by its HelpType, shows its Message in the dialog and calls HelpAccepted after
 * the advert. The implementations look up their target at that moment, not when the offer is made,
 * and do nothing if it is missing. Shares are fractions of a maximum, so 0.25 stands for a
 * quarter.
 */
#include "game/services/help/HelpfulAds.h"

#include "engine/core/Fields.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/feed/InGameLogManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {

REGISTER_TYPE(HealingAds);
REGISTER_TYPE(SecondBreathAds);
REGISTER_TYPE(MoneyAds);
REGISTER_TYPE(RepairAds);
REGISTER_TYPE(AmmoAds);
REGISTER_TYPE(RessurectAds);

void HelpfulAds::Describe(engine::Fields<HelpfulAds>& fields) {
    fields.Add("Message", &HelpfulAds::Message);
}

void HealingAds::Describe(engine::Fields<HealingAds>& fields) {
    fields.Extends<HelpfulAds>();
    fields.Add("HealProcent", &HealingAds::HealProcent);
}

std::string HealedText(float healProcent) {
    constexpr float kPercent = 100;
    // The cast drops the fraction and does not round: 0.125 gives 12.5 and so "12% ".
    return std::to_string(static_cast<int>(healProcent * kPercent)) + "% ";
}

void HealingAds::HelpAccepted() {
    PlayerManager* players = PlayerManager::Instance();
    Player* player = players ? players->Player.Get() : nullptr;
    if (!player) return;
    // A player already past death comes back from a sliver of health.
    if (player->Health.Current < 0) player->Health.Set(1);
    // The share is of the maximum, not of what is missing: with a maximum of 200 and 0.25, 50 is
    // added whatever the current health.
    player->AddHealth(HealProcent * player->Health.Max);
    if (InGameLogManager::Exists()) {
        InGameLogManager::Instance().RegisterNewMessage(MessageType::HealthPack, HealedText(HealProcent));
    }
}

void SecondBreathAds::Describe(engine::Fields<SecondBreathAds>& fields) {
    fields.Extends<HelpfulAds>();
    fields.Add("RecoveryProcent", &SecondBreathAds::RecoveryProcent);
}

void SecondBreathAds::HelpAccepted() {
    PlayerManager* players = PlayerManager::Instance();
    Player* player = players ? players->Player.Get() : nullptr;
    if (!player) return;
    CharacterStat& stamina = player->stats.stamina;
    // Also a share of the maximum: 0.5 of a maximum of 100 changes stamina by 50.
    stamina.Change(RecoveryProcent * stamina.Max);
}

void MoneyAds::Describe(engine::Fields<MoneyAds>& fields) {
    fields.Extends<HelpfulAds>();
    fields.Add("AdsType", &MoneyAds::AdsType);
    fields.Add("AddedMoney", &MoneyAds::AddedMoney);
    fields.Add("ByGems", &MoneyAds::ByGems);
}

void MoneyAds::HelpAccepted() {
    // Added in 64 bits and then clamped, so that a wallet near its maximum never wraps.
    PlayerInfoManager* counters = PlayerInfoManager::Instance();
    if (!counters) return;
    if (ByGems) {
        // AddedMoney is the number of gems here. This branch returns before the feed message,
        // which is for money alone.
        counters->ChangeInfoValue(PlayerInfoType::Gems, AddedMoney, false);
        return;
    }
    counters->ChangeInfoValue(PlayerInfoType::Money, AddedMoney, false);
    if (InGameLogManager::Exists()) {
        InGameLogManager::Instance().RegisterNewMessage(MessageType::Money, std::to_string(AddedMoney));
    }
}

void RepairAds::Describe(engine::Fields<RepairAds>& fields) {
    fields.Extends<HelpfulAds>();
    fields.Add("RepairProcent", &RepairAds::RepairProcent);
}

void RepairAds::HelpAccepted() {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    DrivableVehicle* vehicle = interactions ? interactions->LastDrivableVehicle.Get() : nullptr;
    VehicleStatus* status = vehicle ? vehicle->GetVehicleStatus() : nullptr;
    // The amount follows the vehicle's maximum, not its damage: 0.5 of 400 asks for a repair of
    // 200. With no last vehicle, or one without a status, nothing is repaired.
    if (status) status->Repair(RepairProcent * status->Health.Max);
}

void AmmoAds::HelpAccepted() {
    PlayerManager* players = PlayerManager::Instance();
    if (Player* player = players ? players->Player.Get() : nullptr) player->AddAmmoForCurrentWeapon();
}

}  // namespace game
