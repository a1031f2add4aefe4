#pragma once

#include "game/foundation/app/Constants.h"

namespace game {

/// What the game keeps across scene switches: the level being played and the panel the menu should open on.
class MApplication {
public:
    static MApplication& instance();

    static int CurrentLevel() { return instance().currentLevel; }
    static void SetCurrentLevel(int level) { instance().currentLevel = level; }
    static Constants::MenuState MenuState() { return instance().menuState; }
    static void SetMenuState(Constants::MenuState state) { instance().menuState = state; }

private:
    int currentLevel = 1;
    Constants::MenuState menuState = Constants::MenuState::None;
};

}  // namespace game
