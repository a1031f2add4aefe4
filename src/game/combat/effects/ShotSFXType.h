#pragma once

#include "engine/core/Enum.h"

namespace game {

/// Which muzzle flash a gun shows.
enum class ShotSFXType {
    None = -1,
    Gun = 0,
    Laser = 1,
    AlternativeLaser = 2,
    MachineGun = 100,
    RocketLauncher = 101,
    Minesweeper = 102,
};

}  // namespace game

template <>
inline constexpr std::pair<int, int> engine::kEnumRange<game::ShotSFXType>{-1, 102};
