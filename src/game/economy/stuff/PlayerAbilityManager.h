#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace game {

class GameItemAbility;
class GameItemSkin;

/// The ability slots: 3 active and 5 passive. An ability works only while it sits in one; the slots mirror the
/// loadout's IDs and are saved with it on every change.
class PlayerAbilityManager {
public:
    static std::vector<engine::Ref<GameItemAbility>>& ActiveAbilities();
    static std::vector<engine::Ref<GameItemAbility>>& PasiveAbilities();

    /// Fills both arrays from the loadout; an ID that is no ability's leaves its slot empty.
    static void LoadAbilities();
    /// Enables every slotted ability, active slots first.
    static void EnableEbilities();
    /// Disables what was in the slot, puts the ability there, enables it and saves.
    static void AddAbility(GameItemAbility& ability, int slotNumber);
    /// Empties and disables the ability's slot when it has one; saves in any case.
    static void RemoveAbility(GameItemAbility& ability);
    static bool IsAbilityAdded(const GameItemAbility& ability);
    static int GetSlotIndex(const GameItemAbility& ability);
    /// False while another slotted ability lists the skin among its related skins.
    static bool SkinCanBeRemoved(const GameItemSkin& skin, const GameItemAbility& ability);
    static void SaveAbilities();
};

}  // namespace game
