#pragma once

#include <string>
#include <vector>

namespace autoplay {

struct BenchOptions {
    bool Json = false;
    /// The tours to play, of "arrival", "high", "sim", "crowd" and "low"; all of them when empty. The figures of a
    /// tour not played are left out.
    std::vector<std::string> Tours;
};

/// Plays the benchmark's tour several times and reports where the time goes against the targets; 0 unless the game
/// could not be played.
int RunBench(const BenchOptions& options);

}  // namespace autoplay
