#pragma once

#include "engine/scene/Component.h"
#include "game/economy/stats/CharacterStat.h"

namespace game {

class GameItem;

/// The player's body armour: a bounded value that takes whole hits before health, kept between runs, and refilled
/// at once from the next owned armour item when it runs out. It also uses a stored armour item or health kit from
/// the HUD.
class BodyArmorManager : public engine::Component {
public:
    static constexpr const char* kSaveKey = "BodyArmor";

    CharacterStat BodyArmor;  ///< named "BodyArmor", maximum 100, no regeneration

    static void Describe(engine::Fields<BodyArmorManager>& fields);
    static BodyArmorManager* Instance();

    /// Adds `amount` (negative for damage); at 0 refills from an owned item, else hides the bar.
    void Change(float amount);
    void EnableSlider(bool value);
    void ResurrectBodyArmor();
    void ResurrectHealth();
    bool SliderShown() const { return sliderShown; }

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Uses one owned item when there is one.
    static bool Consume(GameItem* item);
    void Refill();
    void ShowBar(bool value);

    bool sliderShown = false;
};

}  // namespace game
