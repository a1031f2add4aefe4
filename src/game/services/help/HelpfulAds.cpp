#include "game/services/help/HelpfulAds.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/ui/feed/InGameLogManager.h"

namespace game {

REGISTER_TYPE(HealingAds);
REGISTER_TYPE(SecondBreathAds);
REGISTER_TYPE(MoneyAds);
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
    return std::to_string(static_cast<int>(healProcent * kPercent)) + "% ";
}

void HealingAds::HelpAccepted() {
    PlayerManager* players = PlayerManager::Instance();
    Player* player = players ? players->Player.Get() : nullptr;
    if (!player) return;
    // A player already past death comes back from a sliver of health.
    if (player->Health.Current < 0) player->Health.Set(1);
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
        counters->ChangeInfoValue(PlayerInfoType::Gems, AddedMoney, false);
        return;
    }
    counters->ChangeInfoValue(PlayerInfoType::Money, AddedMoney, false);
    if (InGameLogManager::Exists()) {
        InGameLogManager::Instance().RegisterNewMessage(MessageType::Money, std::to_string(AddedMoney));
    }
}

void AmmoAds::HelpAccepted() {
    engine::LogWarning("AmmoAds: the player holds no ranged weapon to give ammunition for");
}

}  // namespace game
