/*
 * Turns an enumerator into a scene name, so renaming an enumerator changes which scene is loaded.
 */
#include "game/foundation/app/Constants.h"

#include "engine/core/Enum.h"

namespace game {

std::string Constants::SceneName(Scenes scene) {
    return std::string(engine::EnumName(scene));
}

}  // namespace game
