#pragma once

namespace game {

/// What dealt a hit; defences, death messages and special ragdolls are chosen by it.
enum class DamageType { Instant = 0, MeleeHit = 1, Bullet = 2, Explosion = 3, Water = 4, Collision = 5, Energy = 6 };

}  // namespace game
