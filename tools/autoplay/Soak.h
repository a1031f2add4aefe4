#pragma once

#include <cstdint>

namespace autoplay {

struct SoakOptions {
    double Minutes = 1;  ///< of game time, 60 frames a second
    uint64_t Seed = 1;
    bool Draw = false;
    bool Verbose = false;
    /// Gives the game's per-frame time budgets next to nothing, so that a game whose course still hung on the wall
    /// clock would go otherwise than the same seed unsqueezed.
    bool Squeezed = false;
    /// Plays one of each thing first (a walk, a fight, the powers, a death, a change in the settings, the menu, a
    /// restart and a vehicle), then at random: a short run still comes to all of them.
    bool Round = false;
};

/// A seeded random player: moves, fights, enters every kind of vehicle, dies, pauses, changes settings, leaves for
/// the menu and restarts the program. Returns non-zero, with the seed and frame, on a logged error, a value that is
/// not finite, a hero out of the world or unable to act, or objects or memory that keep growing. Ends with a line of
/// what it did and a digest of the state, the same for the same seed.
int RunSoak(const SoakOptions& options);

}  // namespace autoplay
