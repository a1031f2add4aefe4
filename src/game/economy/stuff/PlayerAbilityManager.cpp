/*
 * Keeps the slotted abilities as live object handles beside the plain IDs in the loadout.
 * LoadAbilities turns IDs into handles through the item catalogue, and EnableEbilities then
 * switches them on as a separate step. Adding and removing change a slot and end in SaveAbilities,
 * which writes both arrays back over the loadout. Loading therefore has to come first: slots that
 * were never filled would be saved as zeros.
 */
#include "game/economy/stuff/PlayerAbilityManager.h"

#include "engine/scene/Application.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/items/ItemsManager.h"
#include "game/economy/stuff/PlayerStoreProfile.h"

namespace game {

namespace {

struct AbilitySlots {
    std::vector<engine::Ref<GameItemAbility>> Active = std::vector<engine::Ref<GameItemAbility>>(Loadout::ActiveSlots);
    std::vector<engine::Ref<GameItemAbility>> Passive =
        std::vector<engine::Ref<GameItemAbility>>(Loadout::PassiveSlots);
};

// The slots live in the application's state, so every static method here works on the same pair of
// arrays.
AbilitySlots& Slots() {
    return engine::App().State<AbilitySlots>();
}

std::vector<engine::Ref<GameItemAbility>>& SlotsOf(const GameItemAbility& ability) {
    return ability.IsActive ? Slots().Active : Slots().Passive;
}

void Fill(std::vector<engine::Ref<GameItemAbility>>& slots, const std::vector<int>& ids, size_t count) {
    // Clearing first drops the earlier handles and fixes the size. With count 3 and IDs 12, 0,
    // slot 0 gets item 12 and slots 1 and 2 stay empty; IDs beyond count are ignored.
    slots.assign(count, nullptr);
    ItemsManager* catalogue = ItemsManager::Instance();
    for (size_t i = 0; i < count && i < ids.size(); ++i) {
        if (ids[i] == 0 || !catalogue) continue;
        // The cast yields null for an item of another kind, which leaves the slot empty.
        slots[i] = dynamic_cast<GameItemAbility*>(catalogue->GetItem(ids[i]));
    }
}

}  // namespace

std::vector<engine::Ref<GameItemAbility>>& PlayerAbilityManager::ActiveAbilities() {
    return Slots().Active;
}

std::vector<engine::Ref<GameItemAbility>>& PlayerAbilityManager::PasiveAbilities() {
    return Slots().Passive;
}

void PlayerAbilityManager::LoadAbilities() {
    const Loadout& loadout = PlayerStoreProfile::CurrentLoadout();
    Fill(Slots().Active, loadout.ActiveSuperpowers, Loadout::ActiveSlots);
    Fill(Slots().Passive, loadout.PasiveSuperpowers, Loadout::PassiveSlots);
}

void PlayerAbilityManager::EnableEbilities() {
    for (auto* slots : {&Slots().Active, &Slots().Passive}) {
        for (const engine::Ref<GameItemAbility>& ability : *slots) {
            if (ability) ability->Enable();
        }
    }
}

void PlayerAbilityManager::AddAbility(GameItemAbility& ability, int slotNumber) {
    std::vector<engine::Ref<GameItemAbility>>& slots = SlotsOf(ability);
    // A bad index leaves before anything is changed or saved. The valid range depends on the
    // ability's kind: 0 to 2 for active, 0 to 4 for passive.
    if (slotNumber < 0 || slotNumber >= static_cast<int>(slots.size())) return;
    // The old ability must be disabled before the next line overwrites the slot's handle to it.
    if (slots[slotNumber]) slots[slotNumber]->Disable();
    slots[slotNumber] = &ability;
    ability.Enable();
    SaveAbilities();
}

void PlayerAbilityManager::RemoveAbility(GameItemAbility& ability) {
    const int slot = GetSlotIndex(ability);
    if (slot >= 0) {
        SlotsOf(ability)[slot] = nullptr;
        ability.Disable();
    }
    SaveAbilities();
}

// Matches by item ID and searches just the array of the ability's own kind, so index 0 can mean
// the first active or the first passive slot.
int PlayerAbilityManager::GetSlotIndex(const GameItemAbility& ability) {
    const std::vector<engine::Ref<GameItemAbility>>& slots = SlotsOf(ability);
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] && slots[i]->ID == ability.ID) return static_cast<int>(i);
    }
    return -1;
}

bool PlayerAbilityManager::IsAbilityAdded(const GameItemAbility& ability) {
    return GetSlotIndex(ability) >= 0;
}

bool PlayerAbilityManager::SkinCanBeRemoved(const GameItemSkin& skin, const GameItemAbility& ability) {
    for (auto* slots : {&Slots().Active, &Slots().Passive}) {
        for (const engine::Ref<GameItemAbility>& other : *slots) {
            // The ability asked about does not block its own skin. If it and one other slotted
            // ability both list the skin, the answer is false until the other leaves its slot.
            if (!other || other.Get() == &ability) continue;
            for (const engine::Ref<GameItemSkin>& related : other->RelatedSkins) {
                if (related.Get() == &skin) return false;
            }
        }
    }
    return true;
}

void PlayerAbilityManager::SaveAbilities() {
    Loadout& loadout = PlayerStoreProfile::CurrentLoadout();
    const auto ids = [](const std::vector<engine::Ref<GameItemAbility>>& slots) {
        std::vector<int> result;
        // Empty slots are written as 0 to keep positions: 12, empty, 7 becomes 12, 0, 7, and Fill
        // reads the 0 back as an empty slot.
        for (const engine::Ref<GameItemAbility>& ability : slots) result.push_back(ability ? ability->ID : 0);
        return result;
    };
    loadout.ActiveSuperpowers = ids(Slots().Active);
    loadout.PasiveSuperpowers = ids(Slots().Passive);
    PlayerStoreProfile::SaveLoadout();
}

}  // namespace game
