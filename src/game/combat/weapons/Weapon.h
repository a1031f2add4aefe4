#pragma once

#include "engine/scene/Component.h"

namespace game {

/// What kind of weapon it is; decides the weapon slot it goes into.
enum class WeaponTypes { None = 0, Melee = 1, Pistol = 2, Rifle = 3, Heavy = 4, Shotgun = 5, SMG = 6 };

/// The kinds of weapon slot.
enum class WeaponSlotTypes { None = -1, Melee = 0, Additional = 1, Main = 2, Heavy = 3, Universal = 4 };

/// The weapon base shared by the player, NPCs, vehicles and mechs. Only what the loadout needs is here so far.
class Weapon : public engine::Component {
public:
    WeaponTypes Type = WeaponTypes::None;

    static void Describe(engine::Fields<Weapon>& fields);
};

}  // namespace game
