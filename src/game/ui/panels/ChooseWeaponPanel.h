#pragma once

#include "engine/scene/Component.h"

namespace game {

/// The weapon choice over the game screen, which holds the game still while it is open. Not for a hero who drives
/// or lies as a ragdoll.
class ChooseWeaponPanel : public engine::Component {
public:
    static void Describe(engine::Fields<ChooseWeaponPanel>& fields);

    void OpenPanel();
    void ClosePanel();
};

/// Whether the hero can choose a weapon now: on foot and on his feet.
bool CanChooseWeapon();

}  // namespace game
