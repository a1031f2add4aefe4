/*
 * Keeps the ammunition reserves in memory and in step with the owned counts that ShopManager
 * stores. The manager gathers the containers below its own object once, on first need, and makes
 * more for the items in its list. Lookups go by ammunition type and run that gathering first, so
 * they work before anyone has called Init. A free first stack lives only in its container until
 * SaveAmmo or UpdateAmmo stores it, and a flag in the container remembers which case holds.
 */
#include "game/combat/AmmoManager.h"

#include "engine/scene/World.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/shop/ShopManager.h"
#include "game/foundation/Instances.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"

namespace game {

REGISTER_TYPE(JointAmmoContainer);
REGISTER_TYPE(EnergyAmmoContainer);
REGISTER_TYPE(AmmoManager);

namespace {

int Stack(const GameItemAmmo* item) {
    return item ? item->ShopVariables.PerStackAmount : 0;
}

/// The weapons of the body in play now: after a body swap the first body's guns are put away, its text shared.
WeaponController* PlayersWeapons() {
    PlayerManager* players = PlayerManager::Instance();
    Player* player = players ? players->Player.Get() : nullptr;
    return player ? player->Get<WeaponController>() : nullptr;
}

void RefreshText(AmmoTypes type) {
    WeaponController* weapons = PlayersWeapons();
    // With no weapon in hand, or one that is not ranged, the cast gives null and the text is left
    // alone.
    auto* gun = weapons ? dynamic_cast<RangedWeapon*>(weapons->CurrentWeapon()) : nullptr;
    if (!gun || gun->AmmoType != type) return;
    weapons->UpdateAmmoText(*gun);
}

}  // namespace

void EnergyAmmoContainer::Describe(engine::Fields<EnergyAmmoContainer>& fields) {
    fields.Extends<JointAmmoContainer>();
    fields.Add("IsPlayer", &EnergyAmmoContainer::IsPlayer);
}

// The cast drops the fraction, so a stamina of 57.9 counts as 57. Without a manager or a body in
// play, the player's container falls back to its own count too.
int EnergyAmmoContainer::GetAmmoCount() const {
    PlayerManager* players = IsPlayer ? PlayerManager::Instance() : nullptr;
    if (const Player* player = players ? players->Player.Get() : nullptr) return static_cast<int>(player->Stamina());
    return JointAmmoContainer::GetAmmoCount();
}

void JointAmmoContainer::Describe(engine::Fields<JointAmmoContainer>& fields) {
    fields.Add("GameItemAmmo", &JointAmmoContainer::GameItemAmmo);
}

AmmoTypes JointAmmoContainer::Type() const {
    return GameItemAmmo ? GameItemAmmo->AmmoType : AmmoTypes::None;
}

void JointAmmoContainer::SaveAmmo() {
    if (!GameItemAmmo) return;
    ShopManager::SetBIValue(GameItemAmmo->ID, AmmoCount(), false);
    // The stored count now includes the free stack. Were the flag left set, 35 rounds just saved
    // would be added to themselves by the next UpdateAmmo and become 70.
    freeStackUnstored = false;
}

void JointAmmoContainer::HoldFreeStack(int count) {
    ammoCount = count;
    freeStackUnstored = true;
}

void JointAmmoContainer::UpdateAmmo() {
    if (!GameItemAmmo) return;
    // The owned count holds only what was given since the free stack; it must not replace that stack.
    if (freeStackUnstored) {
        const int owned = ShopManager::GetBIValue(GameItemAmmo->ID, false);
        // With 30 rounds held and 10 given since, 40 is stored here and read back below. The write
        // has to come before that read, and clearing the flag keeps a second call from adding the
        // stack again.
        if (ammoCount > 0) ShopManager::SetBIValue(GameItemAmmo->ID, owned + ammoCount, false);
        freeStackUnstored = false;
    }
    ammoCount = ShopManager::GetBIValue(GameItemAmmo->ID, false);
    RefreshText(Type());
}

void AmmoManager::Describe(engine::Fields<AmmoManager>& fields) {
    fields.Add("Items", &AmmoManager::Items);
}

AmmoManager* AmmoManager::Instance() {
    if (AmmoManager* found = Instances::Find<AmmoManager>()) return found;
    return nullptr;
}

void AmmoManager::OnCreate() {
    Instances::Register(*this);
}

void AmmoManager::OnDestroy() {
    Instances::Unregister(*this);
}

void AmmoManager::Init() {
    if (inited) return;
    // Set before the work, because CreateContainer below calls GetContainer, which calls Init
    // again; otherwise the two would recurse without end.
    inited = true;
    // Containers already in the scene are taken first, so an item in the list whose type they
    // cover gets no second one.
    for (JointAmmoContainer* container : Owner().FindAllInChildren<JointAmmoContainer>(true)) {
        ammoContainers.emplace_back(container);
        container->UpdateAmmo();
    }
    for (const auto& item : Items) {
        if (item) CreateContainer(*item);
    }
}

JointAmmoContainer* AmmoManager::GetContainer(AmmoTypes type) {
    Init();
    for (const auto& container : ammoContainers) {
        if (container && container->Type() == type) return container.Get();
    }
    return nullptr;
}

JointAmmoContainer* AmmoManager::CreateContainer(game::GameItemAmmo& item) {
    if (JointAmmoContainer* existing = GetContainer(item.AmmoType)) return existing;
    engine::Object& child = Owner().AddChild(std::string(engine::EnumName(item.AmmoType)));
    auto& container = child.Add<JointAmmoContainer>();
    container.GameItemAmmo = &item;
    // A reserve saved before counts; one stack is only for ammunition never owned, or the first reload would save
    // a fresh stack over what the player had.
    if (ShopManager::BoughtItemsCoins().contains(item.ID)) {
        // A stored count of 0 stays 0: running dry does not earn another free stack.
        container.SetAmmoCount(ShopManager::GetBIValue(item.ID, false));
    } else {
        container.HoldFreeStack(Stack(&item));
    }
    ammoContainers.emplace_back(&container);
    return &container;
}

void AmmoManager::AddContainer(game::GameItemAmmo& item) {
    // An item whose ID already has a reserve gets one stack on top. Any other goes to
    // CreateContainer, which first looks for a reserve of the same type.
    Init();
    for (const auto& container : ammoContainers) {
        if (container && container->GameItemAmmo && container->GameItemAmmo->ID == item.ID) {
            container->SetAmmoCount(container->AmmoCount() + Stack(&item));
            return;
        }
    }
    CreateContainer(item);
}

void AmmoManager::AddAmmo(AmmoTypes type) {
    // A container without an item reports None as its type, so a lookup for None could find one.
    if (type == AmmoTypes::None) return;
    JointAmmoContainer* container = GetContainer(type);
    if (!container) return;
    // A reserve of 12 with a stack size of 30 becomes 42; a container without an item adds 0.
    container->SetAmmoCount(container->AmmoCount() + Stack(container->GameItemAmmo.Get()));
    // Saved at once: a gun not in hand saves nothing until drawn, and a quit or purchase would lose the pick-up.
    container->SaveAmmo();
    RefreshText(type);
}

void AmmoManager::UpdateAmmo(AmmoTypes type) {
    if (JointAmmoContainer* container = GetContainer(type)) container->UpdateAmmo();
}

}  // namespace game
