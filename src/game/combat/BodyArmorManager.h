#pragma once

#include "engine/scene/Component.h"
#include "game/economy/stats/CharacterStat.h"

namespace game {

/// The player's body armour, which takes hits before health. So far only the stat and its display.
class BodyArmorManager : public engine::Component {
public:
    CharacterStat BodyArmorStat;

    static void Describe(engine::Fields<BodyArmorManager>& fields);

private:
    void OnCreate() override { BodyArmorStat.Setup(BodyArmorStat.Current, BodyArmorStat.Max); }
};

}  // namespace game
