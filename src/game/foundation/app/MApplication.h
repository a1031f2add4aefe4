#pragma once

#include "game/foundation/app/Constants.h"

namespace game {

/// What the game carries from scene to scene, for as long as the application runs; nothing saves it.
class MApplication {
public:
    /// The application's one. The first use keeps the screen from sleeping.
    static MApplication& instance();

    /// The level being played.
    int CurrentLevel() const { return currentLevel; }
    void SetCurrentLevel(int level) { currentLevel = level; }
    /// The panel the next menu should open on.
    Constants::MenuState MenuState() const { return menuState; }
    void SetMenuState(Constants::MenuState state) { menuState = state; }

private:
    int currentLevel = 1;
    Constants::MenuState menuState = Constants::MenuState::None;
};

}  // namespace game
