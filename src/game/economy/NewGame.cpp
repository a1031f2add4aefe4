// The new game lives with the economy, whose tables it clears, though the store's owner declares it.
#include <string>

#include "engine/core/Enum.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Application.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/items/ItemsTypes.h"
#include "game/economy/shop/DataMaster.h"
#include "game/economy/shop/ShopManager.h"
#include "game/economy/stats/StatsList.h"
#include "game/economy/stuff/PlayerStoreProfile.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/quests/QwestProfileList.h"
#include "game/vehicles/GarageManager.h"

namespace game {

namespace {

constexpr const char* kSkipTraining = "SkipTraining";

// The member's bare name is the key, so renaming a member of one of these enums leaves its old
// stored value behind at a new game.
template <class E>
void ClearMembers() {
    for (const engine::EnumMember& member : engine::EnumMembers<E>()) BaseProfile::ClearValue(std::string(member.Name));
}

}  // namespace

void BaseProfile::ClearBaseProfileWithoutSystemSettings() {
    ClearMembers<StatsList>();
    ClearMembers<WeaponNameList>();
    ClearMembers<QwestProfileList>();
    ClearValue(kSkipTraining);

    ShopManager::ClearBI(false);
    PlayerStoreProfile::ClearLoadout();
    FactionsManager::ClearPlayerRelations();
    // Does more than delete: it writes a new gem balance and reloads a live manager, whose next
    // save would otherwise bring the old counters back.
    PlayerInfoManager::ClearPlayerInfo();
    GarageManager::ClearGarageInfo();
    DataMaster::DeleteAllPropertys();

    // Comes last, so that the commit follows all the removals above and the gem balance written by
    // ClearPlayerInfo.
    engine::App().Platform().Preferences->Commit();
}

}  // namespace game
