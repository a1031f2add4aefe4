#pragma once

#include "engine/scene/Component.h"
#include "game/economy/stats/CharacterStat.h"

namespace game {

/// The player's body armour, which takes hits before health. So far only the stat and its display.
class BodyArmorManager : public engine::Component {
public:
    CharacterStat BodyArmorStat;

    static void Describe(engine::Fields<BodyArmorManager>& fields);

    /// The scene's, or null.
    static BodyArmorManager* Instance();

    /// Changes the armour by `amount`, within its range.
    void Change(float amount) { BodyArmorStat.Change(amount); }

private:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace game
