#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class GameItem;

/// A head-up button for one equipment item (the health kit, the body armour) that shows how many the player owns.
/// Whoever changes such a count tells every button through `CallEvent`.
class PlayerEquipmentItemDisplay : public engine::Component {
public:
    using AmountChanged = engine::Event<GameItem*, int>;

    engine::Ref<GameItem> gameItem;
    engine::Ref<engine::Text> amountText;
    engine::Ref<engine::Button> shopButton;  ///< opens the shop
    bool initialized = false;

    static void Describe(engine::Fields<PlayerEquipmentItemDisplay>& fields);

    /// The run's channel of count changes.
    static AmountChanged& OnAmountChanged();
    /// Tells every button that the player now owns `amount` of `item`.
    static void CallEvent(GameItem* item, int amount);
    /// The press: one owned item used (armour refilled, health restored), or with none the shop at its entry.
    void UseEquipmentItem();

private:
    void OnEnable() override;
    void OnDisable() override;
    void UpdateText(GameItem* item, int amount);
};

}  // namespace game
