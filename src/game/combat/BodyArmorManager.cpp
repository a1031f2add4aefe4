#include "game/combat/BodyArmorManager.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/economy/displays/CharacterStatDisplay.h"
#include "game/economy/displays/PlayerEquipmentItemDisplay.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/shop/ShopManager.h"
#include "game/foundation/Instances.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/world/pickups/PickUpManager.h"

namespace game {

REGISTER_TYPE(BodyArmorManager);

namespace {

GameItem* ArmourItem() {
    return PickUpManager::Instance().BodyArmorGameItem.Get();
}

GameItem* HealthKit() {
    return PickUpManager::Instance().HealthKitGameItem.Get();
}

Player* CurrentPlayer() {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->Player.Get() : nullptr;
}

}  // namespace

void BodyArmorManager::Describe(engine::Fields<BodyArmorManager>& fields) {
    fields.Add("BodyArmor", &BodyArmorManager::BodyArmor);
}

BodyArmorManager* BodyArmorManager::Instance() {
    if (BodyArmorManager* found = Instances::Find<BodyArmorManager>()) return found;
    return nullptr;
}

void BodyArmorManager::OnCreate() {
    Instances::Register(*this);
    if (BodyArmor.Name.empty()) BodyArmor.Name = kSaveKey;
}

void BodyArmorManager::OnDestroy() {
    Instances::Unregister(*this);
}

void BodyArmorManager::OnEnable() {
    BodyArmor.Current = BaseProfile::ResolveValue<float>(BodyArmor.Name, 0);
    // The bar goes with the armour worn. Known before the start, a shop starting first wears an owned vest only
    // when none is worn, rather than spending one on a stored armour.
    sliderShown = BodyArmor.Current > 0;
}

void BodyArmorManager::OnStart() {
    const Player* player = CurrentPlayer();
    BodyArmor.Setup(BodyArmor.Current, player ? player->Health.Max : BodyArmor.Max);
    // No armour, no bar: a new game shows none until the first vest is worn.
    ShowBar(BodyArmor.Current > 0);
}

void BodyArmorManager::OnDisable() {
    BaseProfile::StoreValue(BodyArmor.Current, BodyArmor.Name);
}

bool BodyArmorManager::Consume(GameItem* item) {
    if (!item) return false;
    const bool inGems = item->ShopVariables.gemPrice;
    const int owned = ShopManager::GetBIValue(item->ID, inGems);
    if (owned <= 0) return false;
    ShopManager::SetBIValue(item->ID, owned - 1, inGems);
    // The HUD's use buttons show the count.
    PlayerEquipmentItemDisplay::CallEvent(item, owned - 1);
    return true;
}

void BodyArmorManager::Refill() {
    BodyArmor.Change(BodyArmor.Max);
}

void BodyArmorManager::Change(float amount) {
    BodyArmor.Change(amount);
    if (BodyArmor.Current > 0) return;
    if (Consume(ArmourItem()))
        Refill();
    else
        EnableSlider(false);
}

void BodyArmorManager::EnableSlider(bool value) {
    if (sliderShown == value) return;
    ShowBar(value);
    if (value && Consume(ArmourItem())) Refill();
}

void BodyArmorManager::ShowBar(bool value) {
    sliderShown = value;
    if (CharacterStatDisplay* display = BodyArmor.StatDisplay.Get()) display->Owner().SetActive(value);
}

void BodyArmorManager::ResurrectBodyArmor() {
    if (BodyArmor.Current >= BodyArmor.Max || !Consume(ArmourItem())) return;
    Refill();
    // Worn from the HUD after the last armour took the bar away: the bar comes back with it.
    ShowBar(true);
}

void BodyArmorManager::ResurrectHealth() {
    Player* player = CurrentPlayer();
    if (player && player->Health.Current < player->Health.Max && Consume(HealthKit()))
        player->AddHealth(player->Health.Max);
}

}  // namespace game
