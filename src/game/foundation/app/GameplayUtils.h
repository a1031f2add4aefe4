#pragma once

namespace game {

/// Pausing the game by its time scale, with the world's sound muted and the music left playing.
class GameplayUtils {
public:
    /// Remembers a running time scale, stops time and mutes the game sound.
    static void PauseGame();
    /// Unmutes the game sound and restores the remembered time scale (1 before any pause).
    static void ResumeGame();
    /// The time scale is 0.
    static bool OnPause();
};

}  // namespace game
