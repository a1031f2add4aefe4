#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

class ChooseWeaponPanel;
class WeaponController;

/// The HUD's weapon buttons: the digit keys ("Weapon1" and on) choose the slots of the player's weapons, and the
/// panel names the weapon in hand. A key whose slot holds nothing, empty or still to be bought, opens the choice of
/// weapons, which shows the slot so.
class WeaponPanel : public engine::Component {
public:
    engine::Ref<engine::Text> WeaponName;
    engine::Ref<ChooseWeaponPanel> Choice;

    static void Describe(engine::Fields<WeaponPanel>& fields);

    /// For a button of the panel: slot numbers count from 0.
    void ChooseSlot(int slotIndex);

private:
    /// Presses are latched for the physics step.
    void OnStep() override;
    void OnFrame() override;
    static WeaponController* PlayerWeapons();
};

}  // namespace game
