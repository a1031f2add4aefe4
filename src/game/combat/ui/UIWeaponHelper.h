#pragma once

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine

namespace game {

struct WeaponSlot;

/// A slot button of the weapon choice panel: it shows the weapon in its slot of the player's loadout and, pressed,
/// puts that weapon in his hand and closes the panel. An empty slot shows its empty picture and cannot be pressed,
/// unless it is locked: then it shows a lock, and a press offers to buy it.
class UIWeaponHelper : public engine::Component {
public:
    int RelatedSlotIndex = 0;
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Image> ButtonIcon;
    engine::Ref<engine::Image> WeaponIcon;
    engine::Ref<engine::Image> BackgroundIcon;
    std::shared_ptr<engine::Sprite> EmptySlotIcon;
    std::shared_ptr<engine::Sprite> LockedSlotSprite;
    engine::Color bgColor{181 / 255.f, 181 / 255.f, 181 / 255.f, 1};
    engine::Color activeColor{97 / 255.f, 194 / 255.f, 247 / 255.f, 1};
    engine::Color lockColor{1, 150 / 255.f, 225 / 255.f, 1};

    static void Describe(engine::Fields<UIWeaponHelper>& fields);

    /// The slot of the current player's loadout; none when there is no player or no such slot.
    WeaponSlot* RelatedSlot() const;
    /// The slot must be bought before it takes a weapon.
    bool SlotIsLocked() const;
    /// Shows what the slot holds now.
    void Refresh();
    void OnClick();

private:
    void OnEnable() override;
    void OnStart() override;
};

}  // namespace game
