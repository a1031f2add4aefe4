#pragma once

namespace game {

/// The enumerations that the scenes and the menu hand each other.
struct Constants {
    /// Loaded by the member's name.
    enum class Scenes { Menu, Game, PerformanceDetecting };
    /// Which panel the menu should open on.
    enum class MenuState { None, Levels };
};

/// "Menu", "Game" or "PerformanceDetecting".
const char* SceneName(Constants::Scenes scene);

}  // namespace game
