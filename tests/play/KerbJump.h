#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "game/player/Player.h"

namespace support {

/// After a jump up over the kerb: he stands on the sidewalk, his feet on it, and on them, not in a ragdoll.
inline void ExpectLandedOnTheSidewalk(const engine::Object& hero, const game::Player& player, float feetAboveGround) {
    EXPECT_NEAR(hero.Position().y, 0.1f, 0.03f) << "he stands on the sidewalk again";
    EXPECT_LT(std::abs(feetAboveGround), 0.15f);
    EXPECT_EQ(player.CurrentRagdoll(), nullptr) << "a kerb jump lands on his feet";
}

}  // namespace support
