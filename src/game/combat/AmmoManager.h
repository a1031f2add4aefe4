#pragma once

#include "engine/scene/Component.h"
#include "game/combat/weapons/Weapon.h"

namespace game {

/// The player's ammunition reserves. Here what pickups need of it: one stack added to a type's reserve, which is
/// the owned count of that type's ammunition item.
class AmmoManager : public engine::Component {
public:
    /// The scene's one, or null.
    static AmmoManager* Instance();

    /// Adds the `PerStackAmount` of the type's ammunition item to its owned count; `None`, or a type without an
    /// item, changes nothing. The count it reached, or -1.
    int AddAmmo(AmmoTypes type);

private:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace game
