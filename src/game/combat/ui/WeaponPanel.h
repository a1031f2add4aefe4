#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

class WeaponController;

/// The HUD's weapon buttons: the digit keys ("Weapon1" and on) choose the slots of the player's weapons, and the
/// panel names the weapon in hand.
class WeaponPanel : public engine::Component {
public:
    static constexpr int kSlots = 9;

    engine::Ref<engine::Text> WeaponName;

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
