#pragma once

#include <string>

namespace game {

struct Constants {
    /// The scenes switched to by name: the member's name is the scene's.
    enum class Scenes { Menu = 0, Game = 1, PerformanceDetecting = 2 };
    /// The panel the menu opens on.
    enum class MenuState { None = 0, Levels = 1 };

    static std::string SceneName(Scenes scene);
};

}  // namespace game
