#pragma once

namespace game {

/// What dealt a hit; defences and death ragdolls are chosen by it.
enum class DamageType { Instant, Bullet, Energy, Explosion, Collision, Melee, Water, Fire };

}  // namespace game
