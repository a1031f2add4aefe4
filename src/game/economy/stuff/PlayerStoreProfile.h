#pragma once

#include "engine/scene/Component.h"
#include "game/economy/stuff/Loadout.h"

namespace game {

/// Keeps the loadout being worn, stored under "Loadout" after every change.
class PlayerStoreProfile : public engine::Component {
public:
    static constexpr const char* loadoutSavingKey = "Loadout";

    /// Throws "PlayerStoreProfile is not initialized" when none has started.
    static PlayerStoreProfile& Instance();

    /// The loadout being worn, for the whole run.
    static Loadout& CurrentLoadout();
    static void SaveLoadout();
    /// The stored loadout, or a new empty one (stored only at the next save).
    static void LoadLoadout();
    static void ClearLoadout();

private:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace game
