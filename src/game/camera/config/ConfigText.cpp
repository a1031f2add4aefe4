#include "game/camera/config/Config.h"

namespace game {

// Written once the save text's reader is in.
std::string Config::Serialize() const {
    return {};
}

bool Config::Deserialize(std::string_view) {
    return false;
}

}  // namespace game
