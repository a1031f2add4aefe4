#pragma once

namespace game {

/// The quests' saved state; the member names are its save keys.
enum class QwestProfileList {
    QwestStatus = 0,  ///< the completed quests
    QwestArrow = 1,   ///< the quest the screen arrow shows
};

}  // namespace game
