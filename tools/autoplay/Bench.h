#pragma once

namespace autoplay {

struct BenchOptions {
    bool Json = false;
};

/// Plays the benchmark's tour several times and reports where the time goes against the targets; 0 unless the game
/// could not be played.
int RunBench(const BenchOptions& options);

}  // namespace autoplay
