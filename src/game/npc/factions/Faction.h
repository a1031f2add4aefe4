#pragma once

namespace game {

/// The side every damageable thing is on. The numbers are stored.
enum class Faction {
    NoneFaction = 0,
    Player = 1,
    Civilian = 2,
    Gang = 3,
    Police = 4,
    Military = 5,
    Rednecks = 6,
    Mafia = 7,
    Yakuza = 8,
    Transformer = 9,
    BossMafia = 10,
};

/// How one faction stands to another.
enum class Relations { Friendly = 0, Neutral = 1, Hostile = 2 };

}  // namespace game
