#pragma once

namespace game {

/// What dealt a hit; defences and death ragdolls are chosen by it. The numbers are shown and stored.
enum class DamageType { Instant = 0, MeleeHit = 1, Bullet = 2, Explosion = 3, Water = 4, Collision = 5, Energy = 6 };

/// Which particles a hit makes; any other value makes none.
enum class HitEffectType { Blood = 0, Sparks = 1, None = 2 };

}  // namespace game
