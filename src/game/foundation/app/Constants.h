#pragma once

namespace game {

/// Names the game's scenes and menu states.
struct Constants {
    /// A scene is loaded by its member's name.
    enum class Scenes { Menu, Game, PerformanceDetecting };
    /// What the next menu opens on.
    enum class MenuState { None, Levels };
};

}  // namespace game
